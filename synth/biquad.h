// Stand-in until the filter unit lands: the fields and operations of the
// real unit, passing its input through.
#pragma once

class CBiquad {
public:
    double lastOutput = 0, y1 = 0, y2 = 0, x1 = 0, x2 = 0;
    double moogStage[4] = {};
    double sampleRate = 44100.0;
    double frequency = 1000.0;
    double q = 1.0;
    double bandwidth = 1.0;
    double gainDb = 20.0;
    double moogResonance = 1.0;
    int type = 0;
    bool enabled = false;
    bool moog = false;

    void setType(float v) {
        type = static_cast<int>(v * 8.0f);
        lastOutput = y1 = y2 = x1 = x2 = 0;
        enabled = type != 0;
        moog = type == 2;
    }
    void updateCoefficients() {}
    double process(double x) { return x; }
};
