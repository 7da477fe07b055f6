// Stand-in until the FM engine lands: the fields the MIDI handlers use.
#pragma once

struct CFmOperator {
    int bend = 0;
};

class CFmVoice {
public:
    int age = 0;
    int key = 0;
    int active = 0;  // 0 idle, 1 held, 2 released
    CFmOperator ops[4];
    int bendRange = 2;

    void noteOn(int k, int) {
        key = k;
        active = 1;
        age = 0;
    }
    void noteOff() { active = 2; }
    double render() {
        ++age;
        return 0.0;
    }
};
