// What the FM and the sampled-voice track handlers share: the volume tables,
// the velocity list, the tie test and the loop jump. Audio timer thread,
// inside TickSong.
#pragma once

#include "music/songs/song_store.h"

constexpr int kVolumeLevelCount = 17;  // volume events 0..16

extern const int kFmVolumeLevels[kVolumeLevelCount];
extern const int kPcmVolumeLevels[kVolumeLevelCount];

// Entry level of table; levels beyond 0..16 count as the nearest end.
int VolumeLevel(const int (&table)[kVolumeLevelCount], int level);

// The velocity at the list position, then the position steps on, back to
// the first entry at a 0 entry or after the sixteenth.
int StepVelocityList(TrackRecord& track);

// True when the event at the track's nextEvent continues a sounding note: the
// nearest note-on or portamento end before it has its enabled flag cleared.
bool ContinuesTiedNote(const SongSlot& slot, int track);

// The loop jump at the track's nextEvent (an EV_LOOP_BACK): the track's time
// offset grows by the loop's length and play goes on after its last
// EV_LOOP_START, whose events are due again. A loop of no length does not
// jump, nor does one of negative length back to a loop start before it (its
// times run backwards, as a repeat inside a chord can leave them): their
// events would fall due again at once, for ever.
void JumpToLoopStart(SongSlot& slot, int track);

// The whole ticks played: int(tickPos).
inline int WholeTick(const SongHeader& header) { return static_cast<int>(header.tickPos); }
