// The play fixture: a fresh record, maps from text, keys and random numbers.
#include "tests/game/play/play_fixture.h"

#include <cstring>

#include "platform/kit/fake/fake_kit.h"

namespace {

// Kit sound handle of sound effect n in these tests.
constexpr int kSoundHandleBase = 100;

}  // namespace

PlayFixture::PlayFixture() : game_(std::make_unique<GameRecord>()) {
    kit::fake::Reset();
    InitGameRecord(*game_);
    game_->keys = keys_;
    gLogicPhase = 0;
    for (int n = 0; n < SE_MAX; ++n) {
        gSeHandles[n] = kSoundHandleBase + n;
        gSeVolumes[n] = 256;
    }
    gSeCount = SE_PLAYER_HIT + 1;
    RecordedMusic().clear();
    for (int stage = 0; stage < STAGE_COUNT; ++stage) PaintMap({}, stage);
    // The placement lists as the stage maps' loading copies them.
    for (int s = 0; s < STAGE_COUNT; ++s)
        for (int k = 0; k < game_->enemyCount[s]; ++k)
            for (int f = 0; f < kPlacementFields; ++f) game_->enemyTable[s][k][f] = game_->enemyPlacements[s][k][f];
}

PlayFixture::~PlayFixture() { kit::fake::Reset(); }

// Every tile is first set to 32, so missing rows, short rows and any character not listed below
// (such as '.') leave scenery. The map is indexed as maps[stage][column][row].
void PlayFixture::PaintMap(const std::vector<std::string>& rows, int stage) {
    for (int column = 0; column < kMapTiles; ++column)
        for (int row = 0; row < kMapTiles; ++row) game_->maps[stage][column][row] = 32;
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < rows[row].size(); ++column) {
            int value = 32;
            switch (rows[row][column]) {
            case '#': value = 1; break;
            case 'o': value = 0; break;
            case '5': value = 5; break;
            case 'G': value = 14; break;
            case 'g': value = 30; break;
            case '=': value = 16; break;
            case '~': value = 17; break;
            default: break;
            }
            SetTile(int(column), int(row), value, stage);
        }
    }
}

void PlayFixture::SetTile(int column, int row, int value, int stage) {
    // ASSERT_TRUE returns from this void method on failure, so a row longer than kMapTiles is
    // reported and that tile is not written.
    ASSERT_TRUE(column >= 0 && column < kMapTiles && row >= 0 && row < kMapTiles);
    game_->maps[stage][column][row] = uint8_t(value);
}

void PlayFixture::Press(const std::vector<int>& codes) {
    // All keys are cleared first, so keys from an earlier Press do not stay down. Each code must
    // be below 256.
    std::memset(keys_, 0, sizeof keys_);
    for (int code : codes) keys_[code] = 1;
}

void PlayFixture::ScriptRandom(const std::vector<int>& values) { kit::fake::ScriptRandom(values); }

std::vector<int> PlayFixture::SoundEffects() const {
    const std::vector<kit::fake::SoundPlay> plays = kit::fake::SoundPlays();
    std::vector<int> ids;
    // Effect ids come back by undoing the handle offset set in the constructor: handle 103 gives
    // effect 3. Plays before soundsSeen_ are skipped.
    for (size_t i = soundsSeen_; i < plays.size(); ++i) ids.push_back(plays[i].handle - kSoundHandleBase);
    return ids;
}

std::vector<std::string> PlayFixture::MusicCalls() const { return RecordedMusic(); }

void PlayFixture::ClearRecords() {
    // The fake kit's list of plays is left intact; only its current length is remembered, so later
    // calls to SoundEffects report just the newer plays.
    soundsSeen_ = kit::fake::SoundPlays().size();
    RecordedMusic().clear();
}
