// The two text views: labels, program name, values and type names, where
// they stand and how the numbers are formed.
#include <cmath>
#include <limits>

#include "editor/glyph_text.h"
#include "tests/editor/editor_fixture.h"

namespace {

using TextViews = EditorTest;

// Each label is read over one cell more than its length, so the cell after it must be empty, and
// the cell 8 pixels to its left must be empty too, which fixes both ends. Leading blanks make
// those cells part of the check. The two labels on row 222 start at x 20 and x 16; the recorder
// keys glyphs by exact position, so the blanks of one never see the glyphs of the other, which lie
// 4 pixels off.
TEST_F(TextViews, LabelsStandWhereTheyName) {
    openEditor();
    const GlyphRecorder t = text();
    struct Label {
        int x, y;
        std::string text;
    };
    const Label labels[] = {
        {12, 12, "Quorbel v4.3 64bit"},
        {20, 46, "AR  DR  SR  RR  SL  TL  KS  ML  D1  D2  WF  AL  FB  MX"},
        {20, 124, std::string(44, ' ') + "OS  PB"},
        {20, 222, std::string(24, ' ') + "AR  DR  SR  RR  SL"},
        {16, 222, "FT1 FRQ RES  Q  GAN AMT"},
        {16, 276, "FT2 FRQ RES  Q  GAN     LFO TYP DPT RAT"},
        {16, 330, "CHO DPT RAT FBK LVL SPR     DLY TIM FBK TON LVL SPR"},
        {16, 384, "LFO TYP DLY DPT RAT"},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.text);
        EXPECT_EQ(t.cells(l.x, l.y, int(l.text.size()) + 1), l.text + " ");
        EXPECT_FALSE(t.any(l.x - 8, l.y));
    }
    // The row at y 124 starts with 44 blanks, so its first glyph is at 20 + 44 × 8 = 372, and "PB"
    // at 20 + 48 × 8 = 404. run stops at the first empty cell, so each must be exactly two
    // characters long.
    EXPECT_EQ(t.run(372, 124), "OS");
    EXPECT_EQ(t.run(404, 124), "PB");
}

// All values are set by the host before the editor opens, and the drawing is read after one idle.
// A value is centred on its control's left edge plus 12, less 4 pixels per character: "127" at 176
// + 12 − 12 = 176, "0" at 16 + 12 − 4 = 24, "LPS2" at 16 + 12 − 16 = 12.
TEST_F(TextViews, ValuesStandCentredUnderTheirControls) {
    hostSets(kOp1TotalLevel, 1.0f);       // TL 127
    hostSets(kOp1AttackRate, 0.0f);       // AR 0
    hostSets(kGlobalFilterType, 0.125f);  // LPS2
    hostSets(kChorusType, 0.5f);          // chorus mono
    hostSets(kOscKeySync, 0.0f);          // key sync off
    hostSets(kDelayType, 0.5f);           // delay mono, so that it holds a time
    hostSets(kDelayTime, 1.0f);           // delay time 999
    hostSets(kVibratoType, 2.0f / 3.0f);  // vibrato SAW
    hostSets(kLfo2Type, 0.0f);            // LF2 TRI
    hostSets(kLfo2Switch, 1.0f);
    hostSets(kVibratoSwitch, 0.0f);
    hostSets(kNoiseSwitch, 0.0f);
    hostSets(kPolyphony, 1.0f);
    openEditor();
    idle();
    const GlyphRecorder t = text();
    struct Shown {
        const char* what;
        int x, y;
        const char* text;
    };
    // The last three entries are never set here, so they show what the loaded bank holds for its
    // first program.
    const Shown shown[] = {
        {"three characters start at the knob's left edge", 176, 82, "127"},
        {"one character starts 8 pixels in", 16 + 8, 82, "0"},
        {"four start 4 pixels left of the button", 12, 311, "LPS2"},
        {"chorus between off and stereo", 12, 365, "MONO"},
        {"key sync off", 368, 162, "off"},
        {"delay time", 272, 366, "999"},
        {"vibrato type", 48, 420, "SAW"},
        {"second LFO type", 240, 312, "TRI"},
        {"second LFO on", 212, 311, "ON"},
        {"vibrato off", 16, 419, "OFF"},
        {"noise off", 368, 202, "Nof"},
        {"polyphony", 440, 82, "8"},
        {"algorithm of the first program", 376, 82, "6"},
        {"its feedback", 408, 82, "7"},
        {"its first waveform", 336, 82, "sin"},
    };
    // run must equal the text exactly, so no glyph may follow it, and no glyph may stand just left
    // of it.
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(t.run(s.x, s.y), s.text);
        EXPECT_FALSE(t.any(s.x - 8, s.y));
    }
}

