#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: once as
# built for release, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
# Line tables are all a failing test's backtrace or a sanitizer's report
# needs; full debug information makes the tests take half as long again to
# compile.
release_flags=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
debug_flags=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
run_suite() {
  local name=$1
  shift
  echo "=== $name build"
  scripts/build.sh "$name" "$@"
  echo "=== $name tests"
  ctest --test-dir "build/$name" --output-on-failure -j "$jobs"
}

run_suite release -DCMAKE_BUILD_TYPE=RelWithDebInfo "${release_flags[@]}" -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_suite asan -DCMAKE_BUILD_TYPE=Debug "${debug_flags[@]}" -DSANITIZE=address,undefined -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=OFF
# The plug-in host's tests once more under ThreadSanitizer: its MIDI queues
# are filled from several threads while another renders. So are the
# sequencer's (songs start and stop while the timer plays them), the periodic
# timer's and the sound output's (a device thread drains what another feeds).
# Only the suites that hold these tests are built.
echo "=== tsan build"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug "${debug_flags[@]}" -DSANITIZE=thread -DBUILD_TESTING=ON \
  -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target test_music test_sys test_kit test_editor test_editor_x11 test_synth test_vst2
echo "=== tsan host, sequencer, timer and sound output tests"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -R '^(Host|SequencerThreads|PeriodicTimer|AudioWith)'
# The plug-in's small windows run on a thread of their own; the editor
# ignores idle calls from other threads.
echo "=== tsan window tests"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -R '^(SmallWindows|EditorWindow\.IdleFromAnotherThread)'

echo "=== tsan plug-in tests"
# A host thread setting parameters, programs and chunks while audio renders,
# switched off and switched on.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" \
  -R '^(PluginThreads\.|RunningThreads\.|ParameterModel\.HostThread|EngineTables\.BuildingAgain|NoiseSeed\.)'

# The plug-in and its suites built with clang: its UBSan checks array bounds
# GCC's does not, and float-to-integer conversions that overflow.
echo "=== clang ubsan build"
CC=clang CXX=clang++ cmake -S . -B build/clang-ubsan -G Ninja -DCMAKE_BUILD_TYPE=Debug "${debug_flags[@]}" \
  -DSANITIZE=undefined,float-cast-overflow -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/clang-ubsan -j "$jobs" --target Quorbel test_vst2 test_synth test_synth_realtime \
  test_editor test_gui test_editor_x11
echo "=== clang ubsan plug-in tests"
for suite in test_vst2 test_synth test_synth_realtime test_editor test_gui; do
  seq 0 3 | UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 xargs -P 4 -I{} \
    env GTEST_TOTAL_SHARDS=4 GTEST_SHARD_INDEX={} "build/clang-ubsan/tests/$suite" --gtest_brief=1
done
# The window tests in one process: they share the X server they start.
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 build/clang-ubsan/tests/test_editor_x11 --gtest_brief=1

echo "=== fuzz: bank reader and chunks, host-call sequences"
CC=clang CXX=clang++ cmake -S fuzz -B build/fuzz -G Ninja >/dev/null
cmake --build build/fuzz -j "$jobs"
# fuzz NAME SECONDS MAX_LEN [flags and seed folders...]: the target replays
# its seeds and what earlier runs kept, then searches for a bounded time.
# Seed corpora are made by the fuzz build in build/fuzz/seeds; inputs up to
# 128 KiB hold whole banks.
fuzz() {
  local name=$1 seconds=$2 max_len=$3
  shift 3
  mkdir -p "build/fuzz/corpus/$name"
  "build/fuzz/${name}_fuzz" -runs=0 -max_len="$max_len" "build/fuzz/corpus/$name" "$@"
  "build/fuzz/${name}_fuzz" -max_total_time="$seconds" -seed=1 -max_len="$max_len" -timeout=30 \
    "build/fuzz/corpus/$name" "$@"
}
fuzz bank 20 131072 build/fuzz/seeds/bank_fuzz
fuzz host_calls 20 131072 build/fuzz/seeds/host_calls_fuzz

echo "=== fuzz: song compiler, sample lists and sample banks"
# -len_control=0 lets the search try inputs up to their longest from the
# start (it would otherwise grow them from the largest seed slowly); the
# game's songs are long seeds.
songs=(-len_control=0 -dict=fuzz/mml.dict fuzz/seeds/song_compile tests/music/songs/fixtures assets/songs)
fuzz song_compile 15 8192 "${songs[@]}"
fuzz sample_list 10 4096 -len_control=0 fuzz/seeds/sample_list
fuzz sample_bank 5 4096 build/fuzz/seeds/sample_bank

echo "=== fuzz: songs played through the sequencer and the sampled voices"
fuzz song_play 25 8192 "${songs[@]}"

echo "=== fuzz: the WAVE reader and the picture reader"
fuzz wave 10 131072 build/fuzz/seeds/wave_fuzz
fuzz png 10 131072 build/fuzz/seeds/png_fuzz

echo "=== fuzz: the game's stage maps and sound-effect list"
fuzz stage_map 5 8192 -len_control=0 build/fuzz/seeds/stage_map
fuzz sound_effect_list 5 4096 -len_control=0 build/fuzz/seeds/sound_effect_list
