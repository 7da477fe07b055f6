// The replay harness: runs the game as the main loop does, on the fake kit,
// from a script of key presses by frame. Each frame the script's keys are
// set, the off-screen picture is made the draw target and cleared, and
// UpdateGame and DrawGame run. The harness notes by frame what changed in the
// record and what the game asked of the kit and the music driver, and keeps
// the frames it is asked to keep.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/record/game_record.h"
#include "platform/kit/compositor.h"

class Replay {
public:
    // keys is the array game.keys points to; random numbers come from the
    // fake kit's script.
    Replay(GameRecord& game, uint8_t* keys);

    // Holds codes down from frame `from` for `frames` frames (frames count
    // from 1).
    void Hold(int from, int frames, const std::vector<int>& codes);
    // Keeps the picture drawn at frame, one still to come.
    void Keep(int frame);

    // Runs the frames after the last one run, up to and including last.
    void RunTo(int last);
    int frame() const { return frame_; }

    // What happened, one entry each, "<frame> <what>", in order:
    //   mode <m>, step <s>, stage <s>: the record's mode, sceneStep and stage
    //     after a frame, when they changed;
    //   play <slot>, stop: music calls; sound <id>: sound effects played;
    //   text <x>,<y> <rrggbb> <text>: texts drawn, noted when the frame's
    //     texts differ from the frame before.
    const std::vector<std::string>& log() const { return log_; }
    // The entries of one kind ("mode", "play", ...); "play" also takes "stop".
    std::vector<std::string> LogOf(const std::string& kind) const;

    // The last frame drawn, and a kept one (a test failure, and the last
    // frame, for a frame not kept).
    const kit::Picture& screen() const;
    const kit::Picture& Kept(int frame) const;

private:
    void Note(const std::string& what);

    GameRecord& game_;
    uint8_t* keys_;
    int screen_;
    int frame_ = 0;
    std::map<int, std::vector<int>> held_;
    std::map<int, kit::Picture> kept_;
    std::vector<std::string> log_;
    std::vector<std::string> lastTexts_;
    size_t soundsSeen_ = 0;
};
