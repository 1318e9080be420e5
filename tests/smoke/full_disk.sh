#!/usr/bin/env bash
# The real game on a full disk: its game and settings folders on a small
# file system of its own, filled to the last byte. One copy still runs for
# each settings folder (a second start hands over to the first, as always),
# and the failed save at exit names its cause. Mounting the file system takes
# root; elsewhere the test is skipped (status 77).
# Usage: full_disk.sh TRELS_BINARY SHIPPED_TRELSCS_PNG
source "$(dirname "$0")/under_xvfb.bash"

disk="$work/disk"
mkdir "$disk"
if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=2m,mode=755 trels-full-disk "$disk" 2>/dev/null; then
  echo "skipped: cannot mount a small file system here (needs root)"
  exit 77
fi
trap 'umount "$disk" 2>/dev/null || umount -l "$disk" 2>/dev/null || true; rm -rf "$work"' EXIT

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; work="$4"; disk="$work/disk"
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done' EXIT
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.stderr; do [ -s "$f" ] && sed "s|^|  $(basename "$f"): |" "$f"; done
  exit 1
}
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1

game="$disk/game"; config="$disk/config"
mkdir -p "$game" "$config/Trels"
cp "$sheet" "$game/trelscs.png"
# To the last byte: every write from here on fails with ENOSPC.
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
echo x >"$disk/probe" 2>/dev/null && fail "the disk is not full"

windows() { { xdotool search --onlyvisible --name '^Trels - \[' 2>/dev/null || true; } | wc -l; }
boxes() { { xdotool search --onlyvisible --name '^Trels$' 2>/dev/null || true; } | wc -l; }
# Closes every message box that shows, with Enter.
answer_boxes() {
  local box
  for box in $(xdotool search --onlyvisible --name '^Trels$' 2>/dev/null || true); do
    xdotool windowactivate --sync "$box" 2>/dev/null && xdotool key Return
    sleep 0.3
  done
}

cd "$game"
XDG_CONFIG_HOME="$config" "$binary" 2>"$work/first.stderr" &
first=$!
pids+=("$first")
# Its recording cannot be written: a message, then the window.
for _ in $(seq 1 150); do
  [ "$(windows)" -ge 1 ] && break
  answer_boxes
  sleep 0.2
done
[ "$(windows)" -eq 1 ] || fail "the game on a full disk showed no window"
answer_boxes

# A second start on the same settings folder: the running game answers it,
# and no second copy starts beside the first.
status=0
XDG_CONFIG_HOME="$config" timeout 20 "$binary" 2>"$work/second.stderr" &
second=$!
pids+=("$second")
for _ in $(seq 1 50); do kill -0 "$second" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$second" 2>/dev/null; then
  answer_boxes
  sleep 2
  fail "a second copy runs on the full disk ($(windows) game windows)"
fi
wait "$second" || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
[ "$(windows)" -eq 1 ] || fail "$(windows) game windows for one settings folder"
kill -0 "$first" || fail "the first game ended"

# At exit the save fails, and says why.
kill -TERM "$first"
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status"
grep "settings could not be written" "$work/first.stderr" | grep -q "No space left on device" ||
  fail "the failed save does not name its cause"
! grep -q "could not be taken" "$work/first.stderr" || fail "the failed save blames its lock"
SESSION

run_session 1280x1024
echo "full disk test passed"
