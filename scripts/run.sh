#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the game from its
# folder (build/game/pelko: the program, and data/ beside it with the game's
# data and the plug-in).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh game -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
echo "The plug-in: $(pwd)/build/game/Quorbel.so"
echo "Starting the game from $(pwd)/build/game/pelko"
cd build/game/pelko
exec ./pelko
