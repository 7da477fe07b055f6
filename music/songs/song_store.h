// The song store: ten fixed song slots, each with the compiled events of its
// 16 tracks, a tempo clock, per-track playing state, the sampled-voice tables,
// 64 sampled voices, 64 FM voice definitions and 32 effect presets. The
// compiler and the sample loaders fill a slot; the sequencer, the track
// handlers and the mixer play it.
//
// Song time is in ticks, 192 to a whole note. Note keys are
// 12 x octave + semitone (c of octave 4 is 48).
#pragma once

#include <cstdint>

constexpr int kSongSlotCount = 10;      // slot 9 is never compiled
constexpr int kTrackCount = 16;         // 0..7 FM, 8..15 sampled voices
constexpr int kFmTrackCount = 8;
constexpr int kEventsPerTrack = 10000;
constexpr int kTrackRecordCount = 19;   // 16 tracks, the two bus channels, the master
constexpr int kSampleListEntries = 99;
constexpr int kSampleBankEntries = 96;
constexpr int kPcmVoiceCount = 64;
constexpr int kSongVoiceCount = 64;
constexpr int kEffectPresetCount = 32;
constexpr int kTitleBytes = 256;
constexpr int kFmVoiceParamCount = 55;
constexpr int kVelListLength = 16;
constexpr int kSoundingNotes = 8;
constexpr int TICKS_PER_WHOLE_NOTE = 192;

enum SongId : int {
    SONG_OPENING = 0,
    SONG_TITLE = 1,
    SONG_STAGE_FIRST = 2,
    SONG_STAGE_MIDDLE = 3,  // second to sixth stages
    SONG_STAGE_LAST = 4,
    SONG_GAME_OVER = 5,
    SONG_STAGE_CLEAR = 6,
    SONG_GAME_CLEAR = 7,
    SONG_ENDING = 8,
};

enum SongEventType : int32_t {
    EV_END = 0,
    EV_PROGRAM = 2,
    EV_PAN = 5,
    EV_VOLUME = 6,
    EV_VOLUME_UP = 7,
    EV_VOLUME_DOWN = 8,
    EV_DETUNE = 10,
    EV_REPEAT_START = 11,
    EV_REPEAT_END = 12,
    EV_REPEAT_BREAK = 13,
    EV_NOTE_ON = 14,
    EV_NOTE_OFF = 15,
    EV_REST = 16,
    EV_LOOP_START = 17,
    EV_LOOP_BACK = 18,
    EV_PORTA_START = 19,
    EV_PORTA_END = 20,
    EV_LFO_SPEED = 22,
    EV_LFO_DELAY = 23,
    EV_LFO_DEPTH = 24,
    EV_FINE_VOLUME = 25,
    EV_VELLIST_ON = 26,
    EV_VELLIST_OFF = 27,
    EV_TRANSPOSE = 28,
    EV_EFFECT_PRESET = 29,
    EV_TEMPO = 31,
    EV_PAN_RIGHT = 32,
    EV_PAN_LEFT = 33,
    EV_SKIP = 34,
};

enum SampleSource : int {
    SOURCE_LIST = 0,
    SOURCE_BANK = 1,
};

struct SongEvent {
    int32_t type = EV_END;  // SongEventType
    int32_t time = 0;       // ticks from the start of the track
    bool played = false;    // dispatched by the sequencer
    int32_t value = 0;      // the event's argument
    bool enabled = true;    // cleared by a tie on the note it joins
};

struct SongHeader {
    int tempo = 120;           // quarter notes per minute
    float volumeScale = 1.0f;  // every volume is multiplied by it
    int64_t previousTime = 0;  // microseconds, the clock at the last advance
    double usPerTick = 0.0;    // microseconds per tick
    double tickPos = 0.0;      // ticks played since the song started
};

