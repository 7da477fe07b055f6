// Lengths, notes, chords, ties, tuplets and portamento: each snippet against
// the exact events it compiles to. Ticks: 192 to a whole note, 48 the default.
#include "compile_helpers.h"

namespace {

// With 192 ticks to a whole note, each dot adds half of the part before it, by integer division:
// c8.. is 24+12+6 = 42 and c16... is 12+6+3+1 = 22. A divisor that does not divide 192 truncates
// (c5 is 38). A length of 0, above 192, or "*0" falls back to the default 48. "*n" gives raw
// ticks, and a bare "^" adds the default length.
TEST(MmlLengths, NotesLastTheirWrittenLength) {
    CheckTable({
        {"c", {On(48, 0), Off(48, 48)}},
        {"c4.", {On(48, 0), Off(48, 72)}},
        {"c8..", {On(48, 0), Off(48, 42)}},
        {"c16...", {On(48, 0), Off(48, 22)}},
        {"c*30", {On(48, 0), Off(48, 30)}},
        {"c4^8", {On(48, 0), Off(48, 72)}},
        {"c4^8^16", {On(48, 0), Off(48, 84)}},
        // Two additions at most: a third "^" and the digits behind it are skipped.
        {"c4^8^16^32 d", {On(48, 0), Off(48, 84), On(50, 84), Off(50, 132)}},
        {"c0", {On(48, 0), Off(48, 48)}},
        {"c193", {On(48, 0), Off(48, 48)}},
        {"c.", {On(48, 0), Off(48, 72)}},
        {"c3", {On(48, 0), Off(48, 64)}},
        {"c5", {On(48, 0), Off(48, 38)}},
        {"c^", {On(48, 0), Off(48, 96)}},
        {"c*0", {On(48, 0), Off(48, 48)}},
        // A fourth dot is a directive of its own, which eats the d.
        {"c4....d", {On(48, 0), Off(48, 90)}},
        {"L8 c", {On(48, 0), Off(48, 24)}},
        {"L4. c", {On(48, 0), Off(48, 72)}},
        {"@L10 c", {On(48, 0), Off(48, 10)}},
        {"L c", {On(48, 0), Off(48, 48)}},
        {"c8d", {On(48, 0), Off(48, 24), On(50, 24), Off(50, 72)}},
        {"r8c", {Rest(0), Off(0, 24), On(48, 24), Off(48, 72)}},
    });
}

// Keys run 12 per octave from octave 4's c at 48, so a is 57. Accidentals wrap inside the octave
// (b+ is 48, c- is 59), and in "c+-" only the first counts. o9 lands at 84, octave 7's c, while
// ">" lowers the octave with no floor, down to -12. Q scales the gate in eighths (Q7 of 48 is 42),
// and @Q subtracts ticks even below zero: 48 - 50 = -2.
TEST(MmlNotes, KeysOctavesAccidentalsAndGate) {
    CheckTable({
        {"C", {On(48, 0), Off(48, 48)}},
        {"a", {On(57, 0), Off(57, 48)}},
        {"b+", {On(48, 0), Off(48, 48)}},
        {"c-", {On(59, 0), Off(59, 48)}},
        {"c#", {On(49, 0), Off(49, 48)}},
        {"c+-d", {On(49, 0), Off(49, 48), On(50, 48), Off(50, 96)}},
        {"o9c", {On(84, 0), Off(84, 48)}},
        {"o0c", {On(0, 0), Off(0, 48)}},
        {">>>>>c", {On(-12, 0), Off(-12, 48)}},
        {"<c", {On(60, 0), Off(60, 48)}},
        {"Q7c4", {On(48, 0), Off(48, 42)}},
        {"Q0c4", {On(48, 0), Off(48, 0)}},
        {"Q9c4", {On(48, 0), Off(48, 48)}},
        {"@Q50c4", {On(48, 0), Off(48, -2)}},
        {"@Q10c4", {On(48, 0), Off(48, 38)}},
    });
}

// Compile's second argument is the track index, one less than the number after T. Tracks 13 to 16
// start with key 0 and a zero gate until o4 and Q8 are set.
TEST(MmlNotes, TracksThirteenToSixteenStartInOctaveZeroWithNoGate) {
    EXPECT_EQ(Compile("(T13)c", 12), (std::vector<Ev>{On(0, 0), Off(0, 0)}));
    EXPECT_EQ(Compile("(T12)c", 11), (std::vector<Ev>{On(48, 0), Off(48, 48)}));
    EXPECT_EQ(Compile("(T16)o4Q8c", 15), (std::vector<Ev>{On(48, 0), Off(48, 48)}));
    // The default length belongs to the track.
    CompileSongText("L8(T2)c", 0, "data/test.tlx");
    EXPECT_EQ(TrackEvents(1), (std::vector<Ev>{On(48, 0), Off(48, 48)}));
}

// Note-ons come at the chord's start and each note-off at its own length. In 'c4e8' the next
// element starts after e8's 24 ticks, not c4's 48, and an octave set inside a chord is gone after
// it.
TEST(MmlChords, NotesStartTogetherAndEndAtTheClose) {
    CheckTable({
        {"'ceg'", {On(48, 0), On(52, 0), On(55, 0), Off(48, 48), Off(52, 48), Off(55, 48)}},
        {"'c4e8' d", {On(48, 0), On(52, 0), Off(48, 48), Off(52, 24), On(50, 24), Off(50, 72)}},
        {"'o5c' d", {On(60, 0), Off(60, 48), On(50, 48), Off(50, 96)}},
        {"'<c>' c", {On(60, 0), Off(60, 48), On(48, 48), Off(48, 96)}},
    });
}

// A tied note keeps its note-on, with enabled false, and loses its note-off; events between it and
// the "&", such as V10, vanish. Between chords, the shared key c gets Skip events in place of its
// off and new on, so it sounds until 96. A tied glide has its end event disabled.
TEST(MmlTies, TiedNotesJoinTheirNeighbours) {
    CheckTable({
        {"c4&d4", {On(48, 0, false), On(50, 48), Off(50, 96)}},
        {"c4&c4", {On(48, 0, false), On(48, 48), Off(48, 96)}},
        {"c4&c4&c4", {On(48, 0, false), On(48, 48, false), On(48, 96), Off(48, 144)}},
        {"c4 V10 & d4", {On(48, 0, false), On(50, 48), Off(50, 96)}},
        {"'ceg'&'cfa'",
         {On(48, 0), On(52, 0), On(55, 0), Skip(48, 48), Off(52, 48), Off(55, 48), Skip(48, 48),
          On(53, 48), On(57, 48), Off(48, 96), Off(53, 96), Off(57, 96)}},
        {"'ceg'&c", {On(48, 0), On(52, 0), On(55, 0), Skip(48, 48), Off(52, 48), Off(55, 48), Skip(48, 48),
                      Off(48, 96)}},
        {"(c4e)&d", {{EV_PORTA_START, 48, 0}, {EV_PORTA_END, 52, 48, false}, On(50, 48), Off(50, 96)}},
    });
}

// The tuplet's length is split over its elements, and lengths written inside are ignored: {cde}4
// gives 48/3 = 16 each. {cdefg}2 gives 20 to the first four and 16 to the last, keeping the total
// at 96; a rest takes its share too.
TEST(MmlTuplets, ElementsShareTheTotal) {
    CheckTable({
        {"{cde}4", {On(48, 0), Off(48, 16), On(50, 16), Off(50, 32), On(52, 32), Off(52, 48)}},
        {"{cdefg}2",
         {On(48, 0), Off(48, 20), On(50, 20), Off(50, 40), On(52, 40), Off(52, 60), On(53, 60), Off(53, 80),
          On(55, 80), Off(55, 96)}},
        {"{cdr}4 e", {On(48, 0), Off(48, 16), On(50, 16), Off(50, 32), Rest(32), Off(0, 48), On(52, 48),
                      Off(52, 96)}},
        {"{c8d2e}4", {On(48, 0), Off(48, 16), On(50, 16), Off(50, 32), On(52, 32), Off(52, 48)}},
    });
}

// The end event carries the target key at the first note's length. An octave change after ","
// lasts past the glide, so the following c is 60, and o9 reaches 88, octave 7's e. A zero length
// or an uppercase letter makes the parenthesis a comment, while "(bass)" glides from b (59) to a
// (57).
TEST(MmlPortamento, GlidesFromOneKeyToTheNext) {
    const Ev start{EV_PORTA_START, 48, 0};
    CheckTable({
        {"(c4e)", {start, {EV_PORTA_END, 52, 48}}},
        {"(c4,<e) c", {start, {EV_PORTA_END, 64, 48}, On(60, 48), Off(60, 96)}},
        {"(c4,o6e)", {start, {EV_PORTA_END, 76, 48}}},
        {"(c4o9e)", {start, {EV_PORTA_END, 88, 48}}},
        {"(c4>E)", {start, {EV_PORTA_END, 40, 48}}},
        {"(c+8d-)", {{EV_PORTA_START, 49, 0}, {EV_PORTA_END, 49, 24}}},
        {"(c0e) c", {On(48, 0), Off(48, 48)}},
        {"(cAe)", {}},
        {"(cFe)", {}},
        // A parenthesis that names no note is a comment, but "(bass)" glides.
        {"(bass)", {{EV_PORTA_START, 59, 0}, {EV_PORTA_END, 57, 48}}},
        {"(Bass) c", {On(48, 0), Off(48, 48)}},
    });
}

}  // namespace
