// The editor's cost on the host's user-interface thread: one idle call polls
// all 97 parameters and the next repaints the whole window, which happens on
// every idle while it is open; a control change redraws it at once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/vst_gui3.h"
#include "synth/plugin/quorbel_vst.h"

namespace {

VstIntPtr silentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

void BM_EditorIdle(benchmark::State& state) {
    auto plugin = std::make_unique<QuorbelVST>(silentHost);
    AEffect* fx = plugin->getAeffect();
    fx->dispatcher(fx, effEditOpen, 0, 0, nullptr, 0.0f);
    for (auto _ : state) fx->dispatcher(fx, effEditIdle, 0, 0, nullptr, 0.0f);
    fx->dispatcher(fx, effEditClose, 0, 0, nullptr, 0.0f);
}

void BM_EditorWholeDraw(benchmark::State& state) {
    auto plugin = std::make_unique<QuorbelVST>(silentHost);
    AEffect* fx = plugin->getAeffect();
    fx->dispatcher(fx, effEditOpen, 0, 0, nullptr, 0.0f);
    CFrame* frame = static_cast<VstGui3*>(plugin->getEditor())->getFrame();
    for (auto _ : state) frame->draw();
    fx->dispatcher(fx, effEditClose, 0, 0, nullptr, 0.0f);
}

BENCHMARK(BM_EditorIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorWholeDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

// The plug-in writes its bank into the documents folder: keep it in a
// temporary home.
int main(int argc, char** argv) {
    std::string home = (std::filesystem::temp_directory_path() / "quorbel-bench-XXXXXX").string();
    if (!mkdtemp(home.data())) return 2;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(home);
    return 0;
}
