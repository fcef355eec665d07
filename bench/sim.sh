#!/usr/bin/env bash
# The simulator's speed, on a Release build of glimmerby-sim (scripts/bench.sh --sim):
#   1. one process: game seconds simulated per wall second (and per CPU second), the bot playing
#      the 25-move tile level tests/fixtures/level/tile_floor.txt from seed 1, 200 games;
#   2. playthroughs per second with --jobs equal to the cores, 1000 games.
# Targets: at least 1000 game seconds per wall second in one process (so that
# 1000 bot games of a 25-move level finish in under 10 s here), at most 100 MB
# resident per simulator process.
#   bench/sim.sh BUILD_DIR
set -euo pipefail
sim="$1/tools/sim/glimmerby-sim"
level="$(dirname "$0")/../tests/fixtures/level/tile_floor.txt"
cores=$(nproc)
field() { python3 -c "import json,sys; print(json.load(sys.stdin)['$1'])"; }

# The one-process run also reports its CPU time: on a loaded machine the wall-time
# rate says more about the load than about the simulator.
TIMEFORMAT='%U %S'
cpu=$( { time "$sim" bot "$level" --runs 200 --seed 1 --jobs 1 --json >"${TMPDIR:-/tmp}/glimmerby-sim-bench.$$"; } 2>&1 )
one=$(cat "${TMPDIR:-/tmp}/glimmerby-sim-bench.$$")
rm -f "${TMPDIR:-/tmp}/glimmerby-sim-bench.$$"
all=$("$sim" bot "$level" --runs 1000 --seed 1 --jobs "$cores" --json)
rate=$(field gameSecondsPerWallSecond <<<"$one")
cpuRate=$(python3 -c "
import json, sys
used = sum(map(float, sys.argv[1].split()))
print(sum(g['gameSeconds'] for g in json.load(sys.stdin)['games']) / used)" "$cpu" <<<"$one")
rss1=$(field peakResidentMB <<<"$one")
wall=$(field wallSeconds <<<"$all")
rssN=$(field peakResidentMB <<<"$all")
python3 - "$rate" "$rss1" "$wall" "$rssN" "$cores" "$cpuRate" <<'PY'
import os, sys
rate, rss1, wall, rssN, cores, cpuRate = map(float, sys.argv[1:])
print(f"machine load:     {os.getloadavg()[0]:.1f} over the last minute on {int(cores)} cores")
print(f"sim one process:  {rate:.0f} game s per wall s (target >= 1000), {cpuRate:.0f} game s per CPU s, "
      f"peak {rss1:.1f} MB (target <= 100)")
print(f"sim {int(cores)} processes: 1000 games in {wall:.2f} s = {1000 / wall:.1f} playthroughs per s "
      f"(target: under 10 s), largest process {rssN:.1f} MB")
ok = rate >= 1000 and rss1 <= 100 and rssN <= 100 and wall < 10
print("sim benchmark:", "within targets" if ok else "OUTSIDE TARGETS")
PY
