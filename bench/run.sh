#!/usr/bin/env bash
# Builds and runs the benchmarks and prints each comparison as a ratio of
# medians measured in one run of one program on this machine.
# Usage: bash bench/run.sh [benchmark flags, e.g. --benchmark_min_time=0.1]
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
build=$src/build-bench
out=$build/bench

bash scripts/deps.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_decode bench_frame
/usr/bin/python3 bench/make_fixtures.py DATA/TILE.BMP "$out/fixtures"

# Repetitions interleaved at random, so that a slow moment of the machine
# does not fall on one side of a comparison only.
flags=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
       --benchmark_report_aggregates_only=true --benchmark_out_format=json)
"$out/bench_decode" "${flags[@]}" --benchmark_out="$out/decode.json" "$@" "$out/fixtures"
"$out/bench_frame" "${flags[@]}" --benchmark_out="$out/frame.json" "$@" "$src"

/usr/bin/python3 - "$out/decode.json" "$out/frame.json" <<'EOF'
import json
import sys

def medians(path):
    runs = json.load(open(path))["benchmarks"]
    return {r["run_name"]: r["real_time"] for r in runs
            if r.get("aggregate_name") == "median" and not r.get("error_occurred")}

decode = medians(sys.argv[1])
frame = medians(sys.argv[2])

def verdict(ratio, goal):
    return "met" if ratio <= goal else "MISSED"

print("\nDecoding, file on disk to pixels in memory (median times):")
for group, peers in (("bmp8/256x160", ("sdl2", "stb")), ("bmp8/2048x2048", ("sdl2", "stb")),
                     ("pcx8/320x200", ("sdl2_image",)), ("pcx8/2048x2048", ("sdl2_image",))):
    ours = decode.get(group + "/nurv")
    times = {p: decode.get(group + "/" + p) for p in peers}
    if ours is None or None in times.values():
        print(f"  {group:16} not measured")
        continue
    best = min(times, key=times.get)
    ratio = ours / times[best]
    each = ", ".join(f"{p} {t:.1f} us" for p, t in times.items())
    print(f"  {group:16} nurv {ours:9.1f} us; {each}")
    print(f"  {'':16} nurv / best peer ({best}) = {ratio:.2f}   goal <= 1.0   {verdict(ratio, 1.0)}")

print("\nFrames on the headless machine (median times):")
# Each ratio and its goal; None: reported without a goal.
tiles = frame.get("baseline/tile_copy_192")
memset = frame.get("baseline/memset_64000")
for name, base, base_text, goal in (
        ("run/idle_play_frame", tiles, "memcpy of the 192 tiles", 2.0),
        ("run/arrow_key_frame", tiles, "memcpy of the 192 tiles", 2.0),
        ("toolkit/water_tiles_192", tiles, "memcpy of the 192 tiles", None),
        ("toolkit/clear", memset, "memset of 64000 bytes", None)):
    t = frame.get(name)
    if t is None or base is None:
        print(f"  {name:24} not measured")
        continue
    line = f"  {name:24} {t:9.2f} us = {t / base:5.2f} x {base_text} ({base:.2f} us)"
    line += f"   goal <= {goal:g}   {verdict(t / base, goal)}" if goal is not None else "   no goal"
    print(line)
for name in ("run/main_menu_pass", "run/new_game_pass"):
    t = frame.get(name)
    print(f"  {name:24} " + (f"{t:9.2f} us   no goal" if t is not None else "not measured"))
EOF
