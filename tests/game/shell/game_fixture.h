// A fresh game record on the fake kit, stepped frame by frame as the main
// loop steps it, with the music calls and sound effects of each frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/record/game_record.h"

// One music call: the frame it was made in (counted by GameFixture) and
// "play <slot>" or "stop".
struct MusicCall {
    int frame;
    std::string call;
    bool operator==(const MusicCall&) const = default;
};
std::vector<MusicCall>& RecordedMusic();
// The frame music calls are stamped with.
extern int gMusicFrame;

class GameFixture : public ::testing::Test {
protected:
    GameFixture();
    ~GameFixture() override;

    GameRecord& game() { return *game_; }

    // One frame: exactly these keys down, then UpdateGame and DrawGame.
    void Frame(const std::vector<int>& keys = {});
    int frame() const { return gMusicFrame; }

    // Sound effects played so far, as (frame, sound effect id).
    struct SoundEffectPlay {
        int frame;
        int id;
        bool operator==(const SoundEffectPlay&) const = default;
    };
    std::vector<SoundEffectPlay> SoundEffects() const;

    // Every tile of every stage scenery (32), so that nothing moves by surprise.
    void FillMapsWithScenery();

    uint8_t keys_[256] = {};

private:
    std::unique_ptr<GameRecord> game_;
    std::vector<SoundEffectPlay> plays_;
    size_t playsSeen_ = 0;
};
