// The events of FM tracks 0 to 7: track t drives the plug-in instance of
// mixer channel t with MIDI (through the channel helpers), direct parameter
// changes, and the channel's volume and pan.
#pragma once

// The pitch-bend range parameter, asserted at 1.0 (its widest, 1/64
// semitone to a bend unit) before every bend the driver sends.
constexpr int kParamBendRange = 96;
// Pitch offsets count 64 units to a semitone, as bends do at that range.
constexpr int kBendUnitsPerSemitone = 64;

// Applies the event at the track's nextEvent of song slot slot; an
// EV_LOOP_BACK moves nextEvent and the time offset. Audio timer thread,
// inside TickSong.
void HandleFmTrackEvent(int track, int slot);
