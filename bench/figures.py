#!/usr/bin/python3
"""The game's speed and memory figures, each a ratio against a peer taken
in one run on one machine, printed as Markdown tables for bench/README.md.

  start-up   exec to the first painted maze frame, against the fair peer
             (trels-fair-peer: a Qt Widgets program with the game's kinds of
             widgets and none of the game) of the same size, and against a
             bare Qt main window; all started under one Xvfb, in turns
  memory     resident set size a while after that frame, against the same peers
  build      BuildLevel (default seed, rooms) against its floor: clearing the
             map and the walk's draws (trels-bench, repetitions interleaved)
  game start from releasing "Start This Game ->" to the painted maze, against
             the BuildLevel inside that same click
  pace       steps of a key held through the X server for 10 s against the
             ticks that passed, full screen at 3840 x 2160 and zoom 4, alone
             and beside a process that keeps a core busy; the CPU of the game
             and the X server while walking there against walking in the
             game's own window at zoom 1; the game's CPU with a still view
  idle       the real game's CPU with a still view in its own window, the
             window active, over 20 s, with a gamepad plugged in and resting
             (SDL's virtual pad, attached in the game's process by the smoke
             tests' helper, which does nothing more) against none, in turns
  --before   start-up, memory and idle of another build of the game (the tree
             before a change) in turns with this one's, side by side

Both programs' first frame is found the same way: a DAMAGE object on the
window reports every change, each change is followed by a capture of the
window's pixels, and the first frame is the first capture that already equals
the picture the window finally settles on.

Usage: bench/figures.py BUILD_DIR [--pairs N] [--reps N] [--starts N] [--walks N]
                         [--idles N] [--only startup,build,starts,pace,idle]
                         [--before OTHER_BUILD_DIR]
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

from Xlib import X, XK, display
from Xlib.ext import damage, xtest

HERE = os.path.dirname(os.path.abspath(__file__))
SHEET = os.path.join(HERE, "..", "data", "trelscs.png")


def spread(values):
    return min(values), statistics.median(values), max(values)


def start_xvfb(screen="1600x1200x24"):
    for number in range(90, 120):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        server = subprocess.Popen(
            ["Xvfb", f":{number}", "-screen", "0", screen, "-nolisten", "tcp"],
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


def startup_pairs(build, pairs, root, xdisplay, before=None):
    disp = display.Display(xdisplay)
    if not disp.has_extension("DAMAGE"):
        sys.exit("the X server has no DAMAGE extension")
    disp.damage_query_version()
    base_env = dict(os.environ, DISPLAY=xdisplay, QT_QPA_PLATFORM="xcb")

    def game(which=build):
        folder = game_folder(root)
        env = dict(base_env, XDG_CONFIG_HOME=os.path.join(folder, "config"))
        return FrameWatch(disp, [os.path.join(which, "trels")], folder, env).run()

    def peer(program, size):
        folder = game_folder(root)
        env = dict(base_env, XDG_CONFIG_HOME=os.path.join(folder, "config"))
        command = [os.path.join(build, "bench", program), str(size[0]), str(size[1])]
        return FrameWatch(disp, command, folder, env).run()

    size = game()["size"]  # warms the caches and gives the peers their size
    peer("trels-fair-peer", size)
    peer("trels-bare-window", size)
    if before:
        game(before)
    results, befores = [], []
    for i in range(pairs):
        # Turn the order round, so that none always follows another.
        runs = [("game", game), ("fair", lambda: peer("trels-fair-peer", size)),
                ("bare", lambda: peer("trels-bare-window", size))]
        if before:
            runs.append(("before", lambda: game(before)))
        runs = runs[i % len(runs):] + runs[:i % len(runs)]
        got = {name: run() for name, run in runs}
        results.append((got["game"], got["fair"], got["bare"]))
        if before:
            befores.append(got["before"])
        print(f"  round {i + 1}: " + ", ".join(
            f"{name} {run['frame'] * 1000:.0f} ms {run['rss']} kB" for name, run in got.items()),
            file=sys.stderr)
    return size, results, befores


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


PACE_SCREEN = (3840, 2160)
WALK_SECONDS = 10


def pace_run(build, root, disp, xdisplay, server_pid, size, zoom, still=False, busy=False):
    """One walk (or still view) of trels-pace-bench: steps, ticks passed, game and
    X server CPU seconds and painted megapixels over the timed part."""
    folder = game_folder(root)
    env = dict(os.environ, DISPLAY=xdisplay, QT_QPA_PLATFORM="xcb",
               XDG_CONFIG_HOME=os.path.join(folder, "config"))
    command = [os.path.join(build, "bench", "trels-pace-bench"), str(size[0]), str(size[1]),
               str(zoom), str(WALK_SECONDS)] + (["still"] if still else [])
    hog = subprocess.Popen([sys.executable, "-c", "while True: pass"]) if busy else None
    process = subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    key = disp.keysym_to_keycode(XK.string_to_keysym("x"))  # the default key east
    held = False
    try:
        ready = process.stdout.readline().split()
        if not ready or ready[0] != "ready":
            raise RuntimeError("the pace bench did not get ready")
        if not still:
            disp.set_input_focus(int(ready[1]), X.RevertToParent, X.CurrentTime)
            xtest.fake_input(disp, X.KeyPress, key)
            disp.sync()
            held = True
        if process.stdout.readline().strip() != "start":
            raise RuntimeError("the walk did not start")
        server_before = cpu_seconds(server_pid)
        steps, ticks, cpu, painted = process.stdout.readline().split()
        server_cpu = cpu_seconds(server_pid) - server_before
    finally:
        if held:
            xtest.fake_input(disp, X.KeyRelease, key)
            disp.sync()
        process.wait(10)
        if hog:
            hog.kill()
            hog.wait()
    return {"steps": int(steps), "ticks": float(ticks), "cpu": float(cpu),
            "server": server_cpu, "painted": float(painted)}


def pace(build, walks, root):
    """Walks at 4K zoom 4 alone, beside a busy process, and in the game's own
    window at zoom 1, in turns; then still views at 4K zoom 4."""
    server, xdisplay = start_xvfb(f"{PACE_SCREEN[0]}x{PACE_SCREEN[1]}x24")
    try:
        disp = display.Display(xdisplay)
        # A held key stays down: no release and press pairs from auto-repeat.
        disp.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
        disp.sync()
        kinds = {"4k": (PACE_SCREEN, 4, False, False), "4k busy": (PACE_SCREEN, 4, False, True),
                 "window": ((0, 0), 1, False, False), "still": (PACE_SCREEN, 4, True, False)}
        results = {kind: [] for kind in kinds}
        for i in range(walks):
            for kind, (size, zoom, still, busy) in kinds.items():
                run = pace_run(build, root, disp, xdisplay, server.pid, size, zoom, still, busy)
                results[kind].append(run)
                print(f"  {kind} {i + 1}: {run['steps']} steps in {run['ticks']:.0f} ticks, "
                      f"game {run['cpu']:.2f} s, X {run['server']:.2f} s, "
                      f"{run['painted']:.0f} MP painted", file=sys.stderr)
    finally:
        server.terminate()
        server.wait()
    return results


IDLE_SECONDS = 20


def focus_game(disp, process, timeout=10):
    """Gives the keys to the game's window once it shows (there is no window
    manager): the window is active, as a player's is."""
    end = time.monotonic() + timeout
    while time.monotonic() < end and process.poll() is None:
        for window in disp.screen().root.query_tree().children:
            try:
                name = window.get_wm_name()
            except Exception:  # gone meanwhile
                continue
            if isinstance(name, bytes):
                name = name.decode("utf-8", "replace")
            if name and name.startswith("Trels - ["):
                disp.set_input_focus(window, X.RevertToParent, X.CurrentTime)
                disp.sync()
                return
        time.sleep(0.1)
    raise RuntimeError("no game window appeared")


