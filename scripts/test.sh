#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh              regular build in build/test
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer in build/asan
# The desktop backend is built and its pixel tests run offscreen (SDL's offscreen
# video driver, Mesa's software rasteriser); GLIMMERBY_SDL=OFF leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."
sdl=${GLIMMERBY_SDL:-ON}
if [[ "$sdl" == "ON" ]]; then
  bash scripts/bootstrap.sh --sdl
else
  bash scripts/bootstrap.sh
fi

dir=build/test
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERBY_WERROR=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
  dir=build/asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DGLIMMERBY_WERROR=ON -DGLIMMERBY_SANITIZE=ON)
fi
jobs=$(nproc)
flags+=(-DGLIMMERBY_SDL="$sdl")
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The SDL tests draw without a display and play into SDL's silent audio driver.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error
