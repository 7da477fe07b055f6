// Voice and effect-preset definitions, directives, and the unrolling of
// repeats after reading.
#include <cstring>

#include "compile_helpers.h"

namespace {

// Params copies a slice of one voice's parameters from slot 0, inclusive at both ends, so
// Params(1, 11, 21) returns the eleven values at indices 11 to 21.
std::vector<int> Params(int voice, int first, int last) {
    const int* p = gSongSlots[0].songVoices[voice].params;
    return std::vector<int>(p + first, p + last + 1);
}

// Every Compile in this suite writes into slot 0, so TearDown rebuilds it so that voices, titles
// and mutes from one test do not carry into the next.
class SongDefinitions : public ::testing::Test {
protected:
    void TearDown() override { ConstructSongSlot(gSongSlots[0]); }
};

TEST_F(SongDefinitions, VoiceByOperatorsLeavesTheOtherVoiceWideValues) {
    // Four operator rows of eleven fields come first, then a three-field row. The expectations
    // place the operator rows at indices 11, 22, 33 and 44 and the last row in indices 0 to 2,
    // while 3 to 10 keep their defaults.
    Compile(
        "(@1\r\n"
        "31,10,5,7,3,30,1,2,0,0,0\r\n"
        "30,12,4,7,3,40,1,1,0,0,1\r\n"
        "29,8,3,7,3,28,1,4,0,0,2\r\n"
        "28,6,2,8,2,0,1,1,0,0,3\r\n"
        "4,5,15)\r\nc");
    const SongVoice& v = gSongSlots[0].songVoices[1];
    EXPECT_TRUE(v.defined);
    EXPECT_EQ(Params(1, 0, 10), (std::vector<int>{4, 5, 15, 0, 0, 0, 0, 0, 0, 3, 0}));
    EXPECT_EQ(Params(1, 11, 21), (std::vector<int>{31, 10, 5, 7, 3, 30, 1, 2, 0, 0, 0}));
    EXPECT_EQ(Params(1, 44, 54), (std::vector<int>{28, 6, 2, 8, 2, 0, 1, 1, 0, 0, 3}));
    // Only the numbered voice is marked defined; voice 0 is left untouched.
    EXPECT_FALSE(gSongSlots[0].songVoices[0].defined);
    // Reading goes on behind the ")".
    EXPECT_EQ(TrackEvents(0), (std::vector<Ev>{On(48, 0), Off(48, 48)}));
}

TEST_F(SongDefinitions, ListFieldsRunOverLinesAndAnEmptyFieldReadsMinusOne) {
    // A comma at a line end adds an empty field, which shifts the rest.
    Compile("(@2\r\n1,2,\r\n3-,/ note\r\n 4 5\r\n)");
    // The fields read 1, 2, then -1 for the empty field after the line-end comma, then -3 for
    // "3-", then 5.
    EXPECT_EQ(Params(2, 11, 15), (std::vector<int>{1, 2, -1, -3, 5}));
    // ")" ends the list: every further field reads -1.
    EXPECT_EQ(Params(2, 16, 16), (std::vector<int>{-1}));
    // Once the list closes, the voice-wide fields 0 to 2 also read -1, while 3 to 10 keep their
    // defaults, as in the "(@1" case.
    EXPECT_EQ(Params(2, 0, 2), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(Params(2, 3, 10), (std::vector<int>{0, 0, 0, 0, 0, 0, 3, 0}));
}

// In the "(V" form, the first line holds one number and four operator rows follow. Here 58 = 7 * 8
// + 2, and the expectations show it split into 2 at index 0 and 7 at index 1, with index 2 keeping
// its default 15.
TEST_F(SongDefinitions, VoiceTableSplitsAlgorithmAndFeedbackAndDropsTheWaveform) {
    std::string text = "(V3\r\n58\r\n";
    for (int op = 0; op < 4; ++op) text += "31,1,2,15,4,5,6," + std::to_string(op + 1) + ",7,3,9\r\n";
    text += ")\r\n";
    Compile(text);
    EXPECT_TRUE(gSongSlots[0].songVoices[3].defined);
    EXPECT_EQ(Params(3, 0, 10), (std::vector<int>{2, 7, 15, 0, 0, 0, 0, 0, 0, 3, 0}));
    // The eleventh field of each row was written as 9 but reads 0, and the eighth field (op + 1)
    // shows that each row keeps its own operator block.
    EXPECT_EQ(Params(3, 11, 21), (std::vector<int>{31, 1, 2, 15, 4, 5, 6, 1, 7, 3, 0}));
    EXPECT_EQ(Params(3, 44, 54), (std::vector<int>{31, 1, 2, 15, 4, 5, 6, 4, 7, 3, 0}));
}

TEST_F(SongDefinitions, EffectPresetsTakeTheirFieldsAndMinusOneForTheMissing) {
    // Both the "x" and ":" forms give the preset number, type and value1. With only those three
    // fields, every entry of values stays at -1.
    for (const char* text : {"(x1,2,100)", "(:1,2,100)"}) {
        Compile(text);
        const EffectPreset& p = gSongSlots[0].effectPresets[1];
        EXPECT_EQ(p.type, 2) << text;
        EXPECT_EQ(p.value1, 100) << text;
        for (float v : p.values) EXPECT_EQ(v, -1.0f) << text;
    }
    // With fourteen fields, the eleven after value1 fill values[0] to values[10] in order.
    Compile("(x31,3,2,10,20,30,40,50,60,70,80,90,100,110)");
    const EffectPreset& p = gSongSlots[0].effectPresets[31];
    EXPECT_EQ(p.type, 3);
    EXPECT_EQ(p.value1, 2);
    EXPECT_EQ(p.values[0], 10.0f);
    EXPECT_EQ(p.values[10], 110.0f);
}

TEST_F(SongDefinitions, NumbersOutsideTheTablesAreReadAndDropped) {
    // Each out-of-range or empty number is read together with its fields and dropped, so the
    // trailing "c" is still compiled as a single note and no voice or preset changes.
    Compile("(@64,1,2,3)(@,1,2)(V99\r\n1\r\n)(x32,1,2)(x,1)c");
    for (int n = 0; n < kSongVoiceCount; ++n) EXPECT_FALSE(gSongSlots[0].songVoices[n].defined) << n;
    for (int n = 0; n < kEffectPresetCount; ++n) EXPECT_EQ(gSongSlots[0].effectPresets[n].type, 0) << n;
    EXPECT_EQ(TrackEvents(0), (std::vector<Ev>{On(48, 0), Off(48, 48)}));
}

TEST_F(SongDefinitions, TitleDirective) {
    // ".ct" takes the rest of the line as the title. The line after it is read as MML again,
    // giving the single c at note 48.
    Compile(".ctMy Song\r\nc");
    EXPECT_STREQ(gSongSlots[0].title, "My Song");
    EXPECT_EQ(TrackEvents(0), (std::vector<Ev>{On(48, 0), Off(48, 48)}));
    std::strcpy(gSongSlots[0].title, "old");
    // ".c" followed by anything other than "t" leaves the existing title in place, and reading
    // continues on the next line.
    Compile(".c x\r\nc");
    EXPECT_STREQ(gSongSlots[0].title, "old");
    EXPECT_EQ(TrackEvents(0), (std::vector<Ev>{On(48, 0), Off(48, 48)}));
    // A line longer than a title keeps its first 255 bytes; the rest is no MML.
    Compile(".ct" + std::string(300, 'c') + "\r\nd");
    // The title keeps 255 of the 300 'c' bytes; the other 45 produce no notes, so only the d (note
    // 50) reaches track 0.
    EXPECT_EQ(std::strlen(gSongSlots[0].title), 255u);
    EXPECT_EQ(TrackEvents(0), (std::vector<Ev>{On(50, 0), Off(50, 48)}));
}

TEST_F(SongDefinitions, TrackSelectionMutesTheRestAndEndsReading) {
    // ".s 1,3" leaves tracks 1 and 3 (indices 0 and 2) unmuted and stops reading. The "(T1)c"
    // after it is never compiled, so track 0 stays empty while the slot still counts as loaded.
    Compile("(T3)c\r\n.s 1,3\r\n(T1)c");
    for (int t = 0; t < kTrackCount; ++t) EXPECT_EQ(gSongSlots[0].tracks[t].muted, t != 0 && t != 2) << t;
    EXPECT_TRUE(TrackEvents(0).empty());
    EXPECT_TRUE(gSongSlots[0].loaded);
    // As the expectations show, 0 selects the first track and 20 selects the last of the sixteen.
    Compile(".s 0");
    EXPECT_FALSE(gSongSlots[0].tracks[0].muted);
    EXPECT_TRUE(gSongSlots[0].tracks[1].muted);
    Compile(".s 20");
    EXPECT_FALSE(gSongSlots[0].tracks[15].muted);
    EXPECT_TRUE(gSongSlots[0].tracks[0].muted);
    // A compile without ".s" unmutes every track, so mutes do not carry over from one compile to
    // the next.
    Compile("c");
    for (int t = 0; t < kTrackCount; ++t) EXPECT_FALSE(gSongSlots[0].tracks[t].muted) << t;
}

TEST_F(SongDefinitions, OctaveSwap) {
    // With the swap on, "<" lowers by 12 (48 to 36) and ">" raises back (d = 50). Inside a
    // portamento, ">e" gives 52 + 12 = 64. ".O N" restores the normal sense, in which "<" raises c
    // to 60.
    CheckTable({
        {".O R\r\n<c>d", {On(36, 0), Off(36, 48), On(50, 48), Off(50, 96)}},
        {".o r\r\n(c4,>e)", {{EV_PORTA_START, 48, 0}, {EV_PORTA_END, 64, 48}}},
        {".O R\r\n.O N\r\n<c", {On(60, 0), Off(60, 48)}},
    });
}

TEST(MmlRepeats, RepeatsUnrollIntoPassesWithTheirOwnTimes) {
    // Each pass is written out in full with its own start time, for example three passes of c4 at
    // 0, 48 and 96. Nested repeats multiply (2 x (3 c8 + d8)), zero-length commands repeat at the
    // same time, and tied notes have no release.
    CheckTable({
        {"|:3 c4 :| d4", {On(48, 0), Off(48, 48), On(48, 48), Off(48, 96), On(48, 96), Off(48, 144),
                          On(50, 144), Off(50, 192)}},
        {"|:2 c4 | d4 :| e4", {On(48, 0), Off(48, 48), Skip(0, 48), On(50, 48), Off(50, 96), On(48, 96),
                               Off(48, 144), On(52, 144), Off(52, 192)}},
        {"|:2 |:3 c8 :| d8 :|",
         {On(48, 0), Off(48, 24), On(48, 24), Off(48, 48), On(48, 48), Off(48, 72), On(50, 72), Off(50, 96),
          On(48, 96), Off(48, 120), On(48, 120), Off(48, 144), On(48, 144), Off(48, 168), On(50, 168),
          Off(50, 192)}},
        {"r4 |:2 c4 :|", {Rest(0), Off(0, 48), On(48, 48), Off(48, 96), On(48, 96), Off(48, 144)}},
        {"|:2 V5 :| c", {{EV_VOLUME, 5, 0}, {EV_VOLUME, 5, 0}, On(48, 0), Off(48, 48)}},
        {"|:2 c4 & :| d", {On(48, 0, false), On(48, 48, false), On(50, 96), Off(50, 144)}},
    });
}

TEST(MmlRepeats, LoopStartTimeIsTheFirstLoopStart) {
    // Only the first "[d]" counts: one c of 48 ticks gives 48. In the second case, r4 plus two
    // passes of c4 gives 48 + 2 * 48 = 144, and a song without a marker reads 0.
    Compile("c [d] d [d] e [l]");
    EXPECT_EQ(gSongSlots[0].tracks[0].loopStartTime, 48);
    Compile("r4 |:2 c4 :| [d] e [l]");
    EXPECT_EQ(gSongSlots[0].tracks[0].loopStartTime, 144);
    Compile("c");
    EXPECT_EQ(gSongSlots[0].tracks[0].loopStartTime, 0);
}

}  // namespace
