// A whole game played on the generated data through the replay harness: the
// real pictures and stage maps loaded from the game folder as the game loads
// them, the keys of each stage read from an input script.
//
// An input script is a text file of lines "<steps> <keys>": hold the keys
// (any of L, R, Z, X for left, right, jump, throw; "-" for none) for that many
// logic steps of two frames each. Lines starting with '#' are notes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/record/game_record.h"
#include "tests/game/play/replay.h"

using InputScript = std::vector<std::pair<int, std::string>>;

// Reads tests/game_data/scripts/stage<stage>.txt; an empty script when it is missing.
InputScript ReadStageScript(int stage);

// The key codes of a keys word ("LZ", "-").
std::vector<int> KeyCodes(const std::string& keys);

// Loads the pictures and stage maps from the generated game folder into game.
void LoadGeneratedData(GameRecord& game);

// Plays a script from the frame after the last one run: each step holds its
// keys for two frames.
void PlayScript(Replay& replay, const InputScript& script);

// Runs frame by frame until done() is true or `frames` more frames have run;
// true when done() became true.
template <typename Done>
bool RunUntil(Replay& replay, int frames, Done done) {
    for (int i = 0; i < frames && !done(); ++i) replay.RunTo(replay.frame() + 1);
    return done();
}
