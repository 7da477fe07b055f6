// CLineFill: what a delay line holds since it was last silenced. Silencing a
// line of 441,000 samples by writing zeros would take milliseconds; instead
// the line remembers where writing began afterwards and how far it has come,
// and a read anywhere else gives silence, exactly as a zeroed line would.
// The line's writes run on from that position one sample at a time, so what
// they have filled is one stretch (wrapping at the line's end).
#pragma once

class CLineFill {
public:
    explicit CLineFill(int length) : length(length), filled(length) {}

    // Everything reads as silence until written again from start on.
    void silence(int start) {
        from = start;
        filled = 0;
    }
    // Whether every index has been written since the line was silenced; it
    // stays so until the next silence.
    bool full() const { return filled == length; }
    // Whether index i has been written since the line was silenced.
    bool holds(int i) const {
        if (filled == length) return true;
        int d = i - from;
        if (d < 0) d += length;
        return d < filled;
    }
    // One more sample written, at the next position.
    void wrote() {
        if (filled < length) ++filled;
    }

private:
    int length;
    int from = 0;
    int filled;  // samples written from `from` on, up to the whole line
};
