// The song compiler: track commands, notes, chords, ties, tuplets and portamento
// written as events into a slot, and the repeats unrolled at the end.
#include "music/songs/mml_compiler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "music/songs/compile_context.h"
#include "music/songs/mml_numbers.h"
#include "music/songs/repeat_expansion.h"
#include "music/songs/song_definitions.h"
#include "platform/kit/file_bytes.h"

namespace {

// The last event of every track stays EV_END, so every track has an end.
constexpr int kWritableEvents = kEventsPerTrack - 1;

// Tempos in quarter notes per minute.
constexpr int kMinTempo = 30;
constexpr int kMaxTempo = 300;

class Compiler {
public:
    Compiler(SongText& text, CompileContext& ctx) : text_(text), ctx_(ctx) {}

    void command(int c);
    void finish();

private:
    TrackCompileState& track() { return ctx_.tracks[ctx_.currentTrack]; }
    SongEvent* events() { return ctx_.slot->events[ctx_.currentTrack]; }
    TrackRecord& record() { return ctx_.slot->tracks[ctx_.currentTrack]; }

    // Writes an event at the track's write index; answers its index, or -1
    // when the track is full.
    int emitAt(int type, int time, int value = 0);
    int emit(int type, int value = 0) { return emitAt(type, track().time, value); }
    // Whether count more events fit in the track's list.
    bool room(int count) { return track().writeIndex + count <= kWritableEvents; }
    void advance(int length) { track().time = std::min(track().time + length, kMaxSongTime); }
    // "<" (up is true) or ">"; the octave swap exchanges them.
    void shiftOctave(bool up);
    int gate(int length);
    int tupletLength();
    void skipPast(int terminator);

    void note(int letter);
    void rest();
    void chordQuote();
    void tie();
    // Ties that nothing followed in their track join nothing: each tied note
    // ends at its own length.
    void undoUnjoinedTies();
    void tieAfterChord(int key, int searchEnd, int onIndex);
    void tupletOpen();
    // Pairs every "{" of the text with the "}" that closes it, in one pass.
    void findTuplets();
    void parenthesis();
    void portamento(int letter);
    void atCommand();
    void tempo(int value);
    void velocityList();

    // A tuplet of the text: where its body starts, where its length is read
    // (after its "}", or at the end of the text when none closes it) and the
    // notes and rests in between.
    struct TupletSpan {
        size_t body;
        size_t lengthAt;
        int elements;  // until its "}" is found: the notes and rests before the body
    };

