// What the song compiler keeps while it reads one song file: a state for each
// track and the context that all tracks share. Lives for one compilation.
#pragma once

#include <string>
#include <vector>

#include "music/songs/song_store.h"

constexpr int kChordCapacity = 16;

struct TrackCompileState {
    int octave = 4;       // key = semitone + 12 x octave
    int writeIndex = 0;   // next event to write in the track's list
    int time = 0;         // ticks
    int gateValue = 8;    // see gateMode
    int gateMode = 0;     // 0: sound gateValue eighths of a note; 1: its length less gateValue ticks
    int volumeStep = 1;   // step of "~" and "_" without a number
    int repeatStart = 0;  // event index of the track's last "|:"
    // Ties met since the track's last write. What they gave back stays in
    // place until the next write, so ties that end the track can be undone.
    int tiesGaveBackTo = -1;      // writeIndex before those ties; -1 when there were none
    std::vector<int> tiesCleared;  // events whose enabled flag those ties cleared
};

struct CompileContext {
    SongSlot* slot = nullptr;
    int slotIndex = 0;
    std::string songPath;  // folder of the files the song names
    TrackCompileState tracks[kTrackCount];
    int currentTrack = 0;
    int tempo = 120;  // last tempo emitted, the base of "T+" and "T-"
    bool octaveSwap = false;  // "<" lowers and ">" raises
    bool chordOpen = false;
    int chordSavedOctave = 0;
    SongEvent chordNoteOffs[kChordCapacity];
    int chordNoteOffCount = 0;
    int chordNoteCount = 0;
    int chordLastLength = 0;
    int lastChordSize = 0;  // notes of the chord closed last; 0 after a single note
    bool tieAfterChord = false;
    int tiePosition = 0;
    bool tupletActive = false;
    int tupletShare = 0;
    int tupletRemaining = 0;
    int commandBudget = 0;  // commands that may still be read
    bool readingEnded = false;  // set by the track selection directive
};
