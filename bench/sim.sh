#!/usr/bin/env bash
# The simulator's speed, on a Release build of glimmerby-sim (scripts/bench.sh --sim):
#   1. one process: game seconds simulated per wall second (and per CPU second), the bot
#      playing every shipped level, 50 games each from seed 1 (random policy);
#   2. 1000 games of the 25-move tile level tests/fixtures/level/tile_floor.txt on every core;
#   3. with a second simulator (an older build, say that of main): the same one-process
#      games through both, one after the other in this run, and the ratio of their CPU
#      times. On a shared machine the wall-time figures say as much about the load as
#      about the simulator; the ratio of two runs side by side says what a change did.
# Targets: at least 10000 game seconds per wall second in one process; the 1000 games
# of the tile level in at most 1 s on all cores; at most 100 MB resident per process.
# With a baseline it also says whether both played the very same games.
# The catalogue at 1000 games a level is bench/report.sh.
#   bench/sim.sh BUILD_DIR [BASELINE_SIM]
set -euo pipefail
sim="$1/tools/sim/glimmerby-sim"
baseline=${2:-}
here="$(dirname "$0")/.."
level="$here/tests/fixtures/level/tile_floor.txt"
assets="$here/assets"
cores=$(nproc)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
field() { python3 -c "import json,sys; print(json.load(sys.stdin)['$1'])"; }

# catalogue SIM OUT: 50 games of every shipped level in one process each, one level
# after the other; OUT gets one JSON summary a line and the CPU seconds of each.
catalogue() {
  local bin=$1 out=$2 n cpu
  : >"$out"
  TIMEFORMAT='%U %S'
  for n in $(seq 1 "$(ls "$here"/assets/match_data/level/[0-9]*.txt | wc -l)"); do
    cpu=$( { time "$bin" bot "$n" --runs 50 --seed 1 --jobs 1 --json --assets "$assets" >"$scratch/one.json"; } 2>&1 )
    python3 -c "
import json, sys
d = json.load(open(sys.argv[1]))
print(json.dumps({'level': sys.argv[2], 'cpu': sum(map(float, sys.argv[3].split())), 'wall': d['wallSeconds'],
                  'gameSeconds': sum(g['gameSeconds'] for g in d['games']), 'rss': d['peakResidentMB'],
                  'games': d['games']}))" \
      "$scratch/one.json" "$n" "$cpu" >>"$out"
  done
}

catalogue "$sim" "$scratch/new.jsonl"
[[ -n "$baseline" ]] && catalogue "$baseline" "$scratch/old.jsonl"
all=$("$sim" bot "$level" --runs 1000 --seed 1 --jobs "$cores" --json --assets "$assets")
wall=$(field wallSeconds <<<"$all")
rssN=$(field peakResidentMB <<<"$all")
python3 - "$scratch" "$wall" "$rssN" "$cores" "$([[ -n $baseline ]] && echo yes || echo no)" <<'PY'
import json, os, sys
scratch, wall, rssN, cores, compare = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
def load(name):
    return [json.loads(l) for l in open(os.path.join(scratch, name))]
new = load("new.jsonl")
game = sum(r["gameSeconds"] for r in new)
rate = game / sum(r["wall"] for r in new)
cpuRate = game / sum(r["cpu"] for r in new)
rss1 = max(r["rss"] for r in new)
print(f"machine load:     {os.getloadavg()[0]:.1f} over the last minute on {cores} cores")
print(f"sim one process:  {rate:.0f} game s per wall s (target >= 10000), {cpuRate:.0f} game s per CPU s, "
      f"{len(new)} shipped levels x 50 games, peak {rss1:.1f} MB (target <= 100)")
print(f"sim {cores} processes: 1000 games of the 25-move tile level in {wall:.2f} s "
      f"= {1000 / wall:.0f} playthroughs per s (target: at most 1 s), largest process {rssN:.1f} MB")
if compare == "yes":
    old = load("old.jsonl")
    print("baseline side by side (CPU seconds of the same games, baseline / this build):")
    for o, n in zip(old, new):
        print(f"  level {n['level']:>3}: {o['cpu']:6.2f} s / {n['cpu']:6.2f} s = {o['cpu'] / n['cpu']:.2f}x")
    print(f"  all levels: {sum(r['cpu'] for r in old) / sum(r['cpu'] for r in new):.2f}x; the same games "
          f"(moves, score, stars, game time): {'yes' if all(o['games'] == n['games'] for o, n in zip(old, new)) else 'NO'}")
ok = rate >= 10000 and rss1 <= 100 and rssN <= 100 and wall <= 1
print("sim benchmark:", "within targets" if ok else "OUTSIDE TARGETS")
PY
