// The fake kit: the recorded calls, scripted keys, random numbers and window, and
// the kit's entries over them.
#include "platform/kit/fake/fake_kit.h"

#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <sys/stat.h>

#include "platform/kit/menu_bar.h"
#include "platform/kit/picture.h"
#include "platform/kit/random.h"
#include "platform/kit/resolve_path.h"
#include "platform/kit/sound/sound_effect.h"
#include "platform/kit/text.h"
#include "platform/kit/window.h"

namespace kit::fake {
namespace {

// All of the fake's script and log sit in one instance, so Reset can put everything back with a
// single assignment.
struct FakeState {
    std::vector<Call> calls;
    std::deque<int> random;
    int initResult = 0;
    uint8_t keys[256] = {};
    int pass = 0;          // ProcessMessages calls so far
    int quitAt = 0;        // 0: never
    int keyFailAt = 0;     // 0: never
    // Several commands may share a pass; equal_range returns them in the order they were added.
    std::multimap<int, unsigned> menuChoices;  // pass -> command
    MenuCallback menuCallback = nullptr;
    std::vector<int> menuCommands;
    std::set<int> marked;
    int clientWidth = 0, clientHeight = 0;
    int nextSound = 1;
    std::map<int, int> soundVolume;
    std::vector<SoundPlay> plays;
};

FakeState gFake;

}  // namespace

void Record(const std::string& name, std::vector<int> args, std::string text) {
    gFake.calls.push_back(Call{name, std::move(args), std::move(text)});
}

const std::vector<Call>& Calls() { return gFake.calls; }

std::vector<Call> CallsNamed(const std::string& name) {
    std::vector<Call> out;
    for (const Call& call : gFake.calls)
        if (call.name == name) out.push_back(call);
    return out;
}

void ClearCalls() { gFake.calls.clear(); }

// Replaces the whole state, then empties the picture store and resets the blend factor, which are
// kept outside FakeState.
void Reset() {
    gFake = FakeState();
    DeleteAllPictures();
    SetBlendAlpha(kBlendOff);
}

void ScriptRandom(const std::vector<int>& values) { gFake.random.assign(values.begin(), values.end()); }

void SetInitResult(int result) { gFake.initResult = result; }

// Codes outside 0..255 are dropped instead of written past the array; every key not listed is
// released.
void SetKeys(const std::vector<int>& downCodes) {
    std::memset(gFake.keys, 0, sizeof gFake.keys);
    for (int code : downCodes)
        if (code >= 0 && code < 256) gFake.keys[code] = 1;
}

void QuitAtPass(int pass) { gFake.quitAt = pass; }

void ChooseMenuAt(int pass, unsigned command) { gFake.menuChoices.emplace(pass, command); }

void FailKeyReadAtPass(int pass) { gFake.keyFailAt = pass; }

std::vector<SoundPlay> SoundPlays() { return gFake.plays; }

}  // namespace kit::fake

namespace kit {

using fake::gFake;
using fake::Record;

int Init(const WindowSettings& settings) {
    Record("Init", {settings.clientWidth, settings.clientHeight}, settings.title);
    gFake.clientWidth = settings.clientWidth;
    gFake.clientHeight = settings.clientHeight;
    return gFake.initResult;
}

void End() { Record("End"); }

int ProcessMessages() {
    // The count goes up first, so the first call is pass 1 and anything scripted for pass 1
    // happens on it.
    const int pass = ++gFake.pass;
    Record("ProcessMessages");
    auto [first, last] = gFake.menuChoices.equal_range(pass);
    // A choice made for a pass when no callback is attached is lost, because that pass never comes
    // again.
    for (auto it = first; it != last; ++it)
        if (gFake.menuCallback) gFake.menuCallback(it->second);
    // With quitAt 3, passes 1 and 2 answer 0 and every pass from 3 on answers -1.
    return gFake.quitAt != 0 && pass >= gFake.quitAt ? -1 : 0;
}

int GetKeyStates(uint8_t keys[256]) {
    Record("GetKeyStates");
    // Failure follows the ProcessMessages count, not the number of key reads, and leaves keys
    // unwritten.
    if (gFake.keyFailAt != 0 && gFake.pass >= gFake.keyFailAt) return -1;
    std::memcpy(keys, gFake.keys, 256);
    return 0;
}

void SetClientSize(int width, int height) {
    Record("SetClientSize", {width, height});
    gFake.clientWidth = width;
    gFake.clientHeight = height;
}

void ClientSize(int& width, int& height) {
    width = gFake.clientWidth;
    height = gFake.clientHeight;
}

void PresentScaled(int handle, int scale) { Record("PresentScaled", {handle, scale}); }

void SetMenu(const std::string& title, const std::vector<MenuItem>& items, MenuCallback callback) {
    Record("SetMenu", {}, title);
    // A new menu forgets the old commands and every mark.
    gFake.menuCallback = callback;
    gFake.menuCommands.clear();
    for (const MenuItem& item : items) gFake.menuCommands.push_back(item.command);
    gFake.marked.clear();
}

void CheckMenuRadio(int first, int last, int command) {
    Record("CheckMenuRadio", {first, last, command});
    // Only commands of the attached menu lose their mark. command itself is marked even when no
    // item carries it, and CheckedMenuItem then never reports it.
    for (int c : gFake.menuCommands)
        if (c >= first && c <= last) gFake.marked.erase(c);
    gFake.marked.insert(command);
}

int CheckedMenuItem(int first, int last) {
    // Menu order decides: the first attached command in range that is marked is returned.
    for (int c : gFake.menuCommands)
        if (c >= first && c <= last && gFake.marked.count(c)) return c;
    return 0;
}

void SetFont(int size, int thickness) { Record("SetFont", {size, thickness}); }

void DrawText(int x, int y, const std::string& text, uint32_t rgb) {
    Record("DrawText", {x, y, int(rgb)}, text);
}

// Callers get an empty font name and no glyph masks.
std::string FindJapaneseFont() { return {}; }

const GlyphMask* RenderGlyphMask(const std::string&, int) { return nullptr; }

void ReleaseFont() {}

int Random(int n) {
    // Once the script runs out, every call answers n itself.
    if (gFake.random.empty()) return n;
    const int value = gFake.random.front();
    gFake.random.pop_front();
    return value;
}

int LoadSoundEffect(const std::string& path, int maxCopies) {
    // The call is logged before the file check, so a failed load also shows in the log.
    Record("LoadSoundEffect", {maxCopies}, path);
    struct stat st;
    // Handles count up from 1 only for paths that resolve to regular files. A missing file answers
    // -1 and uses up no handle.
    if (::stat(ResolvePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return gFake.nextSound++;
}

void SetSoundVolume(int handle, int volume) {
    Record("SetSoundVolume", {handle, volume});
    gFake.soundVolume[handle] = volume;
}

void PlaySoundOnce(int handle) {
    Record("PlaySoundOnce", {handle});
    auto it = gFake.soundVolume.find(handle);
    // A sound whose volume was never set is logged as played at 255.
    gFake.plays.push_back(fake::SoundPlay{handle, it == gFake.soundVolume.end() ? 255 : it->second});
}

void ReleaseSoundEffects() { Record("ReleaseSoundEffects"); }

}  // namespace kit
