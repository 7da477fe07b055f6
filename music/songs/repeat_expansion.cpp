// ExpandRepeats: each track's repeats unrolled in place, unfinished notes
// dropped, times clamped.
#include "music/songs/repeat_expansion.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "music/songs/mml_numbers.h"
#include "music/songs/song_store.h"

namespace {

constexpr int kWritableEvents = kEventsPerTrack - 1;  // the last event stays EV_END

int clampTime(int64_t ticks) {
    return static_cast<int>(std::clamp<int64_t>(ticks, -kMaxSongTime, kMaxSongTime));
}

// Index of the first EV_END at or after from.
int endOf(const SongEvent* events, int from) {
    while (from < kEventsPerTrack && events[from].type != EV_END) ++from;
    return from;
}

// A track cut off where its list is full may have lost the note-offs of its
// last notes and the ends of its last glides: those notes are not struck.
void dropUnfinishedNotes(SongEvent* events) {
    std::map<int, std::vector<int>> pending;  // key -> indices of its sounding note-ons
    int glideStart = -1;
    for (int i = 0; i < kEventsPerTrack && events[i].type != EV_END; ++i) {
        SongEvent& e = events[i];
        if (e.type == EV_NOTE_ON && e.enabled) {
            pending[e.value].push_back(i);
        } else if (e.type == EV_NOTE_OFF) {
            auto it = pending.find(e.value);
            if (it != pending.end() && !it->second.empty()) it->second.pop_back();
        } else if (e.type == EV_PORTA_START) {
            glideStart = i;
        } else if (e.type == EV_PORTA_END) {
            glideStart = -1;
        }
    }
    for (const auto& [key, indices] : pending)
        for (int i : indices) events[i].type = EV_SKIP;
    if (glideStart >= 0) events[glideStart].type = EV_SKIP;
}

// Unrolls the repeat whose end marker is at index j, with its start marker at
// start; answers the index of the first event behind the written passes.
// truncated is set when the list ran full.
int unroll(SongEvent* events, int start, int j, bool& truncated) {
    const int64_t S = events[start].time;
    const int64_t h = events[j].time - S;
    const int count = events[start].value;
    const int oldEnd = endOf(events, j + 1);
    const std::vector<SongEvent> region(events + start + 1, events + j);
    const std::vector<SongEvent> tail(events + j + 1, events + oldEnd);

    int write = start;
    const int64_t regionFirst = region.empty() ? 0 : region.front().time;
    bool cut = false;
    int64_t b = 0;
    for (int p = 0; p < count && !cut && write < kWritableEvents; ++p) {
        for (const SongEvent& e : region) {
            if (write >= kWritableEvents) break;
            if (e.type == EV_REPEAT_BREAK && p == count - 1) {
                b = e.time - regionFirst;
                cut = true;
                break;
            }
            SongEvent copy = e;
            if (e.type == EV_REPEAT_BREAK) copy.type = EV_SKIP;
            copy.time = clampTime(e.time - regionFirst + S + p * h);
            events[write++] = copy;
        }
    }
    const int passesEnd = write;
    const int64_t tailFirst = tail.empty() ? 0 : tail.front().time;
    const int64_t tailBase = cut ? S + (count - 1) * h + b : S + int64_t{count} * h;
    for (const SongEvent& e : tail) {
        if (write >= kWritableEvents) break;
        SongEvent copy = e;
        copy.time = clampTime(e.time - tailFirst + tailBase);
        events[write++] = copy;
    }
    std::fill(events + write, events + std::max(write, oldEnd), SongEvent{});
    if (write >= kWritableEvents) truncated = true;
    return passesEnd;
}

void expandTrack(SongEvent* events, TrackRecord& track) {
    bool truncated = false;
    for (int j = 0; j < kEventsPerTrack && events[j].type != EV_END;) {
        if (events[j].type != EV_REPEAT_END) {
            ++j;
            continue;
        }
        int start = j - 1;
        while (start >= 0 && events[start].type != EV_REPEAT_START) --start;
        if (start < 0) {
            // An end marker without a start repeats nothing.
            events[j++].type = EV_SKIP;
            continue;
        }
        // The passes hold no end marker, so the scan goes on behind them.
        j = unroll(events, start, j, truncated);
    }
    if (truncated) dropUnfinishedNotes(events);
    for (int i = 0; i < kEventsPerTrack && events[i].type != EV_END; ++i) {
        if (events[i].type == EV_LOOP_START) {
            track.loopStartTime = events[i].time;
            break;
        }
    }
}

}  // namespace

void ExpandRepeats(int slot) {
    if (slot < 0 || slot >= kSongSlotCount) return;
    SongSlot& s = gSongSlots[slot];
    for (int t = 0; t < kTrackCount; ++t) expandTrack(s.events[t], s.tracks[t]);
}
