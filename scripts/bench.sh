#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench; build/bench-sdl with the desktop
# backend) and runs them.
#   scripts/bench.sh                               the engine and game benchmarks
#   scripts/bench.sh --benchmark_filter=Headless   arguments go to the benchmark program
#   scripts/bench.sh --sdl [args]                  the desktop backend's: milliseconds per
#                                                  rendered frame offscreen, OpenGL ES 2
#                                                  against SDL's software renderer
#   scripts/bench.sh --play [--level N] [--seed S] a frame of real play: the game's logic and
#                                                  drawing while the hint's moves set off cascades
#                                                  on a level, 1280 x 720 offscreen through OpenGL
#                                                  ES 2 (Mesa's rasteriser on 4 threads); p50 and p99
#                                                  milliseconds, draw calls and pixels filled per
#                                                  frame, and the peak resident memory
#   scripts/bench.sh --map [--rounds N]            the level map flung across 110 levels and back,
#                                                  1280 x 720 offscreen through OpenGL ES 2; p50 and
#                                                  p99 milliseconds per frame, resident memory
#   scripts/bench.sh --all                         both programs, one after the other
#   scripts/bench.sh --sim [BASELINE_SIM]          the simulator: game seconds per wall second
#                                                  in one process, playthroughs per second on
#                                                  every core (bench/sim.sh)
# Budgets: 50 us per headless frame (500 busy nodes); 8 ms per frame for 500 moving
# sprites at 1280 x 720 through OpenGL ES 2 (Mesa's software rasteriser without a GPU);
# p99 at most 12 ms per frame of play and at most 150 MB resident (--play); p99 at
# most 8 ms per frame of the flung map, resident memory flat (--map).
set -euo pipefail
cd "$(dirname "$0")/.."
which=game
case "${1:-}" in
  --sdl) which=sdl; shift ;;
  --all) which=all; shift ;;
  --sim) which=sim; shift ;;
  --play) which=play; shift ;;
  --map) which=map; shift ;;
esac
dir=build/bench
sdl=OFF
targets=(glimmerby_bench)
[[ "$which" == sim ]] && targets=(glimmerby-sim)
if [[ "$which" != game && "$which" != sim ]]; then
  bash scripts/bootstrap.sh --sdl
  sdl=ON
  dir=build/bench-sdl
  targets=(glimmerby_sdl_bench)
  [[ "$which" == all ]] && targets+=(glimmerby_bench)
  [[ "$which" == play ]] && targets=(glimmerby_play_bench)
  [[ "$which" == map ]] && targets=(glimmerby_map_bench)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERBY_WERROR=ON -DBUILD_TESTING=OFF \
  -DGLIMMERBY_SDL="$sdl" >/dev/null
cmake --build "$dir" --target "${targets[@]}" -j "$(nproc)"
case "$which" in
  game) exec "$dir/bench/glimmerby_bench" "$@" ;;
  sim) exec bash bench/sim.sh "$dir" "$@" ;;
  sdl) exec "$dir/bench/glimmerby_sdl_bench" "$@" ;;
  play) exec "$dir/bench/glimmerby_play_bench" "$@" ;;
  map) exec "$dir/bench/glimmerby_map_bench" "$@" ;;
  all) "$dir/bench/glimmerby_bench" "$@"; exec "$dir/bench/glimmerby_sdl_bench" "$@" ;;
esac
