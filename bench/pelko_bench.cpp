// The game as it runs, under SDL's dummy video and audio drivers with the
// real kit, music driver and generated data:
// - one frame of play: UpdateGame, DrawGame and the picture shown at scale 8
//   (and 1 for comparison; uploaded and stretched by the renderer, here SDL's
//   software one); its CPU time is the figure, the wall time is the 60 Hz
//   pacing;
// - start-up to the first frame shown: the window, the eight plug-in
//   instances, the music system, the nine songs, sound effects, pictures and
//   maps (then everything is shut down again);
// - how close 120 flips come to 2 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/drawing/draw_game.h"
#include "game/record/game_record.h"
#include "game/shell/screen_assets.h"
#include "game/record/sound_effect_list.h"
#include "game/shell/start_up.h"
#include "game/shell/update_game.h"
#include "game/record/window_menu.h"
#include "music/host/host_slots.h"
#include "platform/kit/picture.h"
#include "platform/kit/window.h"

namespace fs = std::filesystem;

namespace {

// The game runs from its folder, in a home of its own (the plug-in writes
// its bank file there).
void EnterGameFolder() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static const fs::path home = [] {
        std::string folder = (fs::temp_directory_path() / "pelko-bench-XXXXXX").string();
        if (!mkdtemp(folder.data())) std::abort();
        return fs::path(folder);
    }();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    fs::current_path(GAME_FOLDER);
}

// The play frame at the scale given as the argument.
void BM_PlayFrame(benchmark::State& state) {
    EnterGameFolder();
    kit::WindowSettings settings;
    settings.clientWidth = 256;
    settings.clientHeight = 296;
    if (kit::Init(settings) != 0) {
        state.SkipWithError("no window");
        return;
    }
    uint8_t keys[256] = {};
    gGame.keys = keys;
    LoadSoundEffectList("data/SELIST.wavlist");
    LoadScreenAssets(gGame);
    OnWindowMenu(ScaleCommand(int(state.range(0))));
    gGame.mode = MODE_NEW_GAME;
    for (auto _ : state) {
        kit::SetDrawTarget(gScreenGraph);
        kit::ClearDrawTarget();
        UpdateGame(gGame);
        DrawGame(gGame);
        kit::PresentScaled(gScreenGraph, gWindowScale);
    }
    state.SetItemsProcessed(state.iterations());
    kit::End();
}
BENCHMARK(BM_PlayFrame)->Arg(8)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

// 120 flips of the window under the dummy driver, where nothing waits for a
// display: the pacing alone keeps them at 60 a second, so this is 2 s.
void BM_120PacedFlips(benchmark::State& state) {
    EnterGameFolder();
    kit::WindowSettings settings;
    if (kit::Init(settings) != 0) {
        state.SkipWithError("no window");
        return;
    }
    const int screen = kit::MakeScreen(256, 256, false);
    for (auto _ : state)
        for (int i = 0; i < 120; ++i) kit::PresentScaled(screen, 1);
    kit::End();
}
BENCHMARK(BM_120PacedFlips)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartUpToFirstFrame(benchmark::State& state) {
    EnterGameFolder();
    uint8_t keys[256] = {};
    for (auto _ : state) {
        InitHostSlots();
        if (StartUp(keys) != 0) {
            state.SkipWithError("start-up failed");
            return;
        }
        kit::SetDrawTarget(gScreenGraph);
        kit::ClearDrawTarget();
        UpdateGame(gGame);
        DrawGame(gGame);
        kit::PresentScaled(gScreenGraph, gWindowScale);
        state.PauseTiming();
        ShutDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