// The nine filter types are set as type / 8, from 0 to 1. Names are centred on x 28: "OFF" at 16,
// "LPS2" at 12. The delay type uses the same rule around x 252: "OFF" at 240, "MONO" at 236.
TEST_F(TextViews, TheTypeNamesFollowTheirStates) {
    openEditor();
    const char* filters[] = {"OFF", "LPS2", "LPS4", "HPSS", "BPSS", "NTCH", "LSLF", "HSLF", "PEEK"};
    for (int type = 0; type <= 8; ++type) {
        hostSets(kVoiceFilterType, type / 8.0f);
        idle();
        const std::string name = filters[type];
        EXPECT_EQ(text().run(16 + 12 - 4 * int(name.size()), 257), name);
    }
    struct Effect {
        float state;
        const char* text;
    };
    for (const Effect& e : {Effect{0.0f, "OFF"}, Effect{0.5f, "MONO"}, Effect{1.0f, "STRO"}}) {
        hostSets(kDelayType, e.state);
        idle();
        EXPECT_EQ(text().run(240 + 12 - 4 * int(std::strlen(e.text)), 365), e.text);
    }
    hostSets(kNoiseSwitch, 1.0f);
    idle();
    EXPECT_EQ(text().run(368, 202), "Non");
}

// Each of the 100 steps is set as n / 99, and its number is centred on x 284: "5" at 280, "42" at
// 276. ASSERT stops at the first wrong step rather than reporting the rest.
TEST_F(TextViews, DetuneOneShowsEveryStepAsItself) {
    openEditor();
    const int dt1 = kOp1Detune1;  // at x 272
    for (int n = 0; n <= 99; ++n) {
        hostSets(dt1, float(n) / 99.0f);
        idle();
        const std::string s = std::to_string(n);
        ASSERT_EQ(text().run(272 + 12 - 4 * int(s.size()), 82), s) << n;
    }
}

// numberText must give back n for every n / scale of each scale, from its first step to its last.
TEST(ValueText, EveryStepOfEachScaleReadsBackAsItself) {
    for (const int scale : {3, 7, 8, 15, 31, 127, 999})
        for (int n = 0; n <= scale; ++n)
            ASSERT_EQ(numberText(float(n) / float(scale), float(scale)), std::to_string(n)) << n << "/" << scale;
}

// nameText takes the scale as the last index, not the count: 1.0 × 3 picks "d", the fourth name,
// while 2.0 × 3 = 6 and −0.5 × 3 = −1.5 fall outside and give "". Numbers too large for an int
// come out as its limits, and −0.5 × 3 = −1.5 is expected as "-1".
TEST(ValueText, ValuesOutsideEveryTableDrawNothingAndNeverOverflow) {
    const char* const names[] = {"a", "b", "c", "d"};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(nameText(2.0f, 3.0f, names), "");
    EXPECT_EQ(nameText(-0.5f, 3.0f, names), "");
    EXPECT_EQ(nameText(nan, 3.0f, names), "");
    EXPECT_EQ(nameText(1.0f, 3.0f, names), "d");
    EXPECT_EQ(numberText(nan, 127.0f), "");
    EXPECT_EQ(numberText(inf, 127.0f), std::to_string(std::numeric_limits<int>::max()));
    EXPECT_EQ(numberText(-1e30f, 127.0f), std::to_string(std::numeric_limits<int>::min()));
    EXPECT_EQ(numberText(-0.5f, 3.0f), "-1");
}

