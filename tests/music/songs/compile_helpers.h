// Compiling MML snippets into a song slot and reading back what they wrote.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "music/songs/mml_compiler.h"
#include "music/songs/song_store.h"

// One event as a table states it: type, value and time; enabled unless said.
struct Ev {
    int type;
    int value;
    int time;
    bool enabled = true;

    bool operator==(const Ev&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Ev& e) {
    out << "{" << e.type << " " << e.value << " @" << e.time;
    if (!e.enabled) out << " tied";
    return out << "}";
}

// The events of a track up to its first end.
inline std::vector<Ev> TrackEvents(int track, int slot = 0) {
    std::vector<Ev> out;
    for (const SongEvent& e : gSongSlots[slot].events[track]) {
        if (e.type == EV_END) break;
        out.push_back({e.type, e.value, e.time, e.enabled});
    }
    return out;
}

// Compiles text into slot 0 (as the song "data/test.tlx") and answers the
// events of track.
inline std::vector<Ev> Compile(const std::string& text, int track = 0) {
    CompileSongText(text, 0, "data/test.tlx");
    return TrackEvents(track);
}

// A table of snippets, each against every event it compiles to on track 0.
struct MmlCase {
    const char* mml;
    std::vector<Ev> events;
};

inline void CheckTable(const std::vector<MmlCase>& table) {
    for (const MmlCase& c : table) EXPECT_EQ(Compile(c.mml), c.events) << "MML: " << c.mml;
}

// Shorthands for the tables.
inline Ev On(int key, int time, bool enabled = true) { return {EV_NOTE_ON, key, time, enabled}; }
inline Ev Off(int key, int time) { return {EV_NOTE_OFF, key, time}; }
inline Ev Rest(int time) { return {EV_REST, 0, time}; }
inline Ev Skip(int value, int time) { return {EV_SKIP, value, time}; }