def idle_run(build, root, disp, xdisplay, pad):
    """The real game's CPU, in % of a core, over IDLE_SECONDS with nothing
    pressed and its window active, a few seconds after it started; with the
    virtual pad plugged in and resting when given."""
    folder = game_folder(root)
    env = dict(os.environ, DISPLAY=xdisplay, QT_QPA_PLATFORM="xcb",
               XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_RUNTIME_DIR=folder, SDL_JOYSTICK_HIDAPI="0")
    env.pop("TRELS_TEST_PAD_FILE", None)  # the pad rests: the helper reads nothing
    if pad:
        # The pad is SDL's own, which the devices do not show: the game is
        # told to look for pads at once.
        env.update(LD_PRELOAD=pad, TRELS_GAMEPADS="1")
    process = subprocess.Popen([os.path.join(build, "trels")], cwd=folder, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        focus_game(disp, process)
        time.sleep(5)
        before = cpu_seconds(process.pid)
        time.sleep(IDLE_SECONDS)
        return (cpu_seconds(process.pid) - before) / IDLE_SECONDS * 100
    finally:
        process.terminate()
        process.wait(10)


def idle(build, idles, root, before=None):
    """Still games with no pad and with one, in turns (and the build before's)."""
    builds = {"": build}
    if before:
        builds["before, "] = before
    kinds = {}
    for label, which in builds.items():
        pad = os.path.join(which, "tests", "smoke", "libtrels_test_pad.so")
        if not os.path.exists(pad):
            raise RuntimeError(f"no virtual pad helper at {pad}")
        kinds[label + "none"] = (which, None)
        kinds[label + "pad"] = (which, pad)
    server, xdisplay = start_xvfb()
    try:
        disp = display.Display(xdisplay)
        runs = {kind: [] for kind in kinds}
        for i in range(idles):
            for kind, (which, pad) in kinds.items():
                runs[kind].append(idle_run(which, root, disp, xdisplay, pad))
                print(f"  idle, {kind} {i + 1}: {runs[kind][-1]:.2f} %", file=sys.stderr)
    finally:
        server.terminate()
        server.wait()
    return runs


def print_idle(runs):
    more = [p - n for p, n in zip(runs["pad"], runs["none"])]
    print(f"{len(more)} still games of each kind, in turns, {IDLE_SECONDS} s each; "
          "min / median / max.\n")
    print("| figure | target | min / median / max |")
    print("|---|---|---|")
    print(f"| CPU of the still game in its active window, no pad, % of a core | ≤ 1 % | "
          f"{fmt(runs['none'], ' %')} |")
    print(f"| the same with a gamepad plugged in, resting | | {fmt(runs['pad'], ' %')} |")
    print(f"| more with the pad than without, % of a core | ≤ 0.5 % | {fmt(more, ' %')} |")
    if "before, none" in runs:
        print(f"| the build before, no pad | | {fmt(runs['before, none'], ' %')} |")
        print(f"| the build before, with the pad | | {fmt(runs['before, pad'], ' %')} |")
        before = [p - n for p, n in zip(runs["before, pad"], runs["before, none"])]
        print(f"| the build before, more with the pad | | {fmt(before, ' %')} |")
    print()


def fmt(values, unit="", digits=2):
    lo, mid, hi = spread(values)
    return f"{lo:.{digits}f}{unit} / {mid:.{digits}f}{unit} / {hi:.{digits}f}{unit}"


def median(values):
    return statistics.median(list(values))


def print_before(rounds, befores):
    """This build's start-up and memory beside the build before's, run in turns."""
    now = [g for g, _, _ in rounds]
    print(f"This build against the build before, {len(now)} starts each in turns "
          "(medians; ratios min / median / max over the rounds).\n")
    print("| figure | before | now | now / before |")
    print("|---|---|---|---|")
    rows = [("exec to first painted maze frame, wall", "frame", 1000, "ms", 0),
            ("exec to first painted maze frame, CPU", "cpu", 1000, "ms", 0),
            ("RSS 2 s after the first frame", "rss", 1 / 1024, "MB", 1),
            ("private memory (smaps) then", "private", 1 / 1024, "MB", 1)]
    for name, key, scale, unit, digits in rows:
        print(f"| {name} | {median(b[key] for b in befores) * scale:.{digits}f} {unit} | "
              f"{median(g[key] for g in now) * scale:.{digits}f} {unit} | "
              f"{fmt([g[key] / b[key] for g, b in zip(now, befores)], '', 3)} |")
    print()


def print_startup(size, rounds, befores=()):
    frame = [g["frame"] / f["frame"] for g, f, _ in rounds]
    frame_cpu = [g["cpu"] / f["cpu"] for g, f, _ in rounds]
    rss = [g["rss"] / f["rss"] for g, f, _ in rounds]
    print(f"Window {size[0]} x {size[1]}; {len(rounds)} start-up rounds (game, fair peer, bare "
          "window in turns). Ratios: min / median / max over the rounds; times: medians.\n")
    print("| figure | clock | target | ratio min / median / max | game | fair peer |")
    print("|---|---|---|---|---|---|")
    print(f"| exec to first painted maze frame | wall | ≤ 1.1 | {fmt(frame)} | "
          f"{median(g['frame'] for g, _, _ in rounds) * 1000:.0f} ms | "
          f"{median(f['frame'] for _, f, _ in rounds) * 1000:.0f} ms |")
    print(f"| exec to first painted maze frame | CPU | | {fmt(frame_cpu)} | "
          f"{median(g['cpu'] for g, _, _ in rounds) * 1000:.0f} ms | "
          f"{median(f['cpu'] for _, f, _ in rounds) * 1000:.0f} ms |")
    print(f"| RSS 2 s after exec | | ≤ 1.08 | {fmt(rss)} | "
          f"{median(g['rss'] for g, _, _ in rounds) / 1024:.1f} MB | "
          f"{median(f['rss'] for _, f, _ in rounds) / 1024:.1f} MB |")
    print()
    print("| also measured | ratio min / median / max |")
    print("|---|---|")
    print(f"| exec to window mapped, game / fair peer, wall | "
          f"{fmt([g['mapped'] / f['mapped'] for g, f, _ in rounds])} |")
    print(f"| private memory (smaps), game / fair peer | "
          f"{fmt([g['private'] / f['private'] for g, f, _ in rounds])} |")
    print(f"| exec to first frame, game / bare window, wall | "
          f"{fmt([g['frame'] / b['frame'] for g, _, b in rounds])} |")
    print(f"| RSS, game / bare window | {fmt([g['rss'] / b['rss'] for g, _, b in rounds])} |")
    print(f"| RSS, fair peer / bare window | {fmt([f['rss'] / b['rss'] for _, f, b in rounds])} |")
    if befores:
        print()
        print_before(rounds, befores)
    print()


def print_builds(builds, starts):
    rooms = builds["BM_BuildLevel/rooms"]
    norooms = builds["BM_BuildLevel/norooms"]
    print(f"{len(rooms['wall'])} interleaved repetitions of the build benchmarks, "
          f"{len(starts)} game starts.\n")
    print("| figure | clock | target | ratio min / median / max | game | peer |")
    print("|---|---|---|---|---|---|")
    for clock, i in (("wall", 0), ("CPU", 1)):
        print(f"| `BuildLevel` (rooms) against its floor | {clock} | ≤ 8 | "
              f"{fmt(rooms['wall' if i == 0 else 'cpu'])} | "
              f"{median(t[i] for t in rooms['build']):.3f} ms | "
              f"{median(t[i] for t in rooms['floor']):.3f} ms |")
    for clock, i in (("wall", 0), ("CPU", 3)) if starts else ():
        print(f"| game start, button to frame, against its `BuildLevel` | {clock} | ≤ 2 | "
              f"{fmt([s[i] / s[i + 1] for s in starts])} | "
              f"{median(s[i] for s in starts):.2f} ms | {median(s[i + 1] for s in starts):.2f} ms |")
    print(f"| `BuildLevel` (no rooms) against its floor | wall | | {fmt(norooms['wall'])} | | |")
    print()


def print_pace(results):
    def share(runs):
        return [r["steps"] / r["ticks"] * 100 for r in runs]

    def load(run):  # game + X server, in % of a core
        return (run["cpu"] + run["server"]) / (run["ticks"] / 100) * 100

    big, busy, window, still = (results[k] for k in ("4k", "4k busy", "window", "still"))
    cpu_ratio = [load(b) / load(w) for b, w in zip(big, window)]
    pixel_ratio = [b["painted"] / w["painted"] for b, w in zip(big, window)]
    print(f"{len(big)} walks of each kind, in turns, {WALK_SECONDS} s each, timed from the "
          "tenth step; Xvfb at 3840 x 2160; min / median / max.\n")
    print("| figure | target | min / median / max |")
    print("|---|---|---|")
    print(f"| steps of a held key against ticks passed, 4K zoom 4 | ≥ 99.5 % | "
          f"{fmt(share(big), ' %', 1)} |")
    print(f"| the same beside a process that keeps a core busy | ≥ 99 % | "
          f"{fmt(share(busy), ' %', 1)} |")
    print(f"| (the same in the game's own window at zoom 1) | | {fmt(share(window), ' %', 1)} |")
    print(f"| CPU of game + X server walking, 4K zoom 4 against the window at zoom 1 | ≤ 2.5 × "
          f"(or within 1.5 × of the pixels) | {fmt(cpu_ratio, ' ×')} |")
    print(f"| screen pixels painted walking, 4K zoom 4 against the window at zoom 1 | | "
          f"{fmt(pixel_ratio, ' ×')} |")
    print(f"| CPU of the game with a still view, 4K zoom 4, % of a core | ≤ 1 % | "
          f"{fmt([r['cpu'] / (r['ticks'] / 100) * 100 for r in still], ' %')} |")
    print()
    print("| walking, medians | game CPU | X server CPU | painted per second |")
    print("|---|---|---|---|")
    for name, runs in (("4K zoom 4", big), ("4K zoom 4, core busy", busy),
                       ("window, zoom 1", window)):
        seconds = median(r["ticks"] for r in runs) / 100
        print(f"| {name} | {median(r['cpu'] for r in runs) / seconds * 100:.1f} % | "
              f"{median(r['server'] for r in runs) / seconds * 100:.1f} % | "
              f"{median(r['painted'] for r in runs) / seconds:.0f} MP |")
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--pairs", type=int, default=20)
    parser.add_argument("--reps", type=int, default=20)
    parser.add_argument("--starts", type=int, default=20)
    parser.add_argument("--walks", type=int, default=3)
    parser.add_argument("--idles", type=int, default=3)
    parser.add_argument("--only", default="startup,build,starts,pace,idle")
    parser.add_argument("--before", help="another build of the game, measured in turns")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    before = os.path.abspath(args.before) if args.before else None
    only = set(args.only.split(","))

    root = tempfile.mkdtemp(prefix="trels-figures-")
    starts = []
    try:
        if "startup" in only or "starts" in only:
            server, xdisplay = start_xvfb()
            try:
                if "startup" in only:
                    print("start-up rounds ...", file=sys.stderr)
                    print_startup(*startup_pairs(build, args.pairs, root, xdisplay, before))
                if "starts" in only:
                    print("game starts ...", file=sys.stderr)
                    starts = game_starts(build, args.starts, root, xdisplay)
            finally:
                server.terminate()
                server.wait()
        if "build" in only:
            print("level build ...", file=sys.stderr)
            print_builds(build_ratios(build, args.reps), starts)
        if "pace" in only:
            print("pace ...", file=sys.stderr)
            print_pace(pace(build, args.walks, root))
        if "idle" in only:
            print("idle ...", file=sys.stderr)
            print_idle(idle(build, args.idles, root, before))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