// run stops at the space after "Analog" because a space draws no glyph, while cells shows all 22
// characters and an empty cell after them. The program name is set through dispatch with index 0.
TEST_F(TextViews, TheProgramNameStandsInTheBottomRow) {
    openEditor();
    EXPECT_EQ(text().run(56, 450), "Analog");
    EXPECT_EQ(text().cells(56, 450, 23), "Analog Bass #2+FBsynth ");

    char name[] = "A\x82\xA0" "B\x7f" "C";
    dispatch(effSetProgramName, 0, 0, name);
    GlyphRecorder t = text();
    EXPECT_EQ(t.cells(56, 450, 7), "A  B C ") << "bytes without a glyph leave their cell empty";

    char longest[] = "ABCDEFGHIJKLMNOPQRSTUVWX";
    dispatch(effSetProgramName, 0, 0, longest);
    t = text();
    EXPECT_EQ(t.cells(56, 450, 25), std::string(longest) + " ") << "24 characters end at x 248";

    char empty[] = "";
    dispatch(effSetProgramName, 0, 0, empty);
    EXPECT_EQ(text().cells(56, 450, 24), std::string(24, ' '));

    // The current program's name was emptied above, so after the click the next program's name is
    // drawn in its place.
    click({31 + 7, 446 + 7});  // next program
    EXPECT_EQ(text().run(56, 450), "Analog");
    EXPECT_EQ(text().cells(56, 450, 12), "Analog Bass ");
}

// Reads n characters at (x, y) off the composed picture by matching each cell
// against the glyph sheet.
std::string readPixels(const CDrawContext& surface, int x, int y, int n) {
    // The first fully opaque pixel found in the glyph sheet is taken as the ink colour, and every
    // glyph is assumed to be drawn in that one colour.
    CBitmap* sheet = new CBitmap(104);
    const uint8_t* ink = nullptr;  // the glyphs' colour
    for (int i = 0; i < 128 * 128 && !ink; ++i)
        if (sheet->pixelAt(i % 128, i / 128)[3] == 255) ink = sheet->pixelAt(i % 128, i / 128);
    std::string s;
    // Character c sits in sheet column c % 16 and row c / 16, 8 pixels down from the top, as in
    // GlyphRecorder. A cell matches when each opaque sheet pixel is ink on the surface and each
    // other pixel is not. '?' is left when no code from 32 to 126 matches.
    for (int i = 0; i < n; ++i) {
        char found = '?';
        for (int c = 32; c <= 126 && found == '?'; ++c) {
            bool match = true;
            for (int py = 0; py < 8 && match; ++py)
                for (int px = 0; px < 8 && match; ++px) {
                    const uint8_t* g = sheet->pixelAt((c % 16) * 8 + px, (c / 16) * 8 + 8 + py);
                    const CColor p = surface.pixel(x + 8 * i + px, y + py);
                    const bool lit = p.r == ink[0] && p.g == ink[1] && p.b == ink[2];
                    match = (g[3] == 255) == lit;
                }
            if (match) found = char(c);
        }
        s += found;
    }
    sheet->forget();
    return s;
}

// The pixels of the composed surface are read, not the recorded draw calls, so this proves the
// text reaches the picture itself. The read comes after two idle passes.
TEST_F(TextViews, TheComposedPictureShowsTheNameAndValues) {
    hostSets(kOp1TotalLevel, 1.0f);
    openEditor();
    idle();
    idle();
    EXPECT_EQ(readPixels(frame->getSurface(), 56, 450, 22), "Analog Bass #2+FBsynth");
    EXPECT_EQ(readPixels(frame->getSurface(), 176, 82, 3), "127");
    EXPECT_EQ(readPixels(frame->getSurface(), 12, 12, 18), "Quorbel v4.3 64bit");
}

}  // namespace
