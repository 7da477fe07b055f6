// What both kinds of track handler share: volume levels, the velocity list, the
// tie test and the loop jump.
#include "music/playing/track_events.h"

#include <algorithm>

const int kFmVolumeLevels[kVolumeLevelCount] = {85,  87,  90,  93,  95,  98,  101, 103, 106,
                                                109, 111, 114, 117, 119, 122, 125, 127};
const int kPcmVolumeLevels[kVolumeLevelCount] = {0,  7,  15, 23,  31,  39,  47,  55, 63,
                                                 71, 79, 87, 95, 103, 111, 119, 127};

int VolumeLevel(const int (&table)[kVolumeLevelCount], int level) {
    return table[std::clamp(level, 0, kVolumeLevelCount - 1)];
}

int StepVelocityList(TrackRecord& track) {
    const int velocity = track.velList[track.velIndex];
    ++track.velIndex;
    if (track.velIndex >= kVelListLength || track.velList[track.velIndex] == 0) track.velIndex = 0;
    return velocity;
}

bool ContinuesTiedNote(const SongSlot& slot, int track) {
    const SongEvent* events = slot.events[track];
    for (int i = slot.tracks[track].nextEvent - 1; i >= 0; --i) {
        if (events[i].type == EV_NOTE_ON || events[i].type == EV_PORTA_END) return !events[i].enabled;
    }
    return false;
}

void JumpToLoopStart(SongSlot& slot, int track) {
    TrackRecord& record = slot.tracks[track];
    SongEvent* events = slot.events[track];
    const int length = events[record.nextEvent].time - record.loopStartTime;
    if (length == 0) return;
    // Every loop start moves the jump target and clears the played flags from
    // itself to the end: the last one is the target, the first bounds the
    // flags cleared.
    int first = -1, last = -1;
    for (int i = 0; i < kEventsPerTrack; ++i) {
        if (events[i].type != EV_LOOP_START) continue;
        if (first < 0) first = i;
        last = i;
    }
    // Back to a loop start before this event, a loop whose times run
    // backwards would meet this event again at once, ever earlier.
    if (length < 0 && first >= 0 && last < record.nextEvent) return;
    record.timeOffset += length;
    if (first < 0) return;
    record.nextEvent = last;
    for (int j = first; j < kEventsPerTrack; ++j) events[j].played = false;
}
