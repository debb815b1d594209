#!/usr/bin/env bash
# Installs the Debian packages that building, playing, testing and fuzzing
# need, if any is missing.
# Usage: scripts/deps.sh [play|test|bench|package|web|webtest|fuzz|windows]
set -euo pipefail

profile=${1:-test}
common=(g++ cmake ninja-build pkg-config libsdl2-dev zlib1g-dev)
case "$profile" in
  play)  packages=("${common[@]}") ;;
  test)  packages=("${common[@]}" libgtest-dev xvfb xdotool imagemagick x11-utils
                   python3-pil netpbm x11-xkb-utils xkb-data jwm) ;;
  bench) packages=("${common[@]}" libbenchmark-dev libstb-dev libsdl2-image-dev libxtst-dev libxdamage-dev
                   xvfb xdotool imagemagick linux-perf valgrind python3-pil) ;;
  package) packages=("${common[@]}" dpkg-dev lintian desktop-file-utils appstream man-db
                   xvfb xdotool imagemagick x11-utils python3-pil) ;;
  web)   packages=(cmake ninja-build emscripten) ;;
  webtest) packages=("${common[@]}" libgtest-dev emscripten chromium) ;;
  fuzz)  packages=(cmake ninja-build python3 clang) ;;
  # The cross compiler in its POSIX thread model, zlib for it, GoogleTest's
  # sources, apt-get source's unpacker, Wine, NSIS; Xvfb and what the
  # end-to-end scripts use for the checks of the game under Wine.
  windows) packages=(cmake ninja-build g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest
                   dpkg-dev wine wine64 nsis xvfb xdotool x11-utils imagemagick python3-pil
                   python3-xlib gcc libx11-dev) ;;
  *) echo "usage: $0 [play|test|bench|package|web|webtest|fuzz|windows]" >&2; exit 2 ;;
esac

install_missing() {  # packages...
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_missing "${packages[@]}"
if [ "$profile" = fuzz ]; then
  # libFuzzer and the sanitizer runtimes, and llvm-profdata and llvm-cov,
  # of the very release of the clang just installed.
  llvm=$(clang -dumpversion | cut -d. -f1)
  install_missing "libclang-rt-$llvm-dev" "llvm-$llvm"
fi
