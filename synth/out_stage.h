// Stand-in until the effects land.
#pragma once

class COutStage {
public:
    bool enabled = true;
};
