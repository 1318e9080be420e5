#!/usr/bin/python3
"""The game's four speed and memory figures, each a ratio against a peer taken
in one run on one machine, printed as a Markdown table for bench/README.md.

  start-up   exec to the first painted maze frame, against a bare Qt main
             window of the same size; both started under one Xvfb, in turns
  memory     resident set size a while after that frame, against the same peer
  build      BuildLevel (default seed, rooms) against its floor: clearing the
             map and the walk's draws (trels-bench, repetitions interleaved)
  game start from releasing "Start This Game ->" to the painted maze, against
             the BuildLevel inside that same click

Both programs' first frame is found the same way: a DAMAGE object on the
window reports every change, each change is followed by a capture of the
window's pixels, and the first frame is the first capture that already equals
the picture the window finally settles on.

Usage: bench/figures.py BUILD_DIR [--pairs N] [--reps N] [--starts N]
Needs Xvfb and python3-xlib; BUILD_DIR is a release build with the GUI.
"""
import argparse
import hashlib
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display
from Xlib.ext import damage

HERE = os.path.dirname(os.path.abspath(__file__))
SHEET = os.path.join(HERE, "..", "data", "trelscs.png")


def spread(values):
    return min(values), statistics.median(values), max(values)


def start_xvfb():
    for number in range(90, 120):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        server = subprocess.Popen(
            ["Xvfb", f":{number}", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return server, f":{number}"
            time.sleep(0.05)
        server.kill()
    sys.exit("no free display for Xvfb")


def game_folder(root):
    """A fresh game folder and settings folder, as on a player's first start."""
    folder = tempfile.mkdtemp(dir=root)
    os.makedirs(os.path.join(folder, "config"))
    shutil.copy(SHEET, os.path.join(folder, "trelscs.png"))
    return folder


def private_kb(pid):
    total = 0
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith(("Private_Clean:", "Private_Dirty:")):
                total += int(line.split()[1])
    return total


def cpu_seconds(pid):
    """CPU time of all the process's threads so far, from the scheduler's ns counters."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
    except OSError:
        pass
    return total / 1e9


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class FrameWatch:
    """One program's start: exec, its window's frames, its memory."""

    def __init__(self, disp, command, cwd, env, settle=1.0, memory_after=2.0):
        self.d = disp
        self.command, self.cwd, self.env = command, cwd, env
        self.settle, self.memory_after = settle, memory_after

    def capture(self, window):
        geometry = window.get_geometry()
        image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        return hashlib.md5(image.data).hexdigest(), (geometry.width, geometry.height)

    def run(self):
        root = self.d.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.d.sync()
        while self.d.pending_events():
            self.d.next_event()
        started = time.perf_counter()
        process = subprocess.Popen(self.command, cwd=self.cwd, env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pid_atom = self.d.intern_atom("_NET_WM_PID")
        window = None
        deadline = started + 30
        while window is None:
            if time.perf_counter() > deadline or process.poll() is not None:
                process.kill()
                raise RuntimeError(f"no window from {self.command[0]}")
            event = self.d.next_event()
            if event.type != X.MapNotify:
                continue
            prop = event.window.get_full_property(pid_atom, X.AnyPropertyType)
            if prop and prop.value[0] == process.pid:
                window = event.window
        mapped = time.perf_counter() - started
        region = window.damage_create(damage.DamageReportNonEmpty)
        frames = [(time.perf_counter() - started, cpu_seconds(process.pid), self.capture(window))]
        last_change = time.perf_counter()
        while time.perf_counter() - last_change < self.settle:
            if not self.d.pending_events():
                time.sleep(0.002)
                continue
            event = self.d.next_event()
            if event.type != self.d.extension_event.DamageNotify:
                continue
            seen = time.perf_counter() - started
            cpu = cpu_seconds(process.pid)
            while self.d.pending_events():  # changes already queued belong to this frame
                self.d.next_event()
            self.d.damage_subtract(region, 0, 0)
            frames.append((seen, cpu, self.capture(window)))
            last_change = time.perf_counter()
        final = self.capture(window)
        first, first_cpu = next((t, cpu) for t, cpu, shot in frames if shot == final)
        time.sleep(max(0.0, self.memory_after - (time.perf_counter() - started - first)))
        memory = rss_kb(process.pid), private_kb(process.pid)
        process.terminate()
        process.wait(10)
        root.change_attributes(event_mask=0)
        return {"mapped": mapped, "frame": first, "cpu": first_cpu, "rss": memory[0],
                "private": memory[1], "size": final[1]}


def startup_pairs(build, pairs, root, xdisplay):
    disp = display.Display(xdisplay)
    if not disp.has_extension("DAMAGE"):
        sys.exit("the X server has no DAMAGE extension")
    disp.damage_query_version()
    base_env = dict(os.environ, DISPLAY=xdisplay, QT_QPA_PLATFORM="xcb")

    def game():
        folder = game_folder(root)
        env = dict(base_env, XDG_CONFIG_HOME=os.path.join(folder, "config"))
        return FrameWatch(disp, [os.path.join(build, "trels")], folder, env).run()

    def bare(size):
        folder = game_folder(root)
        env = dict(base_env, XDG_CONFIG_HOME=os.path.join(folder, "config"))
        command = [os.path.join(build, "bench", "trels-bare-window"), str(size[0]), str(size[1])]
        return FrameWatch(disp, command, folder, env).run()

    size = game()["size"]  # warms the caches and gives the peer its size
    bare(size)
    results = []
    for i in range(pairs):
        # Alternate which one goes first, so neither always follows the other.
        if i % 2:
            b, g = bare(size), game()
        else:
            g, b = game(), bare(size)
        results.append((g, b))
        print(f"  pair {i + 1}: game {g['frame'] * 1000:.0f} ms {g['rss']} kB, "
              f"bare {b['frame'] * 1000:.0f} ms {b['rss']} kB", file=sys.stderr)
    return size, results


def build_ratios(build, reps):
    """Per repetition, BuildLevel over the floor, on the wall clock and in CPU time."""
    out = subprocess.run(
        [os.path.join(build, "bench", "trels-bench"),
         "--benchmark_filter=BM_BuildLevel/|BM_LevelFloor",
         f"--benchmark_repetitions={reps}", "--benchmark_enable_random_interleaving=true",
         "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    runs = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        runs.setdefault(entry["run_name"], {})[entry["repetition_index"]] = (
            entry["real_time"], entry["cpu_time"])
    floor = runs["BM_LevelFloor"]
    table = {}
    for name in ("BM_BuildLevel/rooms", "BM_BuildLevel/norooms"):
        table[name] = {
            "wall": [runs[name][i][0] / floor[i][0] for i in floor],
            "cpu": [runs[name][i][1] / floor[i][1] for i in floor],
            "build": [runs[name][i] for i in floor],
            "floor": [floor[i] for i in floor]}
    return table


def game_starts(build, starts, root, xdisplay):
    folder = game_folder(root)
    env = dict(os.environ, DISPLAY=xdisplay, QT_QPA_PLATFORM="xcb",
               XDG_CONFIG_HOME=os.path.join(folder, "config"))
    out = subprocess.run([os.path.join(build, "bench", "trels-game-start-bench"), str(starts)],
                         cwd=folder, env=env, check=True, capture_output=True, text=True).stdout
    # start, build, click on the wall clock; start, build, click in CPU time
    return [[float(v) for v in line.split()] for line in out.splitlines() if line.strip()]


def fmt(values, unit="", digits=2):
    lo, mid, hi = spread(values)
    return f"{lo:.{digits}f}{unit} / {mid:.{digits}f}{unit} / {hi:.{digits}f}{unit}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--pairs", type=int, default=20)
    parser.add_argument("--reps", type=int, default=20)
    parser.add_argument("--starts", type=int, default=20)
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    root = tempfile.mkdtemp(prefix="trels-figures-")
    server, xdisplay = start_xvfb()
    try:
        print("start-up pairs ...", file=sys.stderr)
        size, pairs = startup_pairs(build, args.pairs, root, xdisplay)
        print("level build ...", file=sys.stderr)
        builds = build_ratios(build, args.reps)
        print("game starts ...", file=sys.stderr)
        starts = game_starts(build, args.starts, root, xdisplay)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(root, ignore_errors=True)

    def median(values):
        return statistics.median(list(values))

    frame = [g["frame"] / b["frame"] for g, b in pairs]
    frame_cpu = [g["cpu"] / b["cpu"] for g, b in pairs]
    mapped = [g["mapped"] / b["mapped"] for g, b in pairs]
    rss = [g["rss"] / b["rss"] for g, b in pairs]
    private = [g["private"] / b["private"] for g, b in pairs]
    rooms = builds["BM_BuildLevel/rooms"]
    norooms = builds["BM_BuildLevel/norooms"]
    start_wall = [s[0] / s[1] for s in starts]
    start_cpu = [s[3] / s[4] for s in starts]

    print(f"Window {size[0]} x {size[1]}; {len(pairs)} start-up pairs, {len(rooms['wall'])} "
          f"interleaved repetitions of the build benchmarks, {len(starts)} game starts. "
          "Ratios: min / median / max over the pairs; times: medians.\n")
    print("| figure | clock | target | ratio min / median / max | game | peer |")
    print("|---|---|---|---|---|---|")
    print(f"| exec to first painted maze frame | wall | ≤ 1.3 | {fmt(frame)} | "
          f"{median(g['frame'] for g, _ in pairs) * 1000:.0f} ms | "
          f"{median(b['frame'] for _, b in pairs) * 1000:.0f} ms |")
    print(f"| exec to first painted maze frame | CPU | ≤ 1.3 | {fmt(frame_cpu)} | "
          f"{median(g['cpu'] for g, _ in pairs) * 1000:.0f} ms | "
          f"{median(b['cpu'] for _, b in pairs) * 1000:.0f} ms |")
    print(f"| RSS 2 s after exec | | ≤ 1.3 | {fmt(rss)} | "
          f"{median(g['rss'] for g, _ in pairs) / 1024:.1f} MB | "
          f"{median(b['rss'] for _, b in pairs) / 1024:.1f} MB |")
    print(f"| `BuildLevel` (rooms) against its floor | wall | ≤ 8 | {fmt(rooms['wall'])} | "
          f"{median(t[0] for t in rooms['build']):.3f} ms | "
          f"{median(t[0] for t in rooms['floor']):.3f} ms |")
    print(f"| `BuildLevel` (rooms) against its floor | CPU | ≤ 8 | {fmt(rooms['cpu'])} | "
          f"{median(t[1] for t in rooms['build']):.3f} ms | "
          f"{median(t[1] for t in rooms['floor']):.3f} ms |")
    print(f"| game start, button to frame, against its `BuildLevel` | wall | ≤ 2 | "
          f"{fmt(start_wall)} | {median(s[0] for s in starts):.2f} ms | "
          f"{median(s[1] for s in starts):.2f} ms |")
    print(f"| game start, button to frame, against its `BuildLevel` | CPU | ≤ 2 | "
          f"{fmt(start_cpu)} | {median(s[3] for s in starts):.2f} ms | "
          f"{median(s[4] for s in starts):.2f} ms |")
    print()
    print("| also measured | ratio min / median / max |")
    print("|---|---|")
    print(f"| exec to window mapped, wall | {fmt(mapped)} |")
    print(f"| private memory (smaps Private_Clean + Private_Dirty) | {fmt(private)} |")
    print(f"| `BuildLevel` (no rooms) against its floor, wall | {fmt(norooms['wall'])} |")
    print(f"| `BuildLevel` (no rooms) against its floor, CPU | {fmt(norooms['cpu'])} |")


if __name__ == "__main__":
    main()
