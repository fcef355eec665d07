#!/usr/bin/env bash
# Draws docs/report-preview.png, the picture of the bot's report in the README: a
# report of the shipped catalogue (100 games a level with each of the three policies,
# seed 1; about 3 minutes on 4 cores) drawn by
# headless Chromium. Needs a build in build/test and bootstrap.sh --report-tools.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh --report-tools
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
build/test/tools/sim/glimmerby-sim report assets/match_data/level/levels.txt \
  --runs 100 --seed 1 --jobs 4 --policies random,hint,lookahead --out "$out"
chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars \
  --screenshot="$PWD/docs/report-preview.png" --window-size=1280,1400 "file://$out/report.html"