struct TrackRecord {
    int timeOffset = 0;  // ticks added to every event time; grows at each loop back
    bool ended = false;
    bool halted = false;
    bool muted = false;  // a muted track's note-ons are not played
    int currentNote = 0;
    int soundingNotes[kSoundingNotes] = {};  // keys held on the plug-in, 0 free
    int defaultLength = 48;                  // ticks
    int volume = 256;
    int pan = 64;              // 0..127
    float mixVolume = 1.0f;    // song slot 0: mixer channel fader
    float mixPan = 0.5f;       // song slot 0: mixer channel balance, 0 left .. 1 right
    int nextEvent = 0;
    int program = 0;
    int detune = 0;            // pitch-bend units, 64 to a semitone
    int transpose = 0;         // semitones
    int loopStartTime = 0;     // ticks
    bool portaOn = false;
    int portaStartNote = 0;
    int portaTargetNote = 0;
    int portaDuration = 0;
    int portaStartTick = 0;
    int portaOffset = 0;
    int portaBase = 0;
    bool lfoOn = false;
    int lfoDelay = 0;
    int lfoPeriod = 0;
    int lfoDepth = 0;
    int lfoStartTick = 0;
    float lfoValue = 0.0f;
    int lastBendTick = 0;
    bool velListOn = false;
    int velList[kVelListLength] = {};  // 0 ends the list
    int velIndex = 0;
};

struct PcmVoice {
    bool active = false;
    int sampleIndex = 0;   // kit sound handle (list) or bank entry index (bank)
    int position = 0;      // frames already rendered
    int length = 0;        // frames of the list sound, or samples of the bank entry
    int pan = 0;           // 0..127, 64 the centre
    int volume = 0;
    int channels = 1;      // 1 mono, 2 stereo
    int mixerChannel = 0;  // the track number 8..15
};

// The voice every song voice holds until a song defines it, in FmVoiceParams
// order (algorithm, feedback, nine voice-wide values, four operators of 11).
extern const int kDefaultFmVoice[kFmVoiceParamCount];

struct SongVoice {
    bool defined = false;
    int params[kFmVoiceParamCount] = {};
};

constexpr int kEffectPresetFloats = 11;

struct EffectPreset {
    int type = 0;  // EffectPresetType
    int value1 = 0;
    float values[kEffectPresetFloats] = {};  // value2 .. value12: values[0] is value2
};

struct SongSlot {
    // Built at run time, so that the ten slots of static storage take no room
    // in the program file.
    SongSlot();

    bool loaded = false;
    bool playing = false;
    bool ended = false;
    bool endLatch = false;
    SongEvent events[kTrackCount][kEventsPerTrack];
    SongHeader header;
    TrackRecord tracks[kTrackRecordCount];
    SampleSource sampleSource = SOURCE_LIST;
    int listCount = 0;
    int16_t listKeys[kSampleListEntries] = {};
    int listHandles[kSampleListEntries] = {};
    int listFrameCounts[kSampleListEntries] = {};
    int listChannelCounts[kSampleListEntries] = {};
    int bankLastIndex = 0;  // entries 0..bankLastIndex are valid where their buffer is set
    int16_t* bankBuffers[kSampleBankEntries] = {};  // decoded 16-bit samples, owned
    int16_t bankKeys[kSampleBankEntries] = {};
    int bankSampleCounts[kSampleBankEntries] = {};
    PcmVoice pcmVoices[kPcmVoiceCount];
    SongVoice songVoices[kSongVoiceCount];
    EffectPreset effectPresets[kEffectPresetCount];
    char title[kTitleBytes] = {};
};

// The ten slots, indexed by SongId; static storage, built before the program
// entry runs and never destroyed.
extern SongSlot gSongSlots[kSongSlotCount];

// Builds every slot in slot order (nothing more once built).
void InitSongSlots();

// Builds one slot: every event reset, all 19 track records and every sampled
// voice at their start values, every song voice undefined holding
// kDefaultFmVoice, then ResetSongHeader.
void ConstructSongSlot(SongSlot& slot);

// Clears the flags, puts the header to tempo 120 and volume scale 1, selects
// the sample list and empties the sample tables, releasing every bank buffer.
void ResetSongHeader(SongSlot& slot);

// Releases the decoded bank buffers of one slot; the entries they held match
// no key afterwards.
void ReleaseBankBuffers(SongSlot& slot);

// Clears song slot slot for a new compilation and puts the plug-in instances
// of the eight FM channels into a known state: all voices reset, eight-voice
// polyphony, the widest bend range, the bend centred, pan centred and every
// filter, effect, LFO and the noise source off. Song voices, effect presets,
// sampled voices and the title are left as they are. Main thread, while the
// audio timer is not running. A slot outside 0..9 is left alone.
void ResetSongSlot(int slot);
