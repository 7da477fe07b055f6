// CVibLfo: a voice's vibrato LFO with a delay after note-on. Its value is a
// pitch offset in 1/64 semitone.
#pragma once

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

private:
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
