#!/usr/bin/env python3
"""Long recordings in the game window through two builds in turns: the first
frame, memory, seeks, "Continue from here" and the fastest playback at 10
minutes, 1, 10 and 100 hours. The fastest playback is set beside the bare
ticks of the same recording (trels-long-recordings pass: no window, no check),
measured in the same round.

    bench/long_playback.py BEFORE_BUILD AFTER_BUILD DIR [--rounds N] [--end]

Each build is a `release` build folder with `bench/view/trels-long-playback`;
DIR holds the recordings that `trels-long-recordings make DIR` makes. Prints
the median over the rounds of each figure, and its min and max. With --end,
End is pressed as soon as the first frame shows: the longest the window's
event loop was held until the end showed and the checks were made, and the
time until the end showed.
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
           ("bytes written", r"(\d+) bytes written"),
           ("fastest M ticks/s", r"fastest playback ([\d.]+) M")]
BARE = r"bare ticks [\d.]+ s, ([\d.]+) M ticks/s"
END_FIGURES = [("held at most ms", r"held at most ([\d.]+) ms"),
               ("end shown s", r"end shown in ([\d.]+) s"), ("checked s", r"checked ([\d.]+) s")]


def run(build, path, end):
    args = [os.path.join(build, "bench", "view", "trels-long-playback"), path]
    out = subprocess.run(args + (["--end"] if end else []), check=True, capture_output=True,
                         text=True).stdout
    if end:
        return [float(re.search(pattern, out).group(1)) for _, pattern in END_FIGURES]
    row = [float(re.search(pattern, out).group(1)) for _, pattern in FIGURES]
    out = subprocess.run([os.path.join(build, "bench", "trels-long-recordings"), "pass",
                          "--rounds", "1", path], check=True, capture_output=True,
                         text=True).stdout
    bare = float(re.search(BARE, out).group(1))
    return row + [bare, row[-1] / bare]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("dir")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--end", action="store_true")
    args = parser.parse_args()
    names = ([name for name, _ in END_FIGURES] if args.end else
             [name for name, _ in FIGURES] + ["bare M ticks/s", "fastest / bare"])
    print("| length | build | " + " | ".join(names) + " |")
    print("|---|---|" + "---|" * len(names))
    for minutes in LENGTHS:
        path = os.path.join(args.dir, f"walk-{minutes}min.trelsrec")
        seen = {"before": [], "after": []}
        for _ in range(args.rounds):
            for name in ("before", "after"):
                seen[name].append(run(getattr(args, name), path, args.end))
        for name in ("before", "after"):
            cells = []
            for k in range(len(names)):
                values = [row[k] for row in seen[name]]
                cells.append(f"{statistics.median(values):g} ({min(values):g}–{max(values):g})")
            print(f"| {minutes} min | {name} | " + " | ".join(cells) + " |", flush=True)


if __name__ == "__main__":
    main()
