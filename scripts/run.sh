#!/usr/bin/env bash
# Builds and starts the game in a desktop window: the level map with the first
# level's play scene on top. Arguments are passed to the game (see
# build/release/src/app/glimmerby --help), for example --level 3 or --gallery.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh --sdl
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERBY_SDL=ON >/dev/null
cmake --build build/release -j "$(nproc)" --target glimmerby
exec build/release/src/app/glimmerby "$@"
