#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need,
# if any is missing. Usage: scripts/deps.sh [play|test|bench|package|web|webtest]
set -euo pipefail

common=(g++ cmake ninja-build pkg-config libsdl2-dev zlib1g-dev)
case "${1:-test}" in
  play)  packages=("${common[@]}") ;;
  test)  packages=("${common[@]}" libgtest-dev xvfb xdotool imagemagick x11-utils
                   clang libclang-rt-14-dev python3-pil netpbm x11-xkb-utils xkb-data jwm) ;;
  bench) packages=("${common[@]}" libbenchmark-dev libstb-dev libsdl2-image-dev
                   xvfb xdotool imagemagick linux-perf valgrind python3-pil) ;;
  package) packages=("${common[@]}" dpkg-dev lintian desktop-file-utils appstream man-db
                   xvfb xdotool imagemagick x11-utils python3-pil) ;;
  web)   packages=(cmake ninja-build emscripten) ;;
  webtest) packages=("${common[@]}" libgtest-dev emscripten chromium) ;;
  *) echo "usage: $0 [play|test|bench|package|web|webtest]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
