#!/usr/bin/env bash
# Remakes the game's generated assets under assets/ and commits nothing: run it
# after changing their sources and commit what changed.
#   scripts/assets.sh [--pictures | --sounds] [BUILD_DIR]   (default: both; build/assets)
#     pictures, sprite sheets and the score font: tools/assets (glimmerby-assets),
#       the element pictures from content/elements/*.svg through rsvg-convert
#     sound effects and music loops: tools/sounds/make_sounds.py from content/sounds,
#       with the tools that scripts/bootstrap.sh --sound installs
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pictures=1 sounds=1
case "${1:-}" in
  --pictures) sounds=0; shift ;;
  --sounds) pictures=0; shift ;;
esac
build="${1:-$root/build/assets}"
if [[ $pictures -eq 1 ]]; then
  "$root/scripts/bootstrap.sh" --art
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERBY_SDL=OFF >/dev/null
  cmake --build "$build" --target glimmerby-assets
  "$build/tools/assets/glimmerby-assets" --out "$root/assets"
fi
if [[ $sounds -eq 1 ]]; then
  "$root/scripts/bootstrap.sh" --sound
  python3 "$root/tools/sounds/make_sounds.py" --out "$root/assets/match_data/sounds"
fi
