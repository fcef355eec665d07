#!/usr/bin/env bash
# Builds the benchmarks in Release in build/bench and runs them.
#   scripts/bench.sh                          every benchmark
#   scripts/bench.sh --benchmark_filter=Headless   arguments go to the benchmark program
# The frame-cost budget is 50 us per frame (Release, headless, 500 busy nodes).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERBY_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dir" --target glimmerby_bench -j "$(nproc)"
exec "$dir/bench/glimmerby_bench" "$@"
