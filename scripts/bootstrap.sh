#!/usr/bin/env bash
# Installs what the build needs from Debian's packages. As root it runs apt-get;
# otherwise it prints the exact command to run and fails.
#   scripts/bootstrap.sh [--sdl] [--art] [--sound] [--fuzz] [--tsan] [--report-tools] [--cluster] [--web]
#     --sdl    adds what the desktop window needs
#     --report-tools  adds headless Chromium, which draws the picture of the bot's
#              HTML report for the README (scripts/report-picture.sh); no test needs it
#     --cluster adds Dask distributed, for the bot's report over a cluster
#              (tools/sim/dask_report.py); its test skips without it
#     --web    adds what the browser build (scripts/web.sh) and its test in
#              headless Chromium (scripts/web-test.sh) need
#     --art    adds librsvg's rsvg-convert, which draws the element pictures from
#              content/elements/*.svg (scripts/assets.sh and the check that the
#              committed art is their drawing; without it that check is skipped)
#     --sound  adds the tools that remake the sounds (scripts/assets.sh --sounds);
#              the game and its tests need none of them: the sounds are committed
#     --fuzz   clang with libFuzzer and its sanitizers (scripts/fuzz.sh)
#     --tsan   ThreadSanitizer's runtime (scripts/test.sh --tsan)
set -euo pipefail

# default-jdk-headless: the JNI headers, a Java VM and javac for the tests of the
# Java host bridge (the build leaves the bridge out without them).
packages=(cmake g++ make ninja-build pkg-config libgtest-dev libgmock-dev
          rapidjson-dev libbenchmark-dev libpng-dev zlib1g-dev default-jdk-headless)
for arg in "$@"; do
  case "$arg" in
    --sdl)
      # SDL2 and its image, font and mixer libraries; EGL and GL ES 2 with Mesa's
      # drivers (its software rasteriser draws where there is no GPU); Xvfb and
      # xauth for the smoke run of a real window without a display.
      packages+=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
                 libegl1 libgles2 libegl-mesa0 libgl1-mesa-dri xvfb xauth) ;;
    --web)
      # Emscripten (its optimiser runs under node with Debian's acorn), stb's
      # picture and font headers, the browser for the page's test, ccache for
      # Emscripten's compiles.
      packages+=(emscripten node-acorn libstb-dev chromium ccache) ;;
    --art)
      packages+=(librsvg2-bin) ;;
    --sound)
      # Notes rendered through the General MIDI sound font, effects shaped and
      # measured with sox (and its MP3 reader), MP3 and Ogg Vorbis encoders.
      packages+=(python3 fluidsynth fluid-soundfont-gm sox libsox-fmt-mp3 lame vorbis-tools) ;;
    --fuzz)
      # libFuzzer and the sanitizer runtimes ship in libclang-rt, which clang only recommends.
      packages+=(clang libclang-rt-14-dev python3) ;;
    --tsan)
      packages+=(libtsan2) ;;
    --report-tools)
      packages+=(chromium) ;;
    --cluster)
      packages+=(python3 python3-distributed python3-dask) ;;
    *)
      echo "bootstrap: unknown option $arg (use --sdl, --art, --sound, --fuzz, --tsan, --report-tools, --cluster or --web)" >&2
      exit 2 ;;
  esac
done
if [[ "${GLIMMERBY_LINT:-}" == "1" ]]; then
  packages+=(clang-format clang-tidy)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  echo "bootstrap: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "bootstrap: missing packages; run:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
