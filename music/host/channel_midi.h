// MIDI and pan for a mixer channel's instrument (its first slot). Every
// message goes out on MIDI channel 1; values are clamped into their ranges.
#pragma once

void SendProgramChange(int channel, int program);
void SendNoteOn(int channel, int note, int velocity);
// Note off with velocity 100.
void SendNoteOff(int channel, int note);
// bend: -8192..8191, 0 the centre.
void SendPitchBend(int channel, int bend);
// pan := pan + n, kept in 0..127; nothing is queued.
void PanChannelRight(int channel, int n);
void PanChannelLeft(int channel, int n);
