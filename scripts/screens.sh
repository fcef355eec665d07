#!/usr/bin/env bash
# Draws the pictures in docs/screens/ from scripted play, offscreen through the
# OpenGL ES 2 renderer (Mesa's software rasteriser when there is no GPU):
#   start-goals.png     level 1 as it opens: the goals banner over the board
#   move.png            level 1 just after its second move: the cascade under way
#   level-complete.png  level 1 won on the hint's moves: the level-complete dialog
#   out-of-moves.png    level 4 played with random moves until none are left
#   title.png           the title, as the splash hands over to it
#   map.png             the level map of a player at level 7, stars won on the first six
#   chapters.png        the chapter list over the map
#   specials.png        striped candies, bombs and small bombs of each colour, placed
#                       by a level file (docs/screens/levels/specials.txt)
#   cascade-scores.png  a four-in-a-row whose fall lines up the next group: the score
#                       labels of both waves (docs/screens/levels/cascade.txt)
#   pause.png           the pause dialog during play (no rating there)
#   shop-from-out-of-moves.png  the coin shop opened from the out-of-moves dialog's
#                       wallet (docs/screens/levels/one-move.txt: one move, a goal
#                       out of reach)
#   level-failed.png    the same level given up: the retry dialog says it failed
# Each picture is taken a fixed number of frames after its event, so the series
# follows the game when its timings or levels change; a run whose event never
# comes fails and says which. GLIMMERBY_APP=path uses that glimmerby program
# instead of building one.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${GLIMMERBY_APP:-}
if [[ -z "$app" ]]; then
  bash scripts/bootstrap.sh --sdl
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERBY_SDL=ON >/dev/null
  cmake --build build/release -j "$(nproc)" --target glimmerby
  app=build/release/src/app/glimmerby
fi
out=docs/screens
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen
"$app" --headless --level 1 --seed 3 --moves "hint*40" --frames 6000 \
  --shot goals+40:"$out/start-goals.png" --shot move2+24:"$out/move.png" \
  --shot complete+90:"$out/level-complete.png"
"$app" --headless --level 4 --seed 3 --moves "any*40" --frames 8000 \
  --shot out-of-moves+60:"$out/out-of-moves.png"
"$app" --headless --title --shot 90:"$out/title.png"
"$app" --headless --level-file docs/screens/levels/specials.txt --seed 3 --shot 400:"$out/specials.png"
"$app" --headless --level-file docs/screens/levels/cascade.txt --seed 3 --moves "5,5,U" --frames 900 \
  --shot move1+36:"$out/cascade-scores.png"
# Presses of dialog buttons, each a few seconds after the move that ends in the
# dialog (press:X,Y at the button's place in the design area).
"$app" --headless --level-file docs/screens/levels/cascade.txt --seed 3 --moves "5,5,U wait:3 press:52,668" \
  --frames 800 --shot move3+40:"$out/pause.png"
"$app" --headless --level-file docs/screens/levels/one-move.txt --seed 3 --moves "5,5,U wait:5 press:323,675" \
  --frames 800 --shot move3+60:"$out/shop-from-out-of-moves.png"
"$app" --headless --level-file docs/screens/levels/one-move.txt --seed 3 --moves "5,5,U wait:5 press:972,605" \
  --frames 800 --shot move3+60:"$out/level-failed.png"
# A player's progress, in the settings file's own form.
progress=$(mktemp)
trap 'rm -f "$progress"' EXIT
stars='"star1": 3, "star2": 2, "star3": 3, "star4": 1, "star5": 3, "star6": 2'
values=$(sed -E 's/"(star[0-9])": ([0-9])/"\1": {"type": "int", "value": \2}/g' <<<"$stars")
cat >"$progress" <<EOF_SETTINGS
{"format": "glimmerby-settings", "version": 1, "values": {
  "toplevel": {"type": "int", "value": 7}, "coin": {"type": "int", "value": 1240},
  "jobstar": {"type": "int", "value": 6}, "energy": {"type": "int", "value": 5},
  "lasttime": {"type": "string", "value": "1700000000"}, $values}}
EOF_SETTINGS
"$app" --headless --map --settings "$progress" --shot 120:"$out/map.png"
"$app" --headless --chapters --settings "$progress" --shot 60:"$out/chapters.png"
echo "screens: $(ls "$out"/*.png | wc -l) pictures in $out"
