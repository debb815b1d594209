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
cmake --build --preset bench --target bench_decode bench_frame bench_window bench_startup
/usr/bin/python3 bench/make_fixtures.py DATA/TILE.BMP "$out/fixtures"

# Repetitions interleaved at random, so that a slow moment of the machine
# does not fall on one side of a comparison only.
flags=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
       --benchmark_report_aggregates_only=true --benchmark_out_format=json)
"$out/bench_decode" "${flags[@]}" --benchmark_out="$out/decode.json" "$@" "$out/fixtures"
"$out/bench_decode" "${flags[@]}" --benchmark_out="$out/decode-fresh.json" "$@" --fresh_memory "$out/fixtures"
"$out/bench_frame" "${flags[@]}" --benchmark_out="$out/frame.json" "$@" "$src"
"$out/bench_window" "${flags[@]}" --benchmark_out="$out/window.json" "$@" "$src"

/usr/bin/python3 - "$out/decode.json" "$out/frame.json" "$out/decode-fresh.json" "$out/window.json" <<'EOF'
import json
import sys

def medians(path):
    # A filter that leaves a program nothing to run leaves its file empty.
    try:
        runs = json.load(open(path))["benchmarks"]
    except (OSError, ValueError, KeyError):
        return {}
    return {r["run_name"]: r["real_time"] for r in runs
            if r.get("aggregate_name") == "median" and not r.get("error_occurred")}

decode = medians(sys.argv[1])
frame = medians(sys.argv[2])
fresh = medians(sys.argv[3])

def verdict(ratio, goal):
    return "met" if ratio <= goal else "MISSED"

print("\nDecoding, file on disk to pixels in memory (median times). Warm: each load reuses the")
print("heap blocks the one before freed. One-shot: every block is fresh pages from the system,")
print("as for a program that loads its picture once. read_file: the file read into a block of its")
print("size; read_and_fill: the floor, the file read and a block of the picture's size written.")
groups = {}
for name in list(decode) + list(fresh):
    group, loader = name.rsplit("/", 1)
    groups.setdefault(group, set()).add(loader)
yardsticks = ("nurv", "read_file", "read_and_fill")
for group, loaders in sorted(groups.items()):
    peers = sorted(loaders - set(yardsticks))
    for mode, times in (("warm", decode), ("one-shot", fresh)):
        t = {loader: times.get(group + "/" + loader) for loader in loaders}
        ours = t.get("nurv")
        if ours is None or any(t.get(p) is None for p in peers + ["read_file", "read_and_fill"]):
            print(f"  {group:22} {mode:8} not measured")
            continue
        best = min(peers, key=t.get)
        each = ", ".join(f"{p} {t[p]:.1f}" for p in peers)
        print(f"  {group:22} {mode:8} nurv {ours:.1f} us; {each}; read_file {t['read_file']:.1f}, "
              f"read_and_fill {t['read_and_fill']:.1f}")
        ratio = ours / t[best]
        print(f"  {'':31} nurv / best peer ({best}) = {ratio:5.2f}   goal <= 1.0   {verdict(ratio, 1.0)}")
        ratio = ours / t["read_file"]
        goal = "goal <= 1.5   " + verdict(ratio, 1.5) if mode == "one-shot" else "no goal (warm)"
        print(f"  {'':31} nurv / read_file {'':9} = {ratio:5.2f}   {goal}")
        ratio = ours / t["read_and_fill"]
        print(f"  {'':31} nurv / read_and_fill {'':5} = {ratio:5.2f}   no goal (the floor)")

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

window = medians(sys.argv[4])
print("\nThe window's surface path, a play-screen frame of moving water (median times; the share")
print("of one core at 70 frames a second; floor: only the changed window pixels written once):")
for size in ("960/h:720", "1920/h:1080", "3840/h:2160"):
    draw, floor = window.get("window/draw/w:" + size), window.get("window/floor/w:" + size)
    if draw is None or floor is None:
        print(f"  {size:12} not measured")
        continue
    share = draw * 70 / 1e4
    print(f"  {size.replace('/h:', ' x '):12} draw {draw:7.1f} us = {share:4.1f} % of a core"
          f" = {draw / floor:5.2f} x the floor ({floor:.1f} us)   no goal (the game's share: bench/idle-cpu.sh)")
EOF

# Start-up: the game and a trivial SDL program started in turn on an Xvfb of
# this run's own (a free display, no window manager), with the end-to-end
# scripts' set-up; Xvfb is ended at exit.
source=$src
# shellcheck source-path=SCRIPTDIR/../tests/e2e source=lib/setup.bash
. "$src/tests/e2e/lib/setup.bash"
start_xvfb
"$out/bench_startup"
stop_xvfb

# Input latency in the window, on an Xvfb of its own (bench/latency.sh).
bash bench/latency.sh
