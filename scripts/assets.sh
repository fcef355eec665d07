#!/usr/bin/env bash
# Redraws the game's generated pictures, sprite sheets and score font under
# assets/ with tools/assets (glimmerby-assets). The results are committed; run
# this after changing the drawings and commit what changed.
#   scripts/assets.sh [BUILD_DIR]   (default: build/assets)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/assets}"
"$root/scripts/bootstrap.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERBY_SDL=OFF >/dev/null
cmake --build "$build" --target glimmerby-assets
"$build/tools/assets/glimmerby-assets" --out "$root/assets"
