// Stand-in until the effects land.
#pragma once

class CChorus {
public:
    bool enabled = false;
};
