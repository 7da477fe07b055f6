// CVibLfo: a voice's vibrato LFO with a delay after note-on. Its value is a
// pitch offset in 1/64 semitone.
#pragma once

class CVibLfo {
public:
    // One sample; 0 until the delay has passed or while off.
    float step();

    int count = 0;  // samples since note-on
    bool on = false;
    int type = 1;   // 0 triangle, 2 saw, 3 square, anything else sine
    double delayMs = 0.0;
    double depth = 1.0;  // amplitude 22.05 * depth
    double rate = 7.0;   // Hz
    double sampleRate = 44100.0;
};
