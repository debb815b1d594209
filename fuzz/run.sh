#!/usr/bin/env bash
# Builds the reader fuzz targets (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS seconds, all four at
# once. Fails on any finding; the crashing input is left in
# fuzz/out/artifacts/.
#
#   bash fuzz/run.sh [SECONDS]     (default 60)
#
# Everything is built and written under fuzz/out/ (or $FUZZ_OUT); the
# committed inputs in tests/data/fuzz/ are only read.
set -euo pipefail

seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${FUZZ_OUT:-$here/out}
targets=(bmp pcx pal tiff)

cxx=${CXX_FUZZ:-}
if [ -z "$cxx" ]; then
  for candidate in clang++-14 clang++; do
    if command -v "$candidate" >/dev/null; then cxx=$candidate; break; fi
  done
fi
[ -n "$cxx" ] || { echo "fuzz: clang++ not found" >&2; exit 1; }

sources_for() {
  case $1 in
    bmp) echo "$root/NURV/FILE/BMP.cpp $root/NURV/stream.cpp" ;;
    pcx) echo "$root/NURV/FILE/PCX.cpp $root/NURV/FILE/PAL.cpp" ;;
    pal) echo "$root/NURV/FILE/PAL.cpp" ;;
    tiff) echo "$root/NURV/FILE/TIFF.cpp" ;;
  esac
}

rm -rf "$out/corpus" "$out/seeds" "$out/artifacts" "$out/logs"
mkdir -p "$out/bin" "$out/corpus" "$out/seeds" "$out/artifacts" "$out/logs"

# Build.
pids=()
for t in "${targets[@]}"; do
  # shellcheck disable=SC2046
  "$cxx" -std=c++20 -g -O1 -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root" "$here/fuzz_$t.cpp" $(sources_for "$t") \
    -o "$out/bin/fuzz_$t" >"$out/logs/build_$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz: building fuzz_${targets[$i]} failed:" >&2
    tail -n 30 "$out/logs/build_${targets[$i]}.log" >&2
    exit 1
  fi
done

# Seed corpora: generated files, the test fixtures of each kind, the tile
# sheet, and every input kept from earlier findings.
python3 "$here/make_seeds.py" "$out/seeds"
copy_matching() {  # target, name patterns...
  local t=$1; shift
  local pattern
  for pattern in "$@"; do
    find "$root/tests/data" -maxdepth 1 -type f -iname "$pattern" -exec cp {} "$out/seeds/$t/" \;
  done
  if [ -d "$root/tests/data/fuzz/$t" ]; then
    cp "$root/tests/data/fuzz/$t/"* "$out/seeds/$t/" 2>/dev/null || true
  fi
}
copy_matching bmp '*.bmp'
[ -f "$root/DATA/TILE.BMP" ] && cp "$root/DATA/TILE.BMP" "$out/seeds/bmp/"
copy_matching pcx '*.pcx'
copy_matching pal '*.pal'
copy_matching tiff '*.tif' '*.tiff'

# Run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t"
  "$out/bin/fuzz_$t" -max_total_time="$seconds" -max_len=70000 -rss_limit_mb=2048 -timeout=20 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$t/" \
    "$out/corpus/$t" "$out/seeds/$t" >"$out/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$t.log" | tail -n 1)
  units=$(find "$out/corpus/$t" -type f | wc -l)
  if [ "$status" -eq 0 ]; then
    printf 'fuzz_%-5s %12s executions, %5s new corpus inputs, no finding\n' "$t" "${runs:-?}" "$units"
  else
    failed=1
    printf 'fuzz_%-5s %12s executions, FINDING (exit %s)\n' "$t" "${runs:-?}" "$status"
    tail -n 40 "$out/logs/$t.log"
    find "$out/artifacts/$t" -type f
  fi
done
exit "$failed"
