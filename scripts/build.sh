#!/usr/bin/env bash
# Builds into build/<name>. Usage: build.sh [name [extra cmake arguments...]]
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:-release}
shift || true
cmake -S . -B "build/$name" -G Ninja "$@" >/dev/null
cmake --build "build/$name" -j "$(nproc)"
