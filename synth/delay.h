// Stand-in until the effects land.
#pragma once

class CDelay {
public:
    bool enabled = false;
};
