// A fresh game record on the fake kit for tests of the play logic, scenes and
// drawing: maps drawn as text, keys, scripted random numbers, and the sound
// effects and music the game asked for.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/record/game_record.h"
#include "game/record/song_id.h"
#include "game/record/sound_effect_list.h"
#include "platform/kit/dik_keys.h"

constexpr int KEY_LEFT = kit::DIK_LEFT;
constexpr int KEY_RIGHT = kit::DIK_RIGHT;
constexpr int KEY_JUMP = kit::DIK_Z;
constexpr int KEY_THROW = kit::DIK_X;

class PlayFixture : public ::testing::Test {
protected:
    PlayFixture();
    ~PlayFixture() override;

    GameRecord& game() { return *game_; }

    // Fills the 64 x 64 tiles of a stage with scenery (32), then draws rows
    // from the top-left corner, one character a tile:
    //   '.' 32 scenery   '#' 1 solid   'o' 0 void     '5' 5 solid
    //   'G' 14 goal      'g' 30 goal   '=' 16 one-way '~' 17 one-way
    void PaintMap(const std::vector<std::string>& rows, int stage = 0);
    void SetTile(int column, int row, int value, int stage = 0);

    // Exactly these keys are down from now on.
    void Press(const std::vector<int>& codes);

    // The kit's random numbers answer these values in order, then n for random(n).
    void ScriptRandom(const std::vector<int>& values);

    // Sound effects played and music calls ("play <slot>", "stop") since the
    // fixture was made or ClearRecords was last called.
    std::vector<int> SoundEffects() const;
    std::vector<std::string> MusicCalls() const;
    void ClearRecords();

    uint8_t keys_[256] = {};

private:
    std::unique_ptr<GameRecord> game_;
    size_t soundsSeen_ = 0;
};

// Music calls as the game made them, in order; cleared by PlayFixture.
std::vector<std::string>& RecordedMusic();
