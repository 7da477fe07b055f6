// Commands that emit events, and the bytes that are no command.
#include "compile_helpers.h"

namespace {

Ev E(int type, int value = 0, int time = 0) { return {type, value, time}; }

TEST(MmlCommands, EachCommandEmitsItsEvent) {
    CheckTable({
        {"T+500", {E(EV_TEMPO, 300)}},
        {"T", {E(EV_TEMPO, 30)}},
        {"T150 T-20", {E(EV_TEMPO, 150), E(EV_TEMPO, 130)}},
        {"T+10", {E(EV_TEMPO, 130)}},
        {"@T0", {E(EV_TEMPO, 30)}},
        {"@T255", {E(EV_TEMPO, 300)}},
        {"@T250", {E(EV_TEMPO, 300)}},  // 78125 / 96 = 813
        {"@T200", {E(EV_TEMPO, 87)}},
        {"@T300", {E(EV_TEMPO, 30)}},
        {"P0 P2 P3 P9", {E(EV_PAN, 0), E(EV_PAN, 127), E(EV_PAN, 64), E(EV_PAN, 64)}},
        {"@P200 @P5", {E(EV_PAN, 127), E(EV_PAN, 5)}},
        {"@P+ @P+4 @P- @P-3", {E(EV_PAN_RIGHT, 1), E(EV_PAN_RIGHT, 4), E(EV_PAN_LEFT, -1), E(EV_PAN_LEFT, -3)}},
        {"V12", {E(EV_VOLUME, 12)}},
        {"v1000", {E(EV_VOLUME, 100)}},
        {"V99", {E(EV_VOLUME, 99)}},
        {"@V120", {E(EV_FINE_VOLUME, 120)}},
        {"~", {E(EV_VOLUME_UP, 1)}},
        {"~3~", {E(EV_VOLUME_UP, 3), E(EV_VOLUME_UP, 3)}},
        {"_2_", {E(EV_VOLUME_DOWN, 2), E(EV_VOLUME_DOWN, 2)}},
        {"K-5 K7", {E(EV_TRANSPOSE, -5), E(EV_TRANSPOSE, 7)}},
        {"K+5", {E(EV_TRANSPOSE, 0)}},
        {"@K-10 @K3", {E(EV_DETUNE, -10), E(EV_DETUNE, 3)}},
        {"@5", {E(EV_PROGRAM, 5)}},
        {"@M5", {E(EV_PROGRAM, 0)}},
        {"@ 5", {E(EV_PROGRAM, 0)}},
        {"@E3", {E(EV_EFFECT_PRESET, 3)}},
        {"@s10@h5,3@m4", {E(EV_LFO_SPEED, 10), E(EV_LFO_DELAY, 5), E(EV_LFO_DEPTH, 4)}},
        {"@R9@F9S1,2 s3", {}},
        {"Z ", {E(EV_VELLIST_OFF)}},
        {"Z100,80,60", {E(EV_VELLIST_ON, 3)}},
        // A start marker that no end marker finds stays in the track.
        {"|: c", {E(EV_REPEAT_START, 2), On(48, 0), Off(48, 48)}},
        {"|:1 c", {E(EV_REPEAT_START, 2), On(48, 0), Off(48, 48)}},
        {"|:5 c", {E(EV_REPEAT_START, 5), On(48, 0), Off(48, 48)}},
        {"[d] c [l]", {E(EV_LOOP_START), On(48, 0), Off(48, 48), E(EV_LOOP_BACK, 0, 48)}},
        {"c V8 d", {On(48, 0), Off(48, 48), E(EV_VOLUME, 8, 48), On(50, 48), Off(50, 96)}},
    });
}

TEST(MmlCommands, BytesThatStartNoCommandAreSkipped) {
    CheckTable({
        {"c\xFF" "d", {On(48, 0), Off(48, 48)}},
        {"/ c d e\r\nf", {On(53, 0), Off(53, 48)}},
        {"HIJMNUWXY;,123 \t\r\n", {}},
        {"[x c", {On(48, 0), Off(48, 48)}},  // the byte after "[" is eaten
        {"[e", {}},
        {".e", {}},
        {": c", {On(48, 0), Off(48, 48)}},
        {"(Comment) c", {On(48, 0), Off(48, 48)}},
        {"", {}},
    });
}

TEST(MmlCommands, VelocityListIsWrittenIntoTheTrack) {
    Compile("Z100,80,60");
    const int* list = gSongSlots[0].tracks[0].velList;
    EXPECT_EQ(std::vector<int>(list, list + 4), (std::vector<int>{100, 80, 60, 0}));
    // A 17th value is not read; its digits are skipped.
    EXPECT_EQ(Compile("Z1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"),
              (std::vector<Ev>{E(EV_VELLIST_ON, 16)}));
    EXPECT_EQ(list[15], 16);
    // A shorter list ends where it ends, not at the leftovers of a longer one.
    Compile("Z100,80,60 Z50");
    EXPECT_EQ(std::vector<int>(list, list + 3), (std::vector<int>{50, 0, 60}));
    Compile("Z100,,80");
    EXPECT_EQ(std::vector<int>(list, list + 4), (std::vector<int>{100, -1, 80, 0}));
}

TEST(MmlCommands, TrackSelectionAndLoadedFlag) {
    // An empty song is a loaded song with no events.
    gSongSlots[0].events[3][0].type = EV_NOTE_ON;
    EXPECT_TRUE(Compile("").empty());
    EXPECT_TRUE(gSongSlots[0].loaded);
    EXPECT_TRUE(TrackEvents(3).empty());
    EXPECT_EQ(Compile("(T3)c", 2), (std::vector<Ev>{On(48, 0), Off(48, 48)}));
    EXPECT_TRUE(TrackEvents(0).empty());
    EXPECT_TRUE(gSongSlots[0].loaded);
    // "(T0" is the first track.
    EXPECT_EQ(Compile("(T3)(T0)c", 0), (std::vector<Ev>{On(48, 0), Off(48, 48)}));
    // Each track keeps its own time.
    Compile("c (T2) d (T1) e");
    EXPECT_EQ(TrackEvents(0), (std::vector<Ev>{On(48, 0), Off(48, 48), On(52, 48), Off(52, 96)}));
    EXPECT_EQ(TrackEvents(1), (std::vector<Ev>{On(50, 0), Off(50, 48)}));
}

}  // namespace
