// Stand-in until the filter unit lands.
#pragma once

class CBiquad {
public:
    int type = 0;
    bool enabled = false;
    void setType(double x) {
        type = static_cast<int>(x * 8.0 + 0.0001);
        enabled = type != 0;
    }
};
