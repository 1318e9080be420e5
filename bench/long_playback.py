#!/usr/bin/env python3
"""Long recordings in the game window through two builds in turns: the first
frame, memory, seeks and "Continue from here" at 10 minutes, 1, 10 and 100 hours.

    bench/long_playback.py BEFORE_BUILD AFTER_BUILD DIR [--rounds N]

Each build is a `release` build folder with `bench/view/trels-long-playback`;
DIR holds the recordings that `trels-long-recordings make DIR` makes. Prints
the median over the rounds of each figure, and its min and max.
"""
import argparse
import os
import re
import statistics
import subprocess

LENGTHS = [10, 60, 600, 6000]  # minutes
FIGURES = [("first frame s", r"first frame ([\d.]+) s"), ("checked s", r"checked ([\d.]+) s"),
           ("live MiB", r"MiB live ([\d.]+)"), ("MiB at first frame", r"first frame ([\d.]+),"),
           ("MiB checked", r"checked ([\d.]+), open"), ("open peak MiB", r"open peak ([\d.]+)"),
           ("seek median ms", r"seek median ([\d.]+)"), ("seek max ms", r"max ([\d.]+) ms"),
           ("continue ms", r"continue ([\d.]+) ms"), ("continue peak MiB", r"peak ([\d.]+) MiB,"),
           ("bytes written", r"(\d+) bytes written")]


def run(build, path):
    out = subprocess.run([os.path.join(build, "bench", "view", "trels-long-playback"), path],
                         check=True, capture_output=True, text=True).stdout
    return [float(re.search(pattern, out).group(1)) for _, pattern in FIGURES]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("dir")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    print("| length | build | " + " | ".join(name for name, _ in FIGURES) + " |")
    print("|---|---|" + "---|" * len(FIGURES))
    for minutes in LENGTHS:
        path = os.path.join(args.dir, f"walk-{minutes}min.trelsrec")
        seen = {"before": [], "after": []}
        for _ in range(args.rounds):
            for name in ("before", "after"):
                seen[name].append(run(getattr(args, name), path))
        for name in ("before", "after"):
            cells = []
            for k in range(len(FIGURES)):
                values = [row[k] for row in seen[name]]
                cells.append(f"{statistics.median(values):g} ({min(values):g}–{max(values):g})")
            print(f"| {minutes} min | {name} | " + " | ".join(cells) + " |", flush=True)


if __name__ == "__main__":
    main()
