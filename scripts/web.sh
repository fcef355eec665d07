#!/usr/bin/env bash
# Builds the game for the browser into build/web (index.html, glimmerby.js,
# glimmerby.wasm, glimmerby.data) with Debian's Emscripten and serves it on
# http://localhost:8080/ (Ctrl-C stops the server).
#   scripts/web.sh [--no-serve] [--port N]
# Needs `scripts/bootstrap.sh --web`. Emscripten's compiles go through ccache
# when it is installed (EM_COMPILER_WRAPPER).
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
port=8080
while [[ $# -gt 0 ]]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --port) port="$2"; shift ;;
    *) echo "web: unknown option $1 (use --no-serve or --port N)" >&2; exit 2 ;;
  esac
  shift
done
command -v emcc >/dev/null || { echo "web: no emcc; run scripts/bootstrap.sh --web" >&2; exit 1; }
# Debian's emcc runs its JavaScript optimiser under node, which needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if command -v ccache >/dev/null && [[ -z "${EM_COMPILER_WRAPPER:-}" ]]; then
  export EM_COMPILER_WRAPPER=ccache
fi
jobs="${GLIMMERBY_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
mkdir -p build
emcmake cmake -S web -B build/web-cmake "${gen[@]}" -DCMAKE_BUILD_TYPE=Release >build/web-configure.log 2>&1 \
  || { cat build/web-configure.log >&2; exit 1; }
cmake --build build/web-cmake -j "$jobs"
mkdir -p build/web
for f in index.html glimmerby.js glimmerby.wasm glimmerby.data; do
  cp -f "build/web-cmake/$f" build/web/
done
echo "web: build/web/ ($(du -sh build/web | cut -f1))"
if [[ $serve == 1 ]]; then
  echo "web: serving http://localhost:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi
