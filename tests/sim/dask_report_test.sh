#!/usr/bin/env bash
# The cluster driver on a local Dask cluster of two worker processes gives the
# report a local run gives for the same seeds (all but the timings), with the
# games of a level split over shards of 4. Skips (77) without Dask distributed.
set -euo pipefail
sim=$1 source=$2
python=/usr/bin/python3
"$python" -c "import distributed" 2>/dev/null || { echo "Dask distributed is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
levels=("$source/tests/fixtures/level/tile_floor.txt" 1)
"$sim" report "${levels[@]}" --runs 10 --seed 4 --jobs 2 --policies random,hint \
  --assets "$source/assets" --out "$work/local"
"$python" "$source/tools/sim/dask_report.py" --sim "$sim" --local-workers 2 --shard 4 --runs 10 --seed 4 \
  --policies random,hint --assets "$source/assets" --out "$work/cluster" "${levels[@]}"
"$python" - "$work/local/report.json" "$work/cluster/report.json" <<'PY'
import json, sys
timing = {"wallSeconds", "gamesPerSecondPerProcess"}
a, b = (json.load(open(p)) for p in sys.argv[1:3])
strip = lambda r: [{k: v for k, v in row.items() if k not in timing} for row in r["results"]]
assert len(a["results"]) == 4, a["results"]
assert strip(a) == strip(b), "the cluster's report differs from the local one"
print("same results:", [(r["level"][-14:], r["policy"], r["wins"]) for r in a["results"]])
PY
