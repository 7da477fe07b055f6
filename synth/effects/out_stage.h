// COutStage: the last step before the host. A peak above `threshold` sets a
// gain between 1 and 2 that applies from the next sample, a release ramp of
// `releaseMs` brings it back to 1, and the result is limited to +-`ceiling`.
// Switched off, it passes both channels through unlimited.
#pragma once

class COutStage {
public:
    // b's result goes to out0 and a's to out1. A non-finite input counts as
    // silence, so the output is always finite.
    void process(double a, double b, double* out0, double* out1);
    // n samples of both channels, as n calls of process give them.
    void process(const double* a, const double* b, double* out0, double* out1, int n);

    double gain = 1.0;
    bool attacking = false;     // a peak was seen and no release has started
    double releaseCount = 0.0;  // samples left of the release ramp
    double attackCount = 0.0;   // samples left of the attack ramp
    double sampleRate = 44100.0;
    bool enabled = true;
    double ceiling = 1.0;
    double threshold = 0.9;
    double attackMs = 0.0;
    double releaseMs = 10.0;

private:
    // The ramp lengths in samples for the settings they were computed from.
    double rampsAttackMs = -1.0;
    double rampsReleaseMs = -1.0;
    double rampsSampleRate = -1.0;
    double rampsAttack = 0.0;
    double rampsRelease = 0.0;
};
