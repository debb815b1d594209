# What fuzz/run.sh and fuzz/coverage.sh share: paths, the targets, and the
# CMake build of the fuzz targets with clang. Sourced, not run.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
out=${FUZZ_OUT:-$here/out}
targets=(bmp pcx pal tiff)
# Long enough for the largest seed picture (a 320 x 200 PCX).
max_len=70000

# The file name endings of each target's fixtures in tests/data/.
fixture_extensions() {  # target
  case $1 in
    bmp) echo bmp ;;
    pcx) echo pcx ;;
    pal) echo pal ;;
    tiff) echo "tif tiff" ;;
  esac
}

count_files() {  # folder
  find "$1" -type f 2>/dev/null | wc -l
}

# Installs clang with its runtimes if missing, then configures and builds the
# fuzz targets in BUILD_DIR. Sets `llvm_version`, the major version of the
# clang that built them, for the matching llvm tools.
fuzz_build() {  # BUILD_DIR [CMAKE_ARGS...]
  local dir=$1
  shift
  bash "$root/scripts/deps.sh" fuzz
  local cc=${CC_FUZZ:-clang} cxx=${CXX_FUZZ:-clang++}
  llvm_version=$("$cxx" -dumpversion | cut -d. -f1)
  mkdir -p "$out/logs"
  if ! { cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
           -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
           -DVELMORAN_FUZZ=ON -DNURV_SDL=OFF -DVELMORAN_TESTS=OFF -DVELMORAN_GAME=OFF "$@" &&
         cmake --build "$dir" --target fuzz_targets; } >"$out/logs/build_$(basename "$dir").log" 2>&1; then
    echo "fuzz: building the fuzz targets failed:" >&2
    tail -n 30 "$out/logs/build_$(basename "$dir").log" >&2
    return 1
  fi
}
