#!/usr/bin/python3
"""Prints the benchmarks' results as ratios of medians, each beside its goal.

Usage: summary.py OUT_DIR

OUT_DIR holds the Google Benchmark JSON files bench/run.sh writes:
decode.json (warm loads), decode-fresh.json (each load in a fresh process),
frame.json (the bench preset), frame-shipped.json (the frame built as the
shipped programs are) and window.json. A file that is missing or empty (a
filter left its program nothing to run) shows as "not measured".
"""
import json
import os
import re
import sys


def medians(path):
    """Median real time (us) of each benchmark in a JSON file, by its name
    without the suffixes Google Benchmark adds for fixed iteration counts
    and manual timing."""
    try:
        with open(path) as f:
            runs = json.load(f)["benchmarks"]
    except (OSError, ValueError, KeyError):
        return {}
    out = {}
    for r in runs:
        if r.get("aggregate_name") != "median" or r.get("error_occurred"):
            continue
        name = re.sub(r"(/iterations:\d+)?(/manual_time)?$", "", r["run_name"])
        out[name] = r["real_time"]
    return out


def verdict(ratio, goal):
    return "met" if ratio <= goal else "MISSED"


def decoding(warm, fresh):
    print("\nDecoding, file on disk to pixels in memory (median times). Warm: each load follows")
    print("another in one process and reuses the heap blocks it freed. One-shot: each load is the")
    print("only one of a fresh process, as for a program that loads its picture once. read_file:")
    print("the file read into a block of its size; read_and_fill: the floor, the file read and a")
    print("block of the picture's size written.")
    groups = {}
    for name in list(warm) + list(fresh):
        group, loader = name.rsplit("/", 1)
        groups.setdefault(group, set()).add(loader)
    yardsticks = ("nurv", "read_file", "read_and_fill")
    for group, loaders in sorted(groups.items()):
        peers = sorted(loaders - set(yardsticks))
        for mode, times in (("warm", warm), ("one-shot", fresh)):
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


def frames(frame, heading):
    print(f"\nFrames on the headless machine, {heading} (median times):")
    tiles = frame.get("baseline/tile_copy_192")
    memset = frame.get("baseline/memset_64000")
    # Each ratio and its goal; None: reported without a goal.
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


def window_path(window):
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


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: summary.py OUT_DIR")
    out = sys.argv[1]
    read = lambda name: medians(os.path.join(out, name))
    decoding(read("decode.json"), read("decode-fresh.json"))
    frames(read("frame.json"), "bench preset (-O3, link-time optimisation)")
    frames(read("frame-shipped.json"), "as shipped (the default preset's flags)")
    window_path(read("window.json"))


if __name__ == "__main__":
    main()
