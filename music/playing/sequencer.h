// The sequencer: song start and stop on the main thread, and the per-tick
// step of a playing song on the audio timer thread, which advances the song's
// tempo clock, hands the due events of its 16 tracks to the track handlers
// and turns each FM track's portamento and pitch LFO into pitch bends.
#pragma once

#include <cstdint>
#include <mutex>

// Keeps PlaySong and StopAllMusic out of the timer's sequencing: the timer
// holds it across a call's sequencing and sampled-voice rendering, the two
// operations across their whole run. Always taken before a host slot's event
// lock, never while holding one.
extern std::mutex gSequencerLock;

// The clock the sequencer reads, in microseconds: the kit's microsecond
// clock. Tests put a clock of their own in its place.
extern int64_t (*gSongClock)();

// Stops all music, then starts song slot slot (0..9) from its beginning.
// Always 0. Main thread; takes gSequencerLock.
int PlaySong(int slot);

// Stops every song slot, releases the notes the FM tracks hold and silences
// every sampled voice. Main thread; takes gSequencerLock.
void StopAllMusic();

// One step of a playing song slot. Audio timer thread, with gSequencerLock
// held.
void TickSong(int slot);
