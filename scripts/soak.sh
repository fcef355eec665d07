#!/usr/bin/env bash
# The long soak: the bot plays every shipped level with both policies, once plainly
# and once with the three start items and the continue offered each time it runs
# out (the video's five moves, then the paid offers with their boosters), with the
# invariants checked after every frame, under the sanitizers. It builds
# the simulator with AddressSanitizer and UndefinedBehaviorSanitizer at -O2 (asserts
# on) in build/soak, plays, and prints one line per way of playing and the totals:
# games, moves, levels, seconds and every fault with its game's seed. A fault does
# not stop the soak: that way of playing goes on with the game after the faulty one.
#   scripts/soak.sh                    250 games per way of playing, 4 at a time
#   scripts/soak.sh --runs 50 --jobs 2 fewer games, fewer at a time
#   scripts/soak.sh --seed 1001        other games (game i is seeded with seed + i)
#   scripts/soak.sh --sim PATH         an already built simulator instead
# A fault is replayed with: glimmerby-sim bot LEVEL --runs 1 --seed S --policy P
#   [--start-items linear,bomb,rainbow --on-fail continue] --check-invariants
# Exit code: 0 no fault, 1 a fault was found, 2 bad arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=250
jobs=4
seed=1
sim=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --sim) sim=$2; shift 2 ;;
    *) echo "soak.sh: unknown argument $1 (see the comment at the top)" >&2; exit 2 ;;
  esac
done
if [[ -z "$sim" ]]; then
  bash scripts/bootstrap.sh
  cmake -S . -B build/soak -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERBY_SANITIZE=ON \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build build/soak -j "$jobs" --target glimmerby-sim
  sim=build/soak/tools/sim/glimmerby-sim
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# play LEVEL POLICY WAY: the games of one way of playing, in one process at a time,
# so that a fault is always the first game that has not passed. Writes
# "games moves faults" to $out/<name>.sum and one line per fault to $out/<name>.faults.
play() {
  local level=$1 policy=$2 way=$3 name first left played=0 used=0 bad extra=()
  name=$(basename "$level" .txt).$policy.$way
  [[ $way == items ]] && extra=(--start-items linear,bomb,rainbow --on-fail continue)
  first=$seed left=$runs
  : >"$out/$name.faults"
  while [[ $left -gt 0 ]]; do
    if "$sim" bot "$level" --runs "$left" --seed "$first" --policy "$policy" "${extra[@]}" \
        --check-invariants --max-seconds 900 --json >"$out/$name.json" 2>"$out/$name.err"; then
      played=$((played + left))
      used=$((used + $(grep -o '"movesUsed":[0-9]*' "$out/$name.json" | awk -F: '{s += $2} END {print s + 0}')))
      break
    fi
    bad=$(grep -m1 -o 'seed [0-9]*' "$out/$name.err" | cut -d' ' -f2 || true)
    if [[ -z "$bad" ]]; then  # no game named: the run itself broke
      head -c 400 "$out/$name.err" | tr '\n' ' ' >>"$out/$name.faults"
      echo >>"$out/$name.faults"
      break
    fi
    grep -m1 'seed [0-9]*' "$out/$name.err" >>"$out/$name.faults"
    # The games before the faulty one passed; they are played again for their moves.
    if [[ $bad -gt $first ]]; then
      "$sim" bot "$level" --runs $((bad - first)) --seed "$first" --policy "$policy" "${extra[@]}" \
        --check-invariants --max-seconds 900 --json >"$out/$name.json" 2>/dev/null || true
      used=$((used + $(grep -o '"movesUsed":[0-9]*' "$out/$name.json" | awk -F: '{s += $2} END {print s + 0}')))
    fi
    played=$((played + bad - first + 1))
    left=$((left - (bad - first) - 1))
    first=$((bad + 1))
  done
  echo "$played $used $(wc -l <"$out/$name.faults")" >"$out/$name.sum"
}
export -f play
export sim seed runs out

start=$SECONDS
levels=(assets/match_data/level/[0-9]*.txt)
for level in "${levels[@]}"; do
  for policy in hint random; do
    for way in plain items; do echo "$level $policy $way"; done
  done
done | xargs -P "$jobs" -L 1 bash -c 'play "$0" "$1" "$2"'

games=0 moves=0 faults=0
for level in "${levels[@]}"; do
  for policy in hint random; do
    for way in plain items; do
      name=$(basename "$level" .txt).$policy.$way
      [[ -s "$out/$name.sum" ]] || echo "0 0 1" >"$out/$name.sum"  # its player itself broke
      read -r g m f <"$out/$name.sum"
      games=$((games + g)) moves=$((moves + m)) faults=$((faults + f))
      printf '%-4s %-6s %-5s games %4d moves %6d faults %d\n' "$(basename "$level" .txt)" "$policy" "$way" \
        "$g" "$m" "$f"
      sed 's/^/     fault: /' "$out/$name.faults"
    done
  done
done
echo "soak: $games games, $moves moves, ${#levels[@]} levels, $((SECONDS - start)) s, $faults faults"
[[ $faults -eq 0 ]]
