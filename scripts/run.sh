#!/usr/bin/env bash
# Builds and starts the game in a desktop window: the splash, the title, then the
# level map. Arguments are passed to the game (see build/release/src/app/glimmerby
# --help), for example --map, --level 3 or --gallery.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh --sdl
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERBY_SDL=ON >/dev/null
cmake --build build/release -j "$(nproc)" --target glimmerby
exec build/release/src/app/glimmerby "$@"
