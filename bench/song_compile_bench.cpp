// Compiling songs at start-up: the slot reset that comes first, a song of
// eight busy tracks with repeats to unroll, and a text of tuplet openings that
// never close beside one of as many plain notes: both should take time in
// proportion to their length.
#include <benchmark/benchmark.h>

#include <string>

#include "music/songs/mml_compiler.h"
#include "music/songs/song_store.h"

namespace {

std::string BusySong() {
    std::string text;
    for (int t = 1; t <= 8; ++t) {
        text += "(T" + std::to_string(t) + ") T140 @1 V12 L8 Q7 [d]\r\n";
        for (int bar = 0; bar < 100; ++bar) text += "|:2 c e g >c< | 'ceg'4 & 'cfa'4 :| {cde}4 (c4,>c) c4&d4 r4\r\n";
        text += "[l]\r\n";
    }
    return text;
}

void BM_ResetSongSlot(benchmark::State& state) {
    for (auto _ : state) ResetSongSlot(0);
}
BENCHMARK(BM_ResetSongSlot)->Unit(benchmark::kMillisecond);

void BM_CompileBusySong(benchmark::State& state) {
    const std::string song = BusySong();
    for (auto _ : state) CompileSongText(song, 0, "data/bench.tlx");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * song.size()));
}
BENCHMARK(BM_CompileBusySong)->Unit(benchmark::kMillisecond);

// A text of state.range(0) bytes, each the given one.
void CompileRepeatedByte(benchmark::State& state, char byte) {
    const std::string song(static_cast<size_t>(state.range(0)), byte);
    for (auto _ : state) CompileSongText(song, 0, "data/bench.tlx");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * song.size()));
}

void BM_CompileUnclosedTuplets(benchmark::State& state) { CompileRepeatedByte(state, '{'); }
BENCHMARK(BM_CompileUnclosedTuplets)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_CompilePlainNotes(benchmark::State& state) { CompileRepeatedByte(state, 'c'); }
BENCHMARK(BM_CompilePlainNotes)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
