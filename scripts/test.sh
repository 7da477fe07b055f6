#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: once as
# built for release, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
run_suite() {
  local name=$1
  shift
  echo "=== $name build"
  scripts/build.sh "$name" "$@"
  echo "=== $name tests"
  ctest --test-dir "build/$name" --output-on-failure -j "$jobs"
}

run_suite release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_suite asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address,undefined -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=OFF
# The plug-in host's tests once more under ThreadSanitizer: its MIDI queues
# are filled from several threads while another renders. So are the
# sequencer's (songs start and stop while the timer plays them), the periodic
# timer's and the sound output's (a device thread drains what another feeds).
echo "=== tsan build"
scripts/build.sh tsan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread -DBUILD_BENCHMARKS=OFF
echo "=== tsan host, sequencer, timer and sound output tests"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -R '^(Host|SequencerThreads|PeriodicTimer|AudioWith)'
# The plug-in's small windows run on a thread of their own; the editor
# ignores idle calls from other threads.
echo "=== tsan window tests"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -R '^(SmallWindows|EditorWindow\.IdleFromAnotherThread)'

echo "=== fuzz: bank reader and chunks"
CC=clang CXX=clang++ cmake -S fuzz -B build/fuzz -G Ninja >/dev/null
cmake --build build/fuzz -j "$jobs"
build/fuzz/bank_fuzz -runs=6000 -seed=1 -max_len=4096

echo "=== fuzz: song compiler, sample lists and sample banks"
fuzz_songs() {
  local name=$1 max_len=$2
  shift 2
  mkdir -p "build/fuzz/corpus/$name"
  # Replay the seeds and what earlier runs kept, then search for a bounded time.
  "build/fuzz/${name}_fuzz" -runs=0 -max_len="$max_len" "build/fuzz/corpus/$name" "$@"
  "build/fuzz/${name}_fuzz" -max_total_time=20 -seed=1 -max_len="$max_len" "build/fuzz/corpus/$name" "$@"
}
fuzz_songs song_compile 8192 fuzz/seeds/song_compile tests/songs/fixtures
fuzz_songs sample_list 4096 fuzz/seeds/sample_list
fuzz_songs sample_bank 4096 build/fuzz/seeds/sample_bank

echo "=== fuzz: songs played through the sequencer and the sampled voices"
fuzz_songs song_play 8192 fuzz/seeds/song_compile tests/songs/fixtures
