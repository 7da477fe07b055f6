// The real plug-in with its editor opened headless (no parent window), the
// host calls it makes recorded, and the text its views draw read back.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "editor/vst_gui3.h"
#include "platform/gui/c_bitmap.h"
#include "platform/gui/c_draw_context.h"
#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"
#include "tests/common/test_host.h"
#include "tests/synth/bank_fixture.h"

// One report to the host: begin-edit (43), automate (0) or end-edit (44).
struct EditCall {
    VstInt32 opcode;
    VstInt32 index;
    float value;
    bool operator==(const EditCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const EditCall& c) {
    return os << "{" << c.opcode << ", " << c.index << ", " << c.value << "}";
}

inline EditCall begin(int tag) { return {audioMasterBeginEdit, tag, 0.0f}; }
inline EditCall automate(int tag, float v) { return {audioMasterAutomate, tag, v}; }
inline EditCall end(int tag) { return {audioMasterEndEdit, tag, 0.0f}; }

inline std::vector<EditCall> editCalls() {
    std::vector<EditCall> out;
    for (const HostCall& c : HostRecorder::calls()) {
        if (c.opcode == audioMasterBeginEdit || c.opcode == audioMasterEndEdit)
            out.push_back({c.opcode, c.index, 0.0f});
        if (c.opcode == audioMasterAutomate) out.push_back({c.opcode, c.index, c.opt});
    }
    return out;
}

// A drawing surface that notes every glyph the text views draw (blits from
// the 128 x 128 glyph sheet) by the character code of its cell.
class GlyphRecorder : public CDrawContext {
public:
    GlyphRecorder() : CDrawContext(472, 469) {}

    void drawBitmap(const CBitmap& bitmap, const CRect& dest, CPoint src) override {
        if (bitmap.getWidth() == 128 && bitmap.getHeight() == 128) {
            const int code = (src.y - 8) / 8 * 16 + src.x / 8;
            glyphs[{dest.top, dest.left}] = char(code);
        }
        CDrawContext::drawBitmap(bitmap, dest, src);
    }

    // n cells from (x, y), a blank where no glyph was drawn.
    std::string cells(int x, int y, int n) const {
        std::string s;
        for (int i = 0; i < n; ++i) {
            auto it = glyphs.find({y, x + 8 * i});
            s += it == glyphs.end() ? ' ' : it->second;
        }
        return s;
    }
    // The glyphs drawn from (x, y) on, up to the first cell without one.
    std::string run(int x, int y) const {
        std::string s;
        for (auto it = glyphs.find({y, x}); it != glyphs.end() && it->first == std::pair{y, x}; x += 8) {
            s += it->second;
            it = glyphs.find({y, x + 8});
        }
        return s;
    }
    bool any(int x, int y) const { return glyphs.count({y, x}) != 0; }

    std::map<std::pair<int, int>, char> glyphs;  // by (top, left)
};

class EditorTest : public BankTest {
protected:
    void SetUp() override {
        BankTest::SetUp();
        plugin = new QuorbelVST(HostRecorder::callback);
        fx = plugin->getAeffect();
    }
    void TearDown() override {
        dispatch(effClose);
        BankTest::TearDown();
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr) {
        return fx->dispatcher(fx, opcode, index, value, ptr, 0.0f);
    }
    void openEditor() {
        ASSERT_EQ(dispatch(effEditOpen), 1);
        frame = static_cast<VstGui3*>(plugin->getEditor())->getFrame();
        ASSERT_NE(frame, nullptr);
        HostRecorder::reset();
    }
    void idle() { dispatch(effEditIdle); }
    void hostSets(int index, float v) { fx->setParameter(fx, index, v); }
    float read(int index) { return fx->getParameter(fx, index); }

    void click(CPoint at) {
        frame->onMouseDown(at);
        frame->onMouseUp(at);
    }
    // Press at from, move by dy in steps of step pixels, release.
    void drag(CPoint from, int dy, int step = 10) {
        frame->onMouseDown(from);
        const int n = std::abs(dy) / step;
        for (int i = 1; i <= n; ++i) frame->onMouseMoved({from.x, from.y + (dy > 0 ? i : -i) * step});
        frame->onMouseUp({from.x, from.y + dy});
    }
    GlyphRecorder text() {
        GlyphRecorder r;
        frame->draw(&r);
        return r;
    }

    QuorbelVST* plugin = nullptr;
    AEffect* fx = nullptr;
    CFrame* frame = nullptr;
};
