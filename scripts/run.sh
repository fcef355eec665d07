#!/usr/bin/env bash
# Builds and starts the game. Arguments are passed to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target glimmerby
exec build/release/src/app/glimmerby "$@"
