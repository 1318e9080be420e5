#!/usr/bin/env python3
"""Long recordings through two builds in turns: a full check pass, the bare
ticks and trels-play, at 10 minutes, 1, 10 and 100 hours.

    bench/long_recordings.py BEFORE_BUILD AFTER_BUILD [--dir DIR] [--rounds N]

Each build is a `release` build folder with `bench/trels-long-recordings` and
`tools/trels-play`. The recordings are made once, by AFTER_BUILD's recorder,
into DIR (a temporary folder unless given); then every round runs each
length through BEFORE_BUILD and AFTER_BUILD in turns. Prints min / median /
max over the rounds, and AFTER over BEFORE round by round.

With --own-recordings, each build's recorder makes recordings of its own
(into DIR/before and DIR/after: the same walks, in each build's format), each
build replays its own, and AFTER_BUILD replays BEFORE_BUILD's as well (the
row "after, before's files"). Where the after build tells it, the ticks alone
with the map's sum kept over the ticks alone is given too (median).
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

LENGTHS = [10, 60, 600, 6000]  # minutes
PASS = re.compile(r"full check pass ([\d.]+) s, [\d.]+ M ticks/s; bare ticks ([\d.]+) s")
KEPT = re.compile(r"ticks alone ([\d.]+) s, with the map's sum kept ([\d.]+) s")
kept_ratios = {}


def run_pass(build, path):
    out = subprocess.run([os.path.join(build, "bench", "trels-long-recordings"), "pass",
                          "--rounds", "1", path], check=True, capture_output=True,
                         text=True).stdout
    checked, bare = PASS.search(out).groups()
    if kept := KEPT.search(out):
        kept_ratios.setdefault((build, path), []).append(float(kept.group(2)) / float(kept.group(1)))
    return float(checked), float(bare)


def run_play(build, path):
    """trels-play on the recording: wall seconds, peak KB, bytes printed."""
    timing = tempfile.NamedTemporaryFile(delete=False)
    timing.close()
    with subprocess.Popen(["/usr/bin/time", "-o", timing.name, "-f", "%e %M",
                           os.path.join(build, "tools", "trels-play"), path],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as play:
        printed = 0
        while chunk := play.stdout.read(1 << 20):
            printed += len(chunk)
    seconds, kb = open(timing.name).read().split()[-2:]
    os.unlink(timing.name)
    return float(seconds), int(kb), printed


def spread(values, fmt):
    if not values:
        return "–"
    return " / ".join(fmt.format(v) for v in (min(values), statistics.median(values), max(values)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--dir")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--own-recordings", action="store_true")
    args = parser.parse_args()
    folder = args.dir or tempfile.mkdtemp(prefix="trels-long-")
    makers = ({"before": os.path.join(folder, "before"), "after": os.path.join(folder, "after")}
              if args.own_recordings else {"after": folder})
    files = {}
    for maker, where in makers.items():
        os.makedirs(where, exist_ok=True)
        files[maker] = {m: os.path.join(where, f"walk-{m}min.trelsrec") for m in LENGTHS}
        missing = [str(m) for m, p in files[maker].items() if not os.path.exists(p)]
        if missing:
            subprocess.run([os.path.join(getattr(args, maker), "bench", "trels-long-recordings"),
                            "make", where] + missing, check=True)
    # Who replays whose files, under what name.
    runs = {"before": ("before", files["before" if args.own_recordings else "after"]),
            "after": ("after", files["after"])}
    if args.own_recordings:
        runs["after, before's files"] = ("after", files["before"])
    print("| length | build | check pass, M ticks/s | bare ticks, M ticks/s | "
          "trels-play s | trels-play peak MiB | printed bytes |")
    print("|---|---|---|---|---|---|---|")
    for minutes in LENGTHS:
        ticks = minutes * 6000
        seen = {name: [] for name in runs}
        for _ in range(args.rounds):
            for name, (build, paths) in runs.items():
                build = getattr(args, build)
                seen[name].append(run_pass(build, paths[minutes]) + run_play(build, paths[minutes]))
        for name in runs:
            rows = seen[name]
            print(f"| {minutes} min | {name} | "
                  f"{spread([ticks / r[0] / 1e6 for r in rows], '{:.2f}')} | "
                  f"{spread([ticks / r[1] / 1e6 for r in rows], '{:.2f}')} | "
                  f"{spread([r[2] for r in rows], '{:.2f}')} | "
                  f"{statistics.median(r[3] for r in rows) / 1024:.0f} | {rows[0][4]} |")
        # A time too short for the clock's resolution gives no ratio.
        ratios = lambda k: [a[k] / b[k] for a, b in zip(seen["after"], seen["before"]) if b[k]]
        print(f"| {minutes} min | after / before | {spread(ratios(0), '{:.2f}')} (time) | "
              f"{spread(ratios(1), '{:.3f}')} (time) | {spread(ratios(2), '{:.2f}')} | | |")
        for name, (build, paths) in runs.items():
            if kept := kept_ratios.get((getattr(args, build), paths[minutes])):
                print(f"| {minutes} min | {name}: ticks with the map's sum kept / without | "
                      f"{spread(kept, '{:.3f}')} (time) | | | | |")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
