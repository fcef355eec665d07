#!/usr/bin/env bash
# Draws the element contact sheets docs/elements-<group>.png with the game's own
# renderer, offscreen (glimmerby-content-preview --element-sheet): every element
# document of a family group enlarged at rest, then at play size in the first,
# middle and last frame of each of its animations, or in each of its colours and
# levels. Run it after changing element pictures or documents and commit them.
# GLIMMERBY_PREVIEW=path uses that glimmerby-content-preview instead of building one.
set -euo pipefail
cd "$(dirname "$0")/.."
preview=${GLIMMERBY_PREVIEW:-build/release/tools/assets/glimmerby-content-preview}
[[ -n "${GLIMMERBY_PREVIEW:-}" ]] || {
  bash scripts/bootstrap.sh --sdl &&
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERBY_SDL=ON >/dev/null &&
    cmake --build build/release -j "$(nproc)" --target glimmerby-content-preview
}
export SDL_VIDEODRIVER=offscreen
groups=$("$preview" --help | sed -n 's/^element sheets: //p')
[[ -n "$groups" ]] || { echo "element-sheets: $preview names no element sheets" >&2; exit 1; }
for group in $groups; do
  if ! log=$("$preview" --element-sheet "$group" --out "docs/elements-$group.png" 2>&1); then
    echo "$log" >&2
    exit 1
  fi
  echo "docs/elements-$group.png"
done
