#!/usr/bin/env bash
# Format and lint checks over our sources: clang-format must leave them unchanged
# and clang-tidy (checks in .clang-tidy) must find nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' 'bench/*.cpp')
[[ ${#files[@]} -eq 0 ]] && exit 0
clang-format --dry-run -Werror "${files[@]}"
echo "lint: ${#files[@]} files formatted"

# clang-tidy reads the compile commands of the regular test build.
db=build/test
[[ -f $db/compile_commands.json ]] || { echo "lint: run scripts/test.sh first" >&2; exit 1; }
# The desktop backend and the browser's (and its entry point) compile against headers
# the native test build does not have.
mapfile -t sources < <(git ls-files 'src/*.cpp' | grep -v -e '/backend/sdl/' -e '/backend/web/' -e '^src/app/web/')
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$db" --quiet \
    --extra-arg=-Wno-overloaded-virtual --extra-arg=-Wno-ambiguous-reversed-operator \
    --extra-arg=-Wno-unknown-warning-option 2>/dev/null
echo "lint: clang-tidy clean on ${#sources[@]} files"
