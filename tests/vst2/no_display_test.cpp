// A host with no X display at all: the plug-in scans, plays and opens its
// editor without a window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "synth/params/param_index.h"
#include "tests/common/test_host.h"

namespace {

TEST(NoDisplay, ScanningPlayingAndTheEditorWorkWithoutAWindow) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    {
        PluginLibrary lib(QUORBEL_SO_PATH);
        ASSERT_TRUE(lib.loaded());
        AEffect* fx = lib.open();
        ASSERT_NE(fx, nullptr);
        auto dispatch = [&](VstInt32 op, VstIntPtr value = 0, void* ptr = nullptr) {
            return fx->dispatcher(fx, op, 0, value, ptr, 0.0f);
        };
        char name[64] = {};
        dispatch(effGetEffectName, 0, name);
        EXPECT_STREQ(name, "Quorbel");
        dispatch(effMainsChanged, 1);
        MidiBlock midi;
        midi.add(0, 0x90, 60, 100);
        dispatch(effProcessEvents, 0, midi.events());
        StereoBuffer in(512), out(512);
        fx->processReplacing(fx, in.data(), out.data(), 512);
        float peak = 0.0f;
        for (float s : out.left) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.0f);

        // A host hands its window's id; with no display the editor stays off screen.
        EXPECT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(uintptr_t(0x400001))), 1);
        dispatch(effEditIdle);
        fx->setParameter(fx, kOp1Detune2, 1.0f);
        dispatch(effEditIdle);
        dispatch(effEditClose);
        // The save command reports without a window.
        fx->setParameter(fx, kCmdSaveBank, 1.0f);
        dispatch(effMainsChanged, 0);
        closePlugin(fx);
    }
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
