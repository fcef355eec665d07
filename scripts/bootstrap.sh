#!/usr/bin/env bash
# Installs what the build needs from Debian's packages. As root it runs apt-get;
# otherwise it prints the exact command to run and fails.
#   scripts/bootstrap.sh [--sdl | --fuzz | --tsan]
#     --sdl adds what the desktop window needs, --fuzz clang with libFuzzer and its
#     sanitizers (scripts/fuzz.sh), --tsan ThreadSanitizer's runtime (scripts/test.sh --tsan)
set -euo pipefail

packages=(cmake g++ make ninja-build pkg-config libgtest-dev libgmock-dev
          rapidjson-dev libbenchmark-dev libpng-dev zlib1g-dev)
if [[ "${1:-}" == "--sdl" ]]; then
  # SDL2 and its image, font and mixer libraries; EGL and GL ES 2 with Mesa's
  # drivers (its software rasteriser draws where there is no GPU); Xvfb and
  # xauth for the smoke run of a real window without a display.
  packages+=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
             libegl1 libgles2 libegl-mesa0 libgl1-mesa-dri xvfb xauth)
elif [[ "${1:-}" == "--fuzz" ]]; then
  # libFuzzer and the sanitizer runtimes ship in libclang-rt, which clang only recommends.
  packages+=(clang libclang-rt-14-dev python3)
elif [[ "${1:-}" == "--tsan" ]]; then
  packages+=(libtsan2)
fi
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