    SongText& text_;
    CompileContext& ctx_;
    std::vector<TupletSpan> tuplets_;
    bool tupletsFound_ = false;
};

int Compiler::emitAt(int type, int time, int value) {
    TrackCompileState& t = track();
    int& w = t.writeIndex;
    if (w >= kWritableEvents) return -1;
    if (t.tiesGaveBackTo >= 0) {
        // What the ties gave back is taken; none of it may remain behind
        // what is written now.
        std::fill(events() + w, events() + t.tiesGaveBackTo, SongEvent{});
        t.tiesGaveBackTo = -1;
        t.tiesCleared.clear();
    }
    events()[w] = SongEvent{type, time, false, value, true};
    return w++;
}

void Compiler::shiftOctave(bool up) {
    // Octaves are not clamped; the bound only keeps keys within an int over
    // any length of text.
    constexpr int kOctaveBound = 1 << 20;
    const int step = up != ctx_.octaveSwap ? 1 : -1;
    track().octave = std::clamp(track().octave + step, -kOctaveBound, kOctaveBound);
}

int Compiler::gate(int length) {
    const TrackCompileState& t = track();
    if (t.gateMode == 0) return static_cast<int>(static_cast<float>(t.gateValue) * 0.125f * static_cast<float>(length));
    return length - t.gateValue;
}

int Compiler::tupletLength() {
    const int length = ctx_.tupletShare;
    ctx_.tupletRemaining -= ctx_.tupletShare;
    if (ctx_.tupletRemaining <= 0)
        ctx_.tupletActive = false;
    else
        ctx_.tupletShare = std::min(ctx_.tupletShare, ctx_.tupletRemaining);
    return length;
}

void Compiler::skipPast(int terminator) {
    int c;
    do c = text_.get();
    while (c != SongText::kEnd && c != terminator);
}

void Compiler::note(int letter) {
    TrackCompileState& t = track();
    const int key = ParseNoteLetter(text_, letter) + 12 * t.octave;
    if (ctx_.chordOpen && ctx_.chordNoteCount >= kChordCapacity) {
        ParseLengthSum(text_, record().defaultLength);
        return;
    }
    // A note-on is written only where its note-off (and those a chord holds
    // back) will fit behind it.
    const int onIndex = room(2 + (ctx_.chordOpen ? ctx_.chordNoteOffCount : 0)) ? emit(EV_NOTE_ON, key) : -1;
    int length = ParseLengthSum(text_, record().defaultLength);
    if (ctx_.tupletActive) length = tupletLength();
    if (ctx_.chordOpen) {
        if (ctx_.tieAfterChord && onIndex >= 0) tieAfterChord(key, ctx_.tiePosition, onIndex);
        if (onIndex >= 0)
            ctx_.chordNoteOffs[ctx_.chordNoteOffCount++] = SongEvent{EV_NOTE_OFF, t.time + gate(length), false, key, true};
        ctx_.chordLastLength = length;
        ++ctx_.chordNoteCount;
        return;
    }
    if (ctx_.tieAfterChord && onIndex >= 0) tieAfterChord(key, onIndex, onIndex);
    if (onIndex >= 0) emitAt(EV_NOTE_OFF, t.time + gate(length), key);
    advance(length);
    ctx_.lastChordSize = 0;
}

// A note after a tie that followed a chord: the chord's note of the same key
// sounds on into it instead of being struck again.
void Compiler::tieAfterChord(int key, int searchEnd, int onIndex) {
    SongEvent* e = events();
    bool found = false;
    for (int i = std::max(searchEnd - ctx_.lastChordSize, 0); i < searchEnd; ++i) {
        if (e[i].type == EV_NOTE_OFF && e[i].value == key) {
            e[i].type = EV_SKIP;
            found = true;
        }
    }
    if (found && onIndex >= 0) e[onIndex].type = EV_SKIP;
}

void Compiler::rest() {
    emit(EV_REST);
    int length = ParseLengthSum(text_, record().defaultLength);
    if (ctx_.tupletActive) length = tupletLength();
    emitAt(EV_NOTE_OFF, track().time + length, 0);
    advance(length);
}

void Compiler::chordQuote() {
    if (!ctx_.chordOpen) {
        ctx_.chordSavedOctave = track().octave;
        ctx_.chordNoteOffCount = 0;
        ctx_.chordNoteCount = 0;
        ctx_.chordLastLength = 0;
        ctx_.chordOpen = true;
        return;
    }
    track().octave = ctx_.chordSavedOctave;
    for (int i = 0; i < ctx_.chordNoteOffCount; ++i) {
        const SongEvent& off = ctx_.chordNoteOffs[i];
        emitAt(off.type, off.time, off.value);
    }
    advance(ctx_.chordLastLength);
    ctx_.lastChordSize = ctx_.chordNoteCount;
    ctx_.chordOpen = false;
    ctx_.tieAfterChord = false;
}

void Compiler::tie() {
    SongEvent* e = events();
    TrackCompileState& t = track();
    int& w = t.writeIndex;
    int tied = -1;
    if (w >= 1 && e[w - 1].type == EV_PORTA_END) {
        tied = w - 1;
    } else if (ctx_.lastChordSize > 0) {
        ctx_.tieAfterChord = true;
        ctx_.tiePosition = w;
        return;
    } else {
        for (int i = w - 2; i >= 0 && tied < 0; --i)
            if (e[i].type == EV_NOTE_ON) tied = i;
    }
    if (tied < 0) return;
    if (t.tiesGaveBackTo < 0) t.tiesGaveBackTo = w;
    if (e[tied].enabled) t.tiesCleared.push_back(tied);
    e[tied].enabled = false;
    // A tied note gives back its note-off and all that followed it.
    if (e[tied].type == EV_NOTE_ON) w = tied + 1;
}

void Compiler::undoUnjoinedTies() {
    for (int t = 0; t < kTrackCount; ++t) {
        TrackCompileState& state = ctx_.tracks[t];
        if (state.tiesGaveBackTo < 0) continue;
        state.writeIndex = state.tiesGaveBackTo;
        for (int i : state.tiesCleared) ctx_.slot->events[t][i].enabled = true;
        state.tiesGaveBackTo = -1;
        state.tiesCleared.clear();
    }
}

void Compiler::findTuplets() {
    const size_t resume = text_.position();
    text_.seek(0);
    size_t unclosed = 0;  // tuplets_ from here on wait for their "}"
    int elements = 0;     // notes and rests from the start of the text
    const auto close = [&] {
        for (; unclosed < tuplets_.size(); ++unclosed) {
            TupletSpan& t = tuplets_[unclosed];
            t.lengthAt = text_.position();
            t.elements = elements - t.elements;
        }
    };
    for (int c = text_.get(); c != SongText::kEnd; c = text_.get()) {
        if (c == '{')
            tuplets_.push_back({text_.position(), 0, elements});
        else if (c == '}')
            close();
        else if (IsNoteLetter(c) || c == 'r' || c == 'R')
            ++elements;
    }
    close();
    text_.seek(resume);
    tupletsFound_ = true;
}

void Compiler::tupletOpen() {
    if (!tupletsFound_) findTuplets();
    const size_t body = text_.position();
    // Every "{" of the text is in the list, in the order of the text.
    const TupletSpan& t = *std::lower_bound(tuplets_.begin(), tuplets_.end(), body,
                                            [](const TupletSpan& s, size_t at) { return s.body < at; });
    text_.seek(t.lengthAt);
    const int total = ParseLengthSum(text_, record().defaultLength);
    text_.seek(body);
    if (t.elements == 0) return;
    ctx_.tupletShare = static_cast<int>(std::ceil(static_cast<float>(total) / static_cast<float>(t.elements)));
    ctx_.tupletRemaining = total;
    ctx_.tupletActive = true;
}

void Compiler::parenthesis() {
    const int c = text_.get();
    if (c == 'T' || c == 't') {
        const int n = ParseNumber(text_);
        if (n <= kTrackCount) ctx_.currentTrack = std::max(n - 1, 0);
        skipPast(')');
    } else if (c >= 'a' && c <= 'g') {
        portamento(c);
    } else if (IsDefinitionSelector(c)) {
        ReadDefinition(text_, ctx_, c);
    } else {
        skipPast(')');
    }
}

void Compiler::portamento(int letter) {
    const int after = text_.get();
    if (after == '0' || after == 'A' || after == 'F') {
        skipPast(')');
        return;
    }
    text_.unget();
    TrackCompileState& t = track();
    const int start = ParseNoteLetter(text_, letter) + 12 * t.octave;
    const bool written = room(2) && emit(EV_PORTA_START, start) >= 0;
    advance(ParseLengthSum(text_, record().defaultLength));
    int c = text_.get();
    if (c != ',') text_.unget();
    c = text_.get();
    if (c == '<' || c == '>') {
        shiftOctave(c == '<');
    } else if (c == 'O' || c == 'o') {
        t.octave = std::clamp(ParseNumber(text_), 1, 7);
    } else {
        text_.unget();
    }
    c = text_.get();
    int target = start;
    if (IsNoteLetter(c))
        target = ParseNoteLetter(text_, c) + 12 * t.octave;
    else
        text_.unget();
    if (written) emit(EV_PORTA_END, target);
    skipPast(')');
}

void Compiler::tempo(int value) {
    ctx_.tempo = std::clamp(value, kMinTempo, kMaxTempo);
    emit(EV_TEMPO, ctx_.tempo);
}

void Compiler::atCommand() {
    const int c = text_.get();
    switch (c) {
    case 'L': case 'l':
        record().defaultLength = ParseNumber(text_);
        return;
    case 'Q': case 'q':
        track().gateValue = ParseNumber(text_);
        track().gateMode = 1;
        return;
    case 'V': case 'v':
        emit(EV_FINE_VOLUME, ParseNumber(text_));
        return;
    case 'P': case 'p': {
        const int sign = text_.get();
        if (sign == '+' || sign == '-') {
            const int n = ParseNumber(text_);
            const int step = n == 0 ? 1 : n;
            if (sign == '+')
                emit(EV_PAN_RIGHT, step);
            else
                emit(EV_PAN_LEFT, -step);
            return;
        }
        text_.unget();
        emit(EV_PAN, std::min(ParseNumber(text_), 127));
        return;
    }
    case 'T': case 't': {
        const int n = ParseNumber(text_);
        // The tempo from a timer value n; 256 would divide by zero and sets
        // no tempo.
        if (n == 256) return;
        tempo(78125 / ((256 - n) * 16));
        return;
    }
    case 'K': case 'k': {
        const int sign = text_.get();
        if (sign != '-') text_.unget();
        const int n = ParseNumber(text_);
        emit(EV_DETUNE, sign == '-' ? -n : n);
        return;
    }
    case 'E': case 'e':
        emit(EV_EFFECT_PRESET, ParseNumber(text_));
        return;
    case 's':
        emit(EV_LFO_SPEED, ParseNumber(text_));
        return;
    case 'h': {
        const int delay = ParseNumber(text_);
        if (text_.get() == ',')
            ParseNumber(text_);
        else
            text_.unget();
        emit(EV_LFO_DELAY, delay);
        return;
    }
    case 'm':
        emit(EV_LFO_DEPTH, ParseNumber(text_));
        return;
    case 'R': case 'r': case 'F': case 'f':
        ParseNumber(text_);
        return;
    default:
        text_.unget();
        emit(EV_PROGRAM, ParseNumber(text_));
        return;
    }
}

void Compiler::velocityList() {
    const int c = text_.get();
    text_.unget();
    if (c < '0' || c > '9') {
        emit(EV_VELLIST_OFF);
        return;
    }
    int* list = record().velList;
    int count = 0;
    while (count < kVelListLength) {
        list[count++] = ParseOptionalNumber(text_);
        if (text_.get() != ',') {
            text_.unget();
            break;
        }
    }
    // A shorter list than the one before must not cycle through its leftovers.
    if (count < kVelListLength) list[count] = 0;
    emit(EV_VELLIST_ON, count);
}

void Compiler::command(int c) {
    TrackCompileState& t = track();
    if (IsNoteLetter(c)) {
        note(c);
        return;
    }
    switch (c) {
    case 'R': case 'r':
        rest();
        return;
    case '\'':
        chordQuote();
        return;
    case '&':
        tie();
        return;
    case '{':
        tupletOpen();
        return;
    case '}':
        ParseLengthSum(text_, record().defaultLength);
        return;
    case '<':
    case '>':
        shiftOctave(c == '<');
        return;
    case 'O': case 'o':
        t.octave = std::clamp(ParseNumber(text_), 0, 7);
        return;
    case 'L': case 'l':
        record().defaultLength = ParseLengthSum(text_, record().defaultLength);
        return;
    case 'Q': case 'q':
        t.gateValue = std::min(ParseNumber(text_), 8);
        t.gateMode = 0;
        return;
    case 'V': case 'v':
        emit(EV_VOLUME, ParseNumber(text_));
        return;
    case '~': case '_': {
        const int n = ParseNumber(text_);
        if (n != 0) t.volumeStep = n;
        emit(c == '~' ? EV_VOLUME_UP : EV_VOLUME_DOWN, t.volumeStep);
        return;
    }
    case 'P': case 'p': {
        static constexpr int kPans[3] = {0, 127, 64};  // left, right, centre
        emit(EV_PAN, kPans[std::clamp(ParseNumber(text_), 1, 3) - 1]);
        return;
    }
    case 'T': case 't': {
        const int sign = text_.get();
        if (sign != '+' && sign != '-') text_.unget();
        const int n = ParseNumber(text_);
        tempo(sign == '+' ? ctx_.tempo + n : sign == '-' ? ctx_.tempo - n : n);
        return;
    }
    case 'K': case 'k': {
        const int sign = text_.get();
        if (sign != '-') text_.unget();
        const int n = ParseNumber(text_);
        emit(EV_TRANSPOSE, sign == '-' ? -n : n);
        return;
    }
    case '@':
        atCommand();
        return;
    case 'S': case 's':
        ParseNumber(text_);
        if (text_.get() == ',')
            ParseNumber(text_);
        else
            text_.unget();
        return;
    case 'Z': case 'z':
        velocityList();
        return;
    case '|':
        if (text_.get() == ':') {
            const int count = ParseNumber(text_);
            t.repeatStart = t.writeIndex;
            emit(EV_REPEAT_START, std::max(count, 2));
        } else {
            text_.unget();
            emit(EV_REPEAT_BREAK);
        }
        return;
    case ':':
        if (text_.get() == '|')
            emit(EV_REPEAT_END, t.repeatStart - t.writeIndex);
        else
            text_.unget();
        return;
    case '[': {
        const int kind = text_.get();
        if (kind == 'd' || kind == 'l') {
            emit(kind == 'd' ? EV_LOOP_START : EV_LOOP_BACK);
            skipPast(']');
        }
        return;
    }
    case '/':
        skipPast('\n');
        return;
    case '(':
        parenthesis();
        return;
    case '.':
        ReadDirective(text_, ctx_, text_.get());
        return;
    default:
        return;
    }
}

void Compiler::finish() {
    // A chord still open at the end of the text ends there: its notes would
    // otherwise never be released.
    if (ctx_.chordOpen) {
        for (int i = 0; i < ctx_.chordNoteOffCount; ++i) {
            const SongEvent& off = ctx_.chordNoteOffs[i];
            emitAt(off.type, off.time, off.value);
        }
        ctx_.chordOpen = false;
    }
    undoUnjoinedTies();
    ExpandRepeats(ctx_.slotIndex);
    ctx_.slot->loaded = true;
}

void compileInto(const std::string& bytes, int slot, const std::string& songPath) {
    SongText text(bytes);
    CompileContext ctx;
    ctx.slot = &gSongSlots[slot];
    ctx.slotIndex = slot;
    ctx.songPath = songPath;
    for (int t = 12; t < kTrackCount; ++t) {
        ctx.tracks[t].octave = 0;
        ctx.tracks[t].gateValue = 0;
        ctx.tracks[t].volumeStep = 0;
    }
    ctx.commandBudget = static_cast<int>(std::min<size_t>(bytes.size(), 1u << 30));
    Compiler compiler(text, ctx);
    for (int c = text.get(); c != SongText::kEnd; c = text.get()) {
        compiler.command(c);
        if (ctx.readingEnded || --ctx.commandBudget <= 0) break;
    }
    compiler.finish();
}

}  // namespace

void CompileSong(const char* path, int slot) {
    if (slot < 0 || slot >= kSongSlotCount) return;
    ResetSongSlot(slot);
    std::string bytes;
    if (!kit::ReadFileBytes(path, bytes)) return;
    compileInto(bytes, slot, path);
}

void CompileSongText(const std::string& bytes, int slot, const std::string& songPath) {
    if (slot < 0 || slot >= kSongSlotCount) return;
    ResetSongSlot(slot);
    compileInto(bytes, slot, songPath);
}
