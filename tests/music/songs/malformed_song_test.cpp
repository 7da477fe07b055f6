// Malformed songs compile what they can and never reach outside the song
// store's tables; well-formed parts around them compile as usual.
#include <chrono>

#include "compile_helpers.h"

namespace {

TEST(MalformedSongs, MendedCasesCompileWhatTheyCan) {
    CheckTable({
        // A track number past 16 keeps the current track.
        {"(T99)c", {On(48, 0), Off(48, 48)}},
        {"(T2)(T17)c", {}},
        // A tie with nothing before it ties nothing.
        {"&c", {On(48, 0), Off(48, 48)}},
        {"V3&c", {{EV_VOLUME, 3, 0}, On(48, 0), Off(48, 48)}},
        // What a tie gives back never stays behind the next note.
        {"c4 V10 V12 & d4", {On(48, 0, false), On(50, 48), Off(50, 96)}},
        // A tie that ends its track has nothing to join: what it gave back
        // stays, and the note ends at its own length.
        {"c4&", {On(48, 0), Off(48, 48)}},
        {"c4 V10 V12 &", {On(48, 0), Off(48, 48), {EV_VOLUME, 10, 48}, {EV_VOLUME, 12, 48}}},
        {"c4 d4 & &", {On(48, 0), Off(48, 48), On(50, 48), Off(50, 96)}},
        {"c4& (T2) d4", {On(48, 0), Off(48, 48)}},
        {"c4&d4&&", {On(48, 0, false), On(50, 48), Off(50, 96)}},
        {"(c4e)&", {{EV_PORTA_START, 48, 0}, {EV_PORTA_END, 52, 48}}},
        // A tuplet without notes is no tuplet; its length is dropped.
        {"{}4 c", {On(48, 0), Off(48, 48)}},
        {"{V10}4 c", {{EV_VOLUME, 10, 0}, On(48, 0), Off(48, 48)}},
        {"{", {}},
        // Each "{" counts up to the next "}", even when another opens on the
        // way; without a "}" the elements share the default length.
        {"{c{d}4", {On(48, 0), Off(48, 24), On(50, 24), Off(50, 72)}},
        {"{cd", {On(48, 0), Off(48, 24), On(50, 24), Off(50, 48)}},
        // A portamento without a target note ends on its start note.
        {"(c4 x) d", {{EV_PORTA_START, 48, 0}, {EV_PORTA_END, 48, 48}, On(50, 48), Off(50, 96)}},
        {"(c4", {{EV_PORTA_START, 48, 0}, {EV_PORTA_END, 48, 48}}},
        // @T256 would divide by zero: no tempo.
        {"@T256 c", {On(48, 0), Off(48, 48)}},
        // A chord open at the end of the text still releases its notes.
        {"'ceg", {On(48, 0), On(52, 0), On(55, 0), Off(48, 48), Off(52, 48), Off(55, 48)}},
        // An empty chord takes no time, whatever chord came before.
        {"'c2' '' c", {On(48, 0), Off(48, 96), On(48, 96), Off(48, 144)}},
        // An end marker without a start repeats nothing.
        {":| c", {{EV_SKIP, 0, 0}, On(48, 0), Off(48, 48)}},
        // Empty repeats inside repeats leave no markers behind.
        {"|:2 |:2 :| :| c", {On(48, 0), Off(48, 48)}},
    });
}

TEST(MalformedSongs, ANoteOrGlideIsWrittenWholeOrNotAtAll) {
    std::string text;
    for (int i = 0; i < 4999; ++i) text += "c";
    EXPECT_EQ(Compile(text + "r(c4e)").size(), 9998u + 1);
    EXPECT_EQ(Compile(text + "V1(c4e)").size(), 9999u);
    EXPECT_EQ(Compile(text + "'c4e4'").size(), 9998u);
    const std::vector<Ev> chord = Compile(text.substr(1) + "'c4e4g4'");
    ASSERT_EQ(chord.size(), 9998u);
    EXPECT_EQ(chord[9996], On(48, 4998 * 48));
    EXPECT_EQ(chord[9997], Off(48, 4998 * 48 + 48));
}

TEST(MalformedSongs, AChordHoldsSixteenNotes) {
    std::vector<Ev> expected;
    for (int i = 0; i < 16; ++i) expected.push_back(On(48, 0));
    for (int i = 0; i < 16; ++i) expected.push_back(Off(48, 48));
    expected.push_back(On(50, 48));
    expected.push_back(Off(50, 96));
    EXPECT_EQ(Compile("'" + std::string(17, 'c') + "' d"), expected);
}

TEST(MalformedSongs, ATrackStopsGrowingWhenItsListIsFull) {
    std::string text;
    for (int i = 0; i < 10001; ++i) text += "c";
    text += "(T2)d";
    const std::vector<Ev> events = Compile(text);
    // A note is written whole or not at all.
    ASSERT_EQ(events.size(), 9998u);
    EXPECT_EQ(events[9996], On(48, 4998 * 48));
    EXPECT_EQ(events[9997], Off(48, 4999 * 48));
    EXPECT_EQ(gSongSlots[0].events[0][9999].type, EV_END);
    EXPECT_EQ(TrackEvents(1), (std::vector<Ev>{On(50, 0), Off(50, 48)}));
}

TEST(MalformedSongs, RepeatsThatWouldOverflowTheListAreCutOff) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Ev> events = Compile("|:999 |:999 c8 :| :| d");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(events.size(), 9999u);
    EXPECT_EQ(events[0], On(48, 0));
    EXPECT_EQ(events[9996], On(48, 4998 * 24));
    EXPECT_EQ(events[9997], Off(48, 4999 * 24));
    // The last note lost its note-off to the cut: it is not struck.
    EXPECT_EQ(events[9998], Skip(48, 4999 * 24));
    EXPECT_EQ(gSongSlots[0].events[0][9999].type, EV_END);

    // A chord whose note-offs fall behind the cut is not struck.
    std::string notes;
    for (int i = 0; i < 2499; ++i) notes += "c";
    const std::vector<Ev> cut = Compile("|:2 " + notes + " :| |:2 'ceg' :|");
    ASSERT_EQ(cut.size(), 9999u);
    EXPECT_EQ(cut[9995], Off(48, 2 * 2499 * 48));
    EXPECT_EQ(cut[9996], Ev({EV_REPEAT_START, 2, 2 * 2499 * 48}));
    EXPECT_EQ(cut[9997], Skip(48, 2 * 2499 * 48));
    EXPECT_EQ(cut[9998], Skip(52, 2 * 2499 * 48));
}

TEST(MalformedSongs, LengthsAndTimesStayWithinTheirRange) {
    // Each "L^^" triples the default length; the lengths stop growing at
    // their limit rather than overflow, and so do the times.
    std::string text;
    for (int i = 0; i < 40; ++i) text += "L^^";
    for (int i = 0; i < 100; ++i) text += "c.";
    const std::vector<Ev> events = Compile(text);
    ASSERT_EQ(events.size(), 200u);
    for (const Ev& e : events) {
        EXPECT_GE(e.time, 0);
        EXPECT_LE(e.time, (1 << 30));
    }
}

}  // namespace
