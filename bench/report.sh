#!/usr/bin/env bash
# The bot's report over the shipped catalogue, on a Release build of glimmerby-sim:
# 1000 games a level with each policy on all the cores, its wall time, and the games
# per second per process of each policy (from report.json).
#   bench/report.sh BUILD_DIR [RUNS] [POLICIES]   (defaults: 1000, random,hint,lookahead)
# JOBS=N runs N processes instead of one per core (a machine shared with others);
# OUT=DIR keeps the report's files there.
# The look-ahead takes most of the time (docs/bot-report.md has the figures): about
# 200 process minutes at 1000 games a level on a loaded machine, against a few for
# the other two.
set -euo pipefail
sim="$1/tools/sim/glimmerby-sim"
runs=${2:-1000}
policies=${3:-random,hint,lookahead}
catalogue="$(dirname "$0")/../assets/match_data/level/levels.txt"
cores=${JOBS:-$(nproc)}
if [[ -n "${OUT:-}" ]]; then
  out=$OUT
  mkdir -p "$out"
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
start=$(date +%s.%N)
"$sim" report "$catalogue" --runs "$runs" --seed 1 --jobs "$cores" --policies "$policies" --out "$out"
end=$(date +%s.%N)
python3 - "$out/report.json" "$start" "$end" "$cores" <<'PY'
import json, os, sys
report = json.load(open(sys.argv[1]))
wall = float(sys.argv[3]) - float(sys.argv[2])
cores = int(sys.argv[4])
print(f"machine load:  {os.getloadavg()[0]:.1f} over the last minute, {os.cpu_count()} cores in the machine")
print(f"report:        {len({r['level'] for r in report['results']})} levels x {report['runs']} games "
      f"in {wall:.1f} s on {cores} processes")
by = {}
for r in report["results"]:
    by.setdefault(r["policy"], []).append(r)
for policy, rows in by.items():
    games = sum(r["runs"] for r in rows)
    seconds = sum(r["wallSeconds"] for r in rows)
    passed = sum(r["wins"] for r in rows) / games
    print(f"{policy:10s}     {games / seconds / cores:7.1f} games/s per process "
          f"({seconds:.1f} s wall), pass rate over the catalogue {passed:.3f}")
PY
