// Role: a stand-in for the kit in tests of the game, linked in place of the
// real kit. Pictures and drawing are the real ones (the same compositor and
// PNG reader, picture.h); the window, the menu, text, sound effects and the
// random source are fakes that record what the game asked of them and answer
// from a script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit::fake {

// One recorded call: its name, its int arguments, its text argument if any.
struct Call {
    std::string name;
    std::vector<int> args = {};
    std::string text = {};
    bool operator==(const Call&) const = default;
};

// Recorded, with their arguments:
//   Init, End, ProcessMessages, GetKeyStates,
//   SetClientSize(w, h), CheckMenuRadio(first, last, command), SetMenu(; title),
//   PresentScaled(handle, scale), SetDrawTarget(handle), ClearDrawTarget,
//   SetFont(size, thickness), DrawText(x, y, rgb; text),
//   LoadSoundEffect(maxCopies; path), SetSoundVolume(handle, volume), PlaySoundOnce(handle)
const std::vector<Call>& Calls();
// Adds a call of the test's own to the log.
void Record(const std::string& name, std::vector<int> args = {}, std::string text = {});
// The recorded calls of one name, in order.
std::vector<Call> CallsNamed(const std::string& name);
void ClearCalls();

// Forgets every call, picture, script and key, the menu and the client size;
// the blend factor goes back to off.
void Reset();

// Random(n) answers these values in order, then n for every later call.
void ScriptRandom(const std::vector<int>& values);

// Window script. Passes count calls of ProcessMessages from 1 after Reset.
// Init answers result.
void SetInitResult(int result);
// The key states GetKeyStates copies from now on.
void SetKeys(const std::vector<int>& downCodes);
// ProcessMessages answers -1 from pass on.
void QuitAtPass(int pass);
// During pass, ProcessMessages calls the menu callback with command.
void ChooseMenuAt(int pass, unsigned command);
// GetKeyStates fails from pass on (counted by ProcessMessages passes).
void FailKeyReadAtPass(int pass);

// Sound effects as the game played them: handle and the volume set for it
// last.
struct SoundPlay {
    int handle;
    int volume;
    bool operator==(const SoundPlay&) const = default;
};
std::vector<SoundPlay> SoundPlays();

// Every sound LoadSoundEffect loads gets handles from 1 up when its file exists.

}  // namespace kit::fake
