// CVibLfo: a voice's vibrato LFO with a delay after note-on. Its value is a
// pitch offset in 1/64 semitone.
#pragma once

class CVibLfo;

// The last run of frames one voice's vibrato rendered, kept for the other
// voices of the instance: voices struck together with the same settings
// run the same vibrato, and a run with the same count and settings gives
// the same values.
class CVibratoShare {
public:
    static constexpr int kMaxFrames = 64;

private:
    friend class CVibLfo;
    bool holds(const CVibLfo& lfo, int frames) const;
    void keep(const CVibLfo& lfo, int startCount, const int* vibrato, int frames);

    bool valid = false;
    int startCount = 0;
    int frames = 0;
    int type = 0;
    double delayMs = 0.0, depth = 0.0, rate = 0.0, sampleRate = 0.0;
    int endCount = 0;
    int values[kMaxFrames];
};

class CVibLfo {
public:
    // One sample; 0 until the delay has passed or while off.
    float step();
    // frames samples, each truncated to whole 1/64 semitones as the voice
    // uses them.
    void run(int* vibrato, int frames);

    int count = 0;  // samples since note-on
    bool on = false;
    int type = 1;   // 0 triangle, 2 saw, 3 square, anything else sine
    double delayMs = 0.0;
    double depth = 1.0;  // amplitude 22.05 * depth
    double rate = 7.0;   // Hz
    double sampleRate = 44100.0;
    // Where the voices of one instance share their runs; none: each
    // computes its own.
    CVibratoShare* share = nullptr;

private:
    // run, computed here.
    void compute(int* vibrato, int frames);
    // Samples per cycle, kept within what the shapes can count.
    double period() const;
    // The shapes at m samples into their cycle (for the saw, into its
    // cycle of two periods), swinging +-a.
    static float triangle(int m, double period, double a);
    static float saw(int m, double period, double a);
    static float square(int m, double period, double a);
    // The sine at sample n of a delay of d samples.
    float sine(int n, double d, double period) const;
    // frames samples of the sine, truncated.
    void runSine(int* vibrato, int frames, double delay, double period);
};
