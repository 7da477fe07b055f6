// The events of sampled-voice tracks 8 to 15: notes start sampled voices of
// the song's sample list or sample bank with the track's volume and pan.
#pragma once

// Applies the event at the track's nextEvent of song slot slot; an
// EV_LOOP_BACK moves nextEvent and the time offset. Audio timer thread,
// inside TickSong.
void HandlePcmTrackEvent(int track, int slot);
