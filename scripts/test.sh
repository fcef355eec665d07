#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh              regular build in build/test
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer in build/asan
#   scripts/test.sh --tsan       ThreadSanitizer in build/tsan: only the programs of the
#                                tests labelled "threads" are built, and only those run
# The desktop backend is built and its pixel tests run offscreen (SDL's offscreen
# video driver, Mesa's software rasteriser); GLIMMERBY_SDL=OFF leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."
sdl=${GLIMMERBY_SDL:-ON}
if [[ "${1:-}" == "--tsan" ]]; then
  sdl=OFF  # no threads test draws
  bash scripts/bootstrap.sh --tsan
elif [[ "$sdl" == "ON" ]]; then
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
targets=()
ctest_args=()
if [[ "${1:-}" == "--tsan" ]]; then
  dir=build/tsan
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERBY_WERROR=ON -DGLIMMERBY_TSAN=ON)
  targets=(--target threads_tests)
  ctest_args=(-L threads)
fi
jobs=$(nproc)
flags+=(-DGLIMMERBY_SDL="$sdl")
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# The SDL tests draw without a display and play into SDL's silent audio driver.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error "${ctest_args[@]}"
