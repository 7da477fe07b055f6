// The game fixture: frames stepped as the main loop steps them, with their music
// calls and sound effects.
#include "tests/game/shell/game_fixture.h"

#include <cstring>

#include "game/drawing/draw_game.h"
#include "game/record/sound_effect_list.h"
#include "game/shell/update_game.h"
#include "music/playing/sequencer.h"
#include "platform/kit/fake/fake_kit.h"

namespace {

// Kit sound handle of sound effect n in these tests.
constexpr int kSoundHandleBase = 100;

}  // namespace

// The frame stamp for recorded music calls; Frame raises it before UpdateGame runs, so calls made
// in the first Frame after construction carry frame 1.
int gMusicFrame = 0;

// A function-local static, so the log exists on first use from any caller; every fixture shares
// it, and the constructor clears it.
std::vector<MusicCall>& RecordedMusic() {
    static std::vector<MusicCall> calls;
    return calls;
}

// Never fails: it records "play <slot>" at the current frame and returns 0.
int PlaySong(int slot) {
    RecordedMusic().push_back({gMusicFrame, "play " + std::to_string(slot)});
    return 0;
}

void StopAllMusic() { RecordedMusic().push_back({gMusicFrame, "stop"}); }

// The kit fake is reset before InitGameRecord, and the record's keys point at keys_ so that
// Frame's writes reach the game; gLogicPhase starts at 0.
GameFixture::GameFixture() : game_(std::make_unique<GameRecord>()) {
    kit::fake::Reset();
    InitGameRecord(*game_);
    game_->keys = keys_;
    gLogicPhase = 0;
    gMusicFrame = 0;
    RecordedMusic().clear();
    // Sound effect n gets handle 100 + n (effect 3 gets 103), so Frame can turn a played handle
    // back into its effect id by subtracting the base.
    for (int n = 0; n < SE_MAX; ++n) {
        gSeHandles[n] = kSoundHandleBase + n;
        gSeVolumes[n] = 256;
    }
    gSeCount = SE_PLAYER_HIT + 1;
}

GameFixture::~GameFixture() {
    kit::fake::Reset();
    gSeCount = 0;
}

// All 256 key slots are cleared before the given codes are set, so keys never carry over between
// frames; each code must be below 256.
void GameFixture::Frame(const std::vector<int>& keys) {
    std::memset(keys_, 0, sizeof keys_);
    for (int code : keys) keys_[code] = 1;
    ++gMusicFrame;
    UpdateGame(*game_);
    DrawGame(*game_);
    // The fake's play log is cumulative; playsSeen_ marks the first entry not yet copied, so each
    // play is stamped once, with the frame it happened in.
    const std::vector<kit::fake::SoundPlay> plays = kit::fake::SoundPlays();
    for (; playsSeen_ < plays.size(); ++playsSeen_)
        plays_.push_back({gMusicFrame, plays[playsSeen_].handle - kSoundHandleBase});
}

std::vector<GameFixture::SoundEffectPlay> GameFixture::SoundEffects() const { return plays_; }

// Sets every tile of every stage to 32.
void GameFixture::FillMapsWithScenery() {
    for (auto& stage : game_->maps)
        for (auto& column : stage)
            for (uint8_t& tile : column) tile = 32;
}
