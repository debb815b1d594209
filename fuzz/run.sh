#!/usr/bin/env bash
# Builds the reader fuzz targets through CMake (VELMORAN_FUZZ=ON, clang,
# AddressSanitizer and UndefinedBehaviorSanitizer) and fuzzes each one.
#
#   bash fuzz/run.sh [SECONDS]      fuzz every target SECONDS s, all at once
#                                   (default 60); fails on any finding
#   bash fuzz/run.sh --minimise     shrink each stored corpus to the inputs
#                                   that keep its coverage
#   bash fuzz/run.sh --new-inputs   copy the stored inputs that reach edges
#                                   tests/data/fuzz/ does not to
#                                   $FUZZ_OUT/new-inputs/<target>/; see
#                                   fuzz/README.md for what to commit
#
# The corpus each target grows is kept between runs in
# $FUZZ_CORPUS/<target> (default ${XDG_CACHE_HOME:-~/.cache}/velmoran-fuzz),
# seeded when empty. Each target runs in $FUZZ_WORKERS processes (default:
# the cores shared out among the targets). The build, logs and crashing
# inputs go to $FUZZ_OUT (default fuzz/out/); tests/data/fuzz/ is only read.
set -euo pipefail
# shellcheck source=fuzz/lib.sh
source "$(dirname "$0")/lib.sh"

mode=fuzz
seconds=60
case "${1:-}" in
  --minimise) mode=minimise ;;
  --new-inputs) mode=new-inputs ;;
  --help|-h) sed -n '2,18s/^# \{0,1\}//p' "$0"; exit 0 ;;
  "") ;;
  *) [[ $1 =~ ^[0-9]+$ ]] || { echo "usage: $0 [SECONDS|--minimise|--new-inputs]" >&2; exit 2; }
     seconds=$1 ;;
esac

corpus=${FUZZ_CORPUS:-${XDG_CACHE_HOME:-$HOME/.cache}/velmoran-fuzz}
# Processes per target: the machine's cores shared out among the targets.
workers=${FUZZ_WORKERS:-$(( $(nproc) / ${#targets[@]} ))}
[ "$workers" -ge 1 ] || workers=1
fuzz_build "$out/build" -DVELMORAN_FUZZ_COVERAGE=OFF
bin=$out/build/fuzz

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# A stored corpus that is missing or empty starts from the generated seeds,
# the committed inputs, the reader fixtures and the tile sheet.
seed_corpus() {  # target
  local t=$1 dir=$corpus/$1 ext
  mkdir -p "$dir"
  [ -z "$(ls -A "$dir")" ] || return 0
  python3 "$here/make_seeds.py" "$out/seeds"
  cp "$out/seeds/$t/"* "$dir/"
  cp "$root/tests/data/fuzz/$t/"* "$dir/"
  for ext in $(fixture_extensions "$t"); do
    find "$root/tests/data" -maxdepth 1 -type f -iname "*.$ext" -exec cp {} "$dir/" \;
  done
  if [ "$t" = bmp ]; then cp "$root/DATA/TILE.BMP" "$dir/"; fi
  echo "fuzz_$t: corpus $dir seeded with $(count_files "$dir") inputs"
}

# libFuzzer's merge keeps, of the inputs in the later folders, those that
# reach features the first folder's inputs do not.
minimise() {  # target
  local t=$1 dir=$corpus/$1 smaller=$corpus/$1.minimising
  [ -d "$dir" ] || { echo "fuzz_$t: no corpus at $dir"; return 0; }
  rm -rf "$smaller"
  mkdir -p "$smaller" "$out/logs"
  "$bin/fuzz_$t" -merge=1 -max_len=$max_len "$smaller" "$dir" >"$out/logs/minimise_$t.log" 2>&1 ||
    { tail -n 20 "$out/logs/minimise_$t.log" >&2; return 1; }
  echo "fuzz_$t: $(count_files "$dir") inputs minimised to $(count_files "$smaller")"
  rm -rf "$dir"
  mv "$smaller" "$dir"
}

new_inputs() {  # target
  local t=$1 merged=$out/new-inputs/$1.merged found=$out/new-inputs/$1 name
  rm -rf "$merged" "$found"
  mkdir -p "$merged" "$found" "$out/logs"
  cp "$root/tests/data/fuzz/$t/"* "$merged/"
  # Edges only: an input that merely runs a loop more often is not new.
  "$bin/fuzz_$t" -merge=1 -use_counters=0 -max_len=$max_len "$merged" "$corpus/$t" \
    >"$out/logs/new_inputs_$t.log" 2>&1 ||
    { tail -n 20 "$out/logs/new_inputs_$t.log" >&2; return 1; }
  for name in $(ls "$merged"); do
    [ -e "$root/tests/data/fuzz/$t/$name" ] || mv "$merged/$name" "$found/"
  done
  rm -rf "$merged"
  echo "fuzz_$t: $(count_files "$found") new inputs in $found"
}

case $mode in
  minimise)
    for t in "${targets[@]}"; do minimise "$t"; done
    exit 0 ;;
  new-inputs)
    for t in "${targets[@]}"; do new_inputs "$t"; done
    exit 0 ;;
esac

rm -rf "$out/artifacts" "$out/logs"
mkdir -p "$out/artifacts" "$out/logs"
jobs=()  # "target worker pid"
for t in "${targets[@]}"; do
  seed_corpus "$t"
  mkdir -p "$out/artifacts/$t"
  for w in $(seq "$workers"); do
    # New inputs go to the first folder, which the workers of a target
    # share; the committed inputs are read as well, so that inputs added to
    # tests/data/fuzz/ count from the next run on.
    "$bin/fuzz_$t" -max_total_time="$seconds" -max_len=$max_len -rss_limit_mb=2048 -timeout=20 \
      -print_final_stats=1 -artifact_prefix="$out/artifacts/$t/" \
      "$corpus/$t" "$root/tests/data/fuzz/$t" >"$out/logs/$t.$w.log" 2>&1 &
    jobs+=("$t $w $!")
  done
done
echo "fuzzing ${targets[*]} for $seconds s, $workers worker(s) each;" \
     "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

declare -A runs rate status
for job in "${jobs[@]}"; do
  read -r t w pid <<<"$job"
  code=0
  wait "$pid" || code=$?
  log=$out/logs/$t.$w.log
  if [ "$code" -ne 0 ]; then
    status[$t]="exit $code, see $log"
    tail -n 40 "$log"
  fi
  runs[$t]=$(( ${runs[$t]:-0} + $(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1 | grep . || echo 0) ))
  rate[$t]=$(( ${rate[$t]:-0} + $(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1 | grep . || echo 0) ))
done
failed=0
for t in "${targets[@]}"; do
  if [ -z "${status[$t]:-}" ]; then
    printf 'fuzz_%-5s %12s executions (%s/s), corpus %s inputs, no finding\n' \
      "$t" "${runs[$t]}" "${rate[$t]}" "$(count_files "$corpus/$t")"
  else
    failed=1
    printf 'fuzz_%-5s %12s executions, FINDING (%s)\n' "$t" "${runs[$t]}" "${status[$t]}"
    find "$out/artifacts/$t" -type f
  fi
done
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$failed"
