#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the game from its folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh game -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
cd build/game/pelko
exec ./pelko
