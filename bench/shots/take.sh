#!/usr/bin/env bash
# Headless pictures of the play screen on several levels, the level map, the
# title and the dialogs, for comparing a change to the drawing before and after:
#   bench/shots/take.sh GLIMMERBY_BINARY OUT_DIR
#   python3 bench/shots/diff.py BEFORE_DIR AFTER_DIR
# The same seed and moves every time, so two binaries that draw alike give
# pictures that are alike to the byte.
set -euo pipefail
game="$1"
out="$2"
mkdir -p "$out"
run() {  # name, then the game's arguments
  local name="$1"
  shift
  "$game" --headless --seed 7 "$@" >"$out/$name.log" 2>&1 || { echo "take.sh: $name failed (see $out/$name.log)" >&2; return 1; }
}
run title --title --frames 90 --screenshot "$out/title.png"
run map --map-at 12 --frames 90 --screenshot "$out/map.png"
for level in 1 3 5 8 12; do
  run "level$level" --level "$level" --moves "hint*3" --frames 1500 \
    --shot goals+20:"$out/level$level-goals.png" --shot move2+12:"$out/level$level-cascade.png" \
    --shot move3+90:"$out/level$level-settled.png"
done
run out-of-moves --level 10 --moves "any*60" --frames 9000 --shot out-of-moves+40:"$out/out-of-moves.png"
run complete --level 2 --moves "hint*60" --frames 9000 --shot complete+60:"$out/complete.png"
ls "$out"/*.png | wc -l | xargs echo "pictures:"
