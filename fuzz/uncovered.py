#!/usr/bin/env python3
"""Lists what a coverage run never reached, from llvm-cov's JSON export:
every line with code that never ran and every branch side never taken,
with the source of the condition.

    uncovered.py EXPORT.json SOURCE_ROOT"""

import json
import os
import sys


def line_counts(segments):
    """Per line with code, its count, worked out as llvm-cov does: the
    largest count of a region that starts on the line, or else the count
    of the region running into it."""
    counts = {}
    if not segments:
        return counts
    starting = {}
    for segment in segments:
        starting.setdefault(segment[0], []).append(segment)
    wrapped = None  # the segment in force where the line begins
    for line in range(segments[0][0], segments[-1][0] + 1):
        here = starting.get(line, [])
        entries = [s for s in here if s[3] and s[4] and not s[5]]
        skipped = bool(here) and not here[0][3] and here[0][4]
        if not skipped and ((wrapped is not None and wrapped[3]) or entries):
            count = wrapped[2] if wrapped is not None else 0
            for s in entries:
                count = max(count, s[2])
            counts[line] = count
        if here:
            wrapped = here[-1]
    return counts


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        export = json.load(f)
    root = sys.argv[2]
    for entry in export["data"][0]["files"]:
        name = os.path.relpath(entry["filename"], root)
        with open(entry["filename"]) as f:
            source = f.read().split("\n")
        never_run = [line for line, count in sorted(line_counts(entry["segments"]).items()) if count == 0]
        for line in never_run:
            print("%s:%d: never run: %s" % (name, line, source[line - 1].strip()))
        for branch in entry["branches"]:
            line, col, end_line, end_col, taken, not_taken = branch[:6]
            if taken and not_taken:
                continue
            if line == end_line:
                text = source[line - 1][col - 1:end_col - 1]
            else:
                text = source[line - 1][col - 1:] + " ..."
            sides = "never evaluated" if not taken and not not_taken else \
                "never true" if not taken else "never false"
            print("%s:%d:%d: %s: %s" % (name, line, col, sides, text.strip()))


if __name__ == "__main__":
    main()
