// The VST 2 base as a host drives it: the editor opcodes reach the editor
// with the arguments a host may pass, well-formed or not.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/vst2/audio_effect.h"

namespace {

// Keeps every key event the editor receives, in order. It answers true for each one, and the test
// expects that to come back from the dispatcher as 1.
class KeyRecorder : public AEffEditor {
public:
    using AEffEditor::AEffEditor;
    bool onKeyDown(VstKeyCode& key) override {
        down.push_back(key);
        return true;
    }
    bool onKeyUp(VstKeyCode& key) override {
        up.push_back(key);
        return true;
    }
    std::vector<VstKeyCode> down, up;
};

class BareEffect : public AudioEffectX {
public:
    // The recorder is installed as the editor, so the effEditKey opcodes reach it.
    BareEffect() : AudioEffectX(nullptr, 1, 1) { setEditor(keys = new KeyRecorder(this)); }
    void processReplacing(float**, float**, VstInt32) override {}
    KeyRecorder* keys;
};

TEST(EditorKeys, ModifierIsTheHostsNumberOrNoneWhenItCannotBeOne) {
    struct Case {
        float opt;
        unsigned char modifier;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The host's float becomes the modifier when it lies in 0..255, truncated toward zero (255.5
    // gives 255). Values of 256 or more, negatives, huge values, NaN and the infinities give 0.
    const Case cases[] = {
        {0.0f, 0},   {3.0f, 3},     {255.0f, 255}, {255.5f, 255}, {256.0f, 0},  {300.0f, 0},
        {-1.0f, 0},  {-200.0f, 0},  {1e30f, 0},    {-1e30f, 0},   {nan, 0},     {inf, 0},
        {-inf, 0},
    };
    BareEffect fx;
    AEffect* e = fx.getAeffect();
    for (const Case& c : cases) {
        EXPECT_EQ(e->dispatcher(e, effEditKeyDown, 'a', 65, nullptr, c.opt), 1) << c.opt;
        // The value passed is 66 + 256 = 322, yet virt must be 66, so only the low byte of value
        // reaches the key.
        EXPECT_EQ(e->dispatcher(e, effEditKeyUp, 'b', 66 + 256, nullptr, c.opt), 1) << c.opt;
        ASSERT_FALSE(fx.keys->down.empty() || fx.keys->up.empty());
        const VstKeyCode down = fx.keys->down.back(), up = fx.keys->up.back();
        EXPECT_EQ(down.character, 'a');
        EXPECT_EQ(down.virt, 65);
        EXPECT_EQ(down.modifier, c.modifier) << c.opt;
        EXPECT_EQ(up.character, 'b');
        EXPECT_EQ(up.virt, 66);
        EXPECT_EQ(up.modifier, c.modifier) << c.opt;
    }
}

}  // namespace
