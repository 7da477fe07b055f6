// The replay harness: a script's keys frame by frame through UpdateGame and
// DrawGame.
#include "tests/game/play/replay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "game/drawing/draw_game.h"
#include "game/record/sound_effect_list.h"
#include "game/shell/update_game.h"
#include "platform/kit/fake/fake_kit.h"
#include "platform/kit/picture.h"
#include "tests/game/play/play_fixture.h"

// screen_ is an off-screen square picture of SCREEN_SIZE. Pointing game.keys at keys lets RunTo
// drive the game's input.
Replay::Replay(GameRecord& game, uint8_t* keys)
    : game_(game), keys_(keys), screen_(kit::MakeScreen(SCREEN_SIZE, SCREEN_SIZE, false)) {
    game_.keys = keys_;
}

// Codes are appended, so overlapping holds combine. The held frames are from through from + frames
// - 1: Hold(300, 1, ...) covers frame 300 only.
void Replay::Hold(int from, int frames, const std::vector<int>& codes) {
    for (int f = from; f < from + frames; ++f) held_[f].insert(held_[f].end(), codes.begin(), codes.end());
}

// operator[] inserts a default picture as a marker. RunTo replaces it once that frame is drawn,
// which is why a frame already run cannot be kept.
void Replay::Keep(int frame) {
    if (frame <= frame_) ADD_FAILURE() << "frame " << frame << " has been drawn already";
    kept_[frame];
}

void Replay::Note(const std::string& what) { log_.push_back(std::to_string(frame_) + " " + what); }

// Mode, sceneStep and stage are read before UpdateGame so that changes can be logged. Kit calls
// and music calls are cleared first, so only this frame's calls are read.
void Replay::RunTo(int last) {
    while (frame_ < last) {
        ++frame_;
        std::memset(keys_, 0, 256);
        if (auto it = held_.find(frame_); it != held_.end())
            for (int code : it->second) keys_[code] = 1;

        const int mode = game_.mode, step = game_.sceneStep, stage = game_.stage;
        kit::fake::ClearCalls();
        RecordedMusic().clear();
        kit::SetDrawTarget(screen_);
        kit::ClearDrawTarget();
        UpdateGame(game_);
        DrawGame(game_);

        for (const std::string& call : RecordedMusic()) Note(call);
        const std::vector<kit::fake::SoundPlay> plays = kit::fake::SoundPlays();
        // soundsSeen_ carries over between frames, so each play is noted once. A handle that
        // matches no effect below gSeCount is not logged.
        for (; soundsSeen_ < plays.size(); ++soundsSeen_) {
            for (int n = 0; n < gSeCount; ++n)
                if (gSeHandles[n] == plays[soundsSeen_].handle) Note("sound " + std::to_string(n));
        }
        std::vector<std::string> texts;
        for (const kit::fake::Call& call : kit::fake::CallsNamed("DrawText")) {
            char head[32];
            std::snprintf(head, sizeof head, "text %d,%d %06x ", call.args[0], call.args[1],
                          unsigned(call.args[2]));
            texts.push_back(head + call.text);
        }
        // Texts are noted only when the frame's whole list differs from the last frame's, so a
        // text that stays on screen is logged once.
        if (texts != lastTexts_)
            for (const std::string& text : texts) Note(text);
        lastTexts_ = texts;
        if (game_.mode != mode) Note("mode " + std::to_string(game_.mode));
        if (game_.sceneStep != step) Note("step " + std::to_string(game_.sceneStep));
        if (game_.stage != stage) Note("stage " + std::to_string(game_.stage));

        if (auto it = kept_.find(frame_); it != kept_.end()) it->second = screen();
    }
}

std::vector<std::string> Replay::LogOf(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& entry : log_) {
        // The leading "<frame> " is cut off. rfind at position 0 tests for a prefix, and the
        // trailing space stops "mode" from matching a longer word.
        const std::string what = entry.substr(entry.find(' ') + 1);
        if (what.rfind(kind + " ", 0) == 0 || (kind == "play" && what == "stop")) out.push_back(entry);
    }
    return out;
}

const kit::Picture& Replay::screen() const { return *kit::FindPicture(screen_); }

const kit::Picture& Replay::Kept(int frame) const {
    auto it = kept_.find(frame);
    // A frame still to come holds only the placeholder picture set by Keep, so it counts as not
    // kept.
    if (it == kept_.end() || frame > frame_) {
        ADD_FAILURE() << "frame " << frame << " was not kept";
        return screen();
    }
    return it->second;
}
