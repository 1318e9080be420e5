#!/usr/bin/python3
"""Writes src/shell/start_order.txt: the game's own functions that a start
runs, up to and a little past the first frame, in the order they lie in the
binary, as the linker's names. A release build links them first and side by
side (CMakeLists.txt), so that a start faults in the few pages that hold them
instead of every page of the game's code: the kernel maps the pages around
each one it faults in, and scattered, they were all of it.

A function missing from the list (one that is new, or renamed) only lies
where the linker puts it otherwise; run this again after changes to what a
start does.

Usage: bench/start_order.py BUILD_DIR [--seconds N]
Needs valgrind, Xvfb and openbox; BUILD_DIR is a release build.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SHEET = os.path.join(HERE, "..", "data", "trelscs.png")
OUT = os.path.join(HERE, "..", "src", "shell", "start_order.txt")


def free_display():
    for number in range(90, 120):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(
                f"/tmp/.X{number}-lock"):
            return f":{number}"
    sys.exit("no free display for Xvfb")


def run_functions(binary, seconds, root):
    """The names (demangled) of the binary's functions that ran."""
    xdisplay = free_display()
    xvfb = subprocess.Popen(["Xvfb", xdisplay, "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    env = dict(os.environ, DISPLAY=xdisplay, QT_QPA_PLATFORM="xcb", HOME=root,
               XDG_CONFIG_HOME=os.path.join(root, "config"), XDG_RUNTIME_DIR=root)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    time.sleep(1)
    shutil.copy(SHEET, root)
    out = os.path.join(root, "callgrind.out")
    game = subprocess.Popen(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", binary],
                            cwd=root, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    game.terminate()
    game.wait()
    for process in (wm, xvfb):
        process.terminate()
        process.wait()
    # Names may come once in full and then by number: "(12) name", "(12)".
    compressed = re.compile(r"^\((\d+)\)(?: (.*))?$")
    tables = {"ob": {}, "fn": {}}
    ran, current = set(), None
    with open(out) as profile:
        for line in profile:
            key, _, value = line.rstrip("\n").partition("=")
            kind = {"ob": "ob", "cob": "ob", "fn": "fn", "cfn": "fn"}.get(key)
            if not kind:
                continue
            found = compressed.match(value)
            if found and found.group(2) is not None:
                tables[kind][found.group(1)] = found.group(2)
            name = tables[kind][found.group(1)] if found else value
            if key == "ob":
                current = name
            elif key == "fn" and current == binary:
                ran.add(name)
    return ran


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=int, default=25,
                        help="how long the game runs under valgrind (its first frame comes "
                        "after about 10 s)")
    args = parser.parse_args()
    binary = os.path.abspath(os.path.join(args.build, "trels"))
    with tempfile.TemporaryDirectory() as root:
        ran = run_functions(binary, args.seconds, root)
    if not ran:
        sys.exit("valgrind saw none of the game's functions run")
    plain = subprocess.run(["nm", "-n", binary], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    shown = subprocess.run(["nm", "-n", "-C", binary], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    names = []
    for symbol, demangled in zip(plain, shown):
        parts, shown_parts = symbol.split(" ", 2), demangled.split(" ", 2)
        if len(parts) == 3 and parts[1] in "tTwW" and shown_parts[2] in ran:
            names.append(parts[2])
    with open(OUT, "w") as order:
        order.write("\n".join(dict.fromkeys(names)) + "\n")
    print(f"{len(names)} functions written to {os.path.relpath(OUT)}")


if __name__ == "__main__":
    main()
