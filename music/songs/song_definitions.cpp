// The readers of a song file's definitions and directives: voices, presets, the
// sample file, the title, track selection and the octave swap.
#include "music/songs/song_definitions.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "music/songs/mml_numbers.h"
#include "music/songs/sample_bank.h"
#include "music/songs/sample_list.h"

namespace {

constexpr size_t kLineBytes = 255;  // of a file name or title
constexpr int kOperatorFields = 11;
constexpr int kFirstOperatorParam = 11;

void skipPast(SongText& text, int terminator) {
    int c;
    do c = text.get();
    while (c != SongText::kEnd && c != terminator);
}

bool isBlank(int c) { return c == ' ' || c == '\t'; }

// The rest of the line, its line end read too: at most its first 255 bytes,
// cut at the first CR or LF.
std::string restOfLine(SongText& text) {
    std::string line;
    for (int c = text.get(); c != SongText::kEnd && c != '\n'; c = text.get())
        if (line.size() < kLineBytes) line.push_back(static_cast<char>(c));
    return line.substr(0, line.find('\r'));
}

// The song voice n, or a scratch voice that a definition of a number outside
// the table fills and nobody reads.
SongVoice& voiceFor(CompileContext& ctx, int n, SongVoice& scratch) {
    return n >= 0 && n < kSongVoiceCount ? ctx.slot->songVoices[n] : scratch;
}

// "(@" n, four operators of eleven values, algorithm, feedback and the third
// voice-wide value.
void voiceByOperators(SongText& text, CompileContext& ctx) {
    SongVoice scratch;
    SongVoice& voice = voiceFor(ctx, ParseListNumber(text), scratch);
    voice.defined = true;
    for (int i = kFirstOperatorParam; i < kFmVoiceParamCount; ++i) voice.params[i] = ParseListNumber(text);
    for (int i = 0; i < 3; ++i) voice.params[i] = ParseListNumber(text);
    skipPast(text, ')');
}

// "(V" n on its own line, then 8 x feedback + algorithm, then one line per
// operator: ten values and a dropped eleventh, the waveform becoming 0.
void voiceTable(SongText& text, CompileContext& ctx) {
    SongVoice scratch;
    SongVoice& voice = voiceFor(ctx, ParseListNumber(text), scratch);
    voice.defined = true;
    skipPast(text, '\n');
    const int combined = ParseListNumber(text);
    voice.params[0] = combined & 7;
    voice.params[1] = combined / 8;
    skipPast(text, '\n');
    for (int op = 0; op < 4; ++op) {
        const int first = kFirstOperatorParam + kOperatorFields * op;
        for (int i = 0; i < kOperatorFields - 1; ++i) voice.params[first + i] = ParseListNumber(text);
        ParseListNumber(text);
        voice.params[first + kOperatorFields - 1] = 0;
    }
    skipPast(text, ')');
}

// "(x" or "(:" n, type, value1 and value2 to value12.
void effectPreset(SongText& text, CompileContext& ctx) {
    const int n = ParseListNumber(text);
    EffectPreset preset;
    preset.type = ParseListNumber(text);
    preset.value1 = ParseListNumber(text);
    for (float& value : preset.values) value = static_cast<float>(ParseListNumber(text));
    skipPast(text, ')');
    if (n >= 0 && n < kEffectPresetCount) ctx.slot->effectPresets[n] = preset;
}

void sampleFile(SongText& text, CompileContext& ctx) {
    skipPast(text, '=');
    const std::string name = restOfLine(text);
    const size_t cut = ctx.songPath.find_last_of('/');
    const std::string folder = cut == std::string::npos ? std::string() : ctx.songPath.substr(0, cut + 1);
    LoadSampleList(name.c_str(), ctx.slotIndex, "", folder.c_str());
    LoadSampleBank(name.c_str(), ctx.slotIndex, "", folder.c_str());
}

void title(SongText& text, CompileContext& ctx) {
    for (;;) {
        const int c = text.get();
        if (c == SongText::kEnd || c == '\r') return;
        if (c == 't') break;
    }
    const std::string line = restOfLine(text);
    std::memcpy(ctx.slot->title, line.c_str(), line.size() + 1);
}

void trackSelection(SongText& text, CompileContext& ctx) {
    int c;
    do c = text.get();
    while (c != SongText::kEnd && !isBlank(c));
    bool used[kTrackCount] = {};
    for (int k = 0; k < kTrackCount; ++k) {
        used[std::clamp(ParseOptionalNumber(text) - 1, 0, kTrackCount - 1)] = true;
        if (text.get() != ',') break;
    }
    for (int t = 0; t < kTrackCount; ++t) ctx.slot->tracks[t].muted = !used[t];
    ctx.readingEnded = true;
}

void octaveSwap(SongText& text, CompileContext& ctx) {
    int c;
    do c = text.get();
    while (c != SongText::kEnd && !isBlank(c));
    c = text.get();
    ctx.octaveSwap = c == 'R' || c == 'r';
    skipPast(text, '\n');
}

}  // namespace

bool IsDefinitionSelector(int byte) {
    return byte == '@' || byte == 'V' || byte == 'v' || byte == 'x' || byte == ':';
}

void ReadDefinition(SongText& text, CompileContext& ctx, int selector) {
    if (selector == '@')
        voiceByOperators(text, ctx);
    else if (selector == 'V' || selector == 'v')
        voiceTable(text, ctx);
    else
        effectPreset(text, ctx);
}

void ReadDirective(SongText& text, CompileContext& ctx, int selector) {
    switch (selector) {
    case 'A': case 'a':
        sampleFile(text, ctx);
        return;
    case 'c':
        title(text, ctx);
        return;
    case 's':
        trackSelection(text, ctx);
        return;
    case 'O': case 'o':
        octaveSwap(text, ctx);
        return;
    default:
        return;
    }
}
