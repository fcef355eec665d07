#!/usr/bin/env bash
# The browser build's test: builds build/web (scripts/web.sh), serves it on a
# free port of 127.0.0.1, and plays level 1 in headless Chromium through the
# DevTools protocol (scripts/web-test.js): the first frame, a one-finger swipe on
# the board, a screenshot that shows the board and a console with no error.
#   scripts/web-test.sh [--no-build] [--shot PATH]
#     --shot PATH  where the screenshot goes (default build/web-test/web.png;
#                  docs/screens/web.png is made with --shot docs/screens/web.png)
# Prints the first frame's time, the frame time in play and the page's download
# size, and closes with "N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/.."
build=1
shot=build/web-test/web.png
while [[ $# -gt 0 ]]; do
  case "$1" in
    --no-build) build=0 ;;
    --shot) shot="$2"; shift ;;
    *) echo "web-test: unknown option $1 (use --no-build or --shot PATH)" >&2; exit 2 ;;
  esac
  shift
done
[[ $build == 1 ]] && bash scripts/web.sh --no-serve
command -v chromium >/dev/null || { echo "web-test: no chromium; run scripts/bootstrap.sh --web" >&2; exit 1; }
mkdir -p build/web-test "$(dirname "$shot")"

# The page's download: what a browser fetches, compressed as a server would send it.
size() { gzip -9 -c "$1" | wc -c; }
wasm=$(size build/web/glimmerby.wasm)
data=$(size build/web/glimmerby.data)
js=$(size build/web/glimmerby.js)
echo "web-test: download (gzip -9): wasm $wasm B, data $data B, js $js B, total $((wasm + data + js)) B"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web >build/web-test/server.log 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done
node --experimental-websocket --no-warnings scripts/web-test.js "http://127.0.0.1:$port/index.html?level=1&seed=1" \
  "$shot" build/web-test/result.json
