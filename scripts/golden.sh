#!/usr/bin/env bash
# The golden games: the simulator's bot plays every shipped level and every playable
# fixture level a few ways, and each game's end-state dump and event trace are kept
# under tests/golden/<level>/<way>/SEED.{dump.json,trace.jsonl}. A change that must
# not change what the game does leaves every file byte-identical; the test
# golden.GamesAreUnchanged (tests/CMakeLists.txt) plays them again in the build
# folder and compares. The files hold game time only (frames, game seconds), never
# wall time, so they do not depend on the machine or its load.
#   scripts/golden.sh --update                 play and write tests/golden anew
#   scripts/golden.sh --out DIR --sim PATH     play into DIR and compare with tests/golden
# Ways: the starter levels 1-12, hint, two games (seeds 1 and 2); random, one (seed 1);
# hint with the three start items, one (seed 1). The designed levels from 13 on
# (tools/levels): hint, one game (seed 1), which keeps CI short while every level's
# content is still pinned. The fixture levels: random, one.
# Some 10 MB in all. Exit code: 0 identical (or updated), 1 a file
# differs, is missing or is new (the differences are listed), 2 bad arguments or the
# simulator failed.
set -euo pipefail
cd "$(dirname "$0")/.."
golden=tests/golden
out=
sim=build/test/tools/sim/glimmerby-sim
update=false
while [[ $# -gt 0 ]]; do
  case "$1" in
    --update) update=true; shift ;;
    --out) out=$2; shift 2 ;;
    --sim) sim=$2; shift 2 ;;
    *) echo "golden.sh: unknown argument $1 (see the comment at the top)" >&2; exit 2 ;;
  esac
done
if [[ ! -x "$sim" ]]; then
  echo "golden.sh: no simulator at $sim (build it, or give --sim PATH)" >&2
  exit 2
fi
if $update; then
  out=$golden
elif [[ -z "$out" ]]; then
  echo "golden.sh: give --update or --out DIR" >&2
  exit 2
fi
if ! $update && [[ "$(realpath -m "$out")" == "$(realpath -m "$golden")" ]]; then
  echo "golden.sh: --out must not be $golden itself (use --update to write it)" >&2
  exit 2
fi
rm -rf "$out"
mkdir -p "$out"

shipped=()
designed=()
for level in assets/match_data/level/[0-9]*.txt; do
  number=$(basename "$level" .txt)
  if ((number <= 12)); then shipped+=("$level"); else designed+=("$level"); fi
done
# The fixture levels the soak plays (tools/sim/CMakeLists.txt), with the random policy
# only, as there: the hint policy has a game of features.txt that never ends.
fixtures=(tests/fixtures/board/refill_column.txt
          tests/fixtures/board/refill_diagonal.txt
          tests/fixtures/board/refill_full.txt
          tests/fixtures/board/refill_portal.txt
          tests/fixtures/level/basic.txt
          tests/fixtures/level/features.txt
          tests/fixtures/level/game/match_data/level/1.txt
          tests/fixtures/level/game/match_data/level/2.txt)

# way NAME RUNS BOT-ARGS... -- LEVELS...: one way of playing those levels.
way() {
  local name=$1 runs=$2 args=() level dir
  shift 2
  while [[ $1 != -- ]]; do args+=("$1"); shift; done
  shift
  for level in "$@"; do
    dir=$out/$(echo "${level%.txt}" | sed 's|^assets/match_data/level/|shipped_|; s|^tests/fixtures/||; s|/|_|g')/$name
    mkdir -p "$dir"
    "$sim" bot "$level" --runs "$runs" --seed 1 --record "$dir" "${args[@]}" >/dev/null \
      || { echo "golden.sh: the simulator failed on $level ($name)" >&2; return 2; }
  done
}
pids=()
way hint 2 --policy hint -- "${shipped[@]}" & pids+=($!)
way hint 1 --policy hint -- "${designed[@]}" & pids+=($!)
way random 1 --policy random -- "${shipped[@]}" "${fixtures[@]}" & pids+=($!)
way hint-items 1 --policy hint --start-items linear,bomb,rainbow -- "${shipped[@]}" & pids+=($!)
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[[ $failed == 0 ]] || exit 2

if $update; then
  echo "golden.sh: $(find "$out" -type f | wc -l) files written to $out ($(du -sh "$out" | cut -f1))"
  exit 0
fi
if diff -r "$golden" "$out" >"$out.diff"; then
  echo "golden.sh: $(find "$out" -type f | wc -l) files identical to $golden"
  exit 0
fi
echo "golden.sh: the games differ from $golden (the whole difference: $out.diff):"
diff -rq "$golden" "$out" | head -40
exit 1
