#!/usr/bin/env bash
# The real game under a virtual X server, in a fresh game folder: its window
# appears and shows a maze (not an all-black view), and closing the window the
# way a window manager does ends the process with status 0 after it saved the
# seeds list. Then the same again, ended by SIGTERM, and once more killed
# outright: a fresh install has kept its settings and seeds list by then, as
# the first game start saves them once its level is on the screen.
# Usage: smoke.sh TRELS_BINARY SHIPPED_TRELSCS_PNG
source "$(dirname "$0")/under_xvfb.bash"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; here="$3"; work="$4"; how="$5"
game="$work/game-$how"
config="$work/config-$how"
mkdir -p "$game" "$config"
cp "$sheet" "$game/trelscs.png"
cd "$game"
XDG_CONFIG_HOME="$config" "$binary" &
pid=$!
# Whichever way this session ends, the game does not outlive it.
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
window="$(timeout 30 xdotool search --sync --name '^Trels - \[' | head -n 1)"
[ -n "$window" ] || { echo "no game window appeared"; exit 1; }
sleep 1 # a few dozen ticks
# The icon comes with the window's first mapping; on a busy machine give it a
# few seconds. grep reads the whole list: with -q it would stop at the match,
# and xprop, cut off mid-write, would fail the pipeline now and then.
icon=no
for _ in $(seq 50); do
  if xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep 'Icon (32 x 32)' >/dev/null; then icon=yes; break; fi
  sleep 0.2
done
[ "$icon" = yes ] || { echo "the window has no icon of its own"; xprop -id "$window" | head -n 20; exit 1; }

# The middle of the window lies in the maze view.
eval "$(xwininfo -id "$window" | awk -F: '
  /Absolute upper-left X/ {print "x=" $2+0} /Absolute upper-left Y/ {print "y=" $2+0}
  /Width/ {print "w=" $2+0} /Height/ {print "h=" $2+0}')"
import -window root "$work/shot-$how.png"
crop="$((w * 8 / 10))x$((h * 5 / 10))+$((x + w / 10))+$((y + h * 2 / 10))"
mean="$(convert "$work/shot-$how.png" -crop "$crop" +repage -format '%[fx:mean]' info:)"
echo "$how: window $window ${w}x${h}, mean brightness of the maze view $mean"
awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }' || { echo "the maze view is black"; exit 1; }

if [ "$how" = kill ]; then
  # Nothing of this run's end is saved: what is there was saved at the start.
  for _ in $(seq 1 100); do
    [ -s "$game/trelseeds.txt" ] && [ -s "$config/Trels/trels.ini" ] && break
    sleep 0.1
  done
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  grep -q "Case Nightmare Green" "$game/trelseeds.txt" 2>/dev/null ||
    { echo "the first start did not save the seeds list"; exit 1; }
  grep -q 'eGameSeed=Case Nightmare Green' "$config/Trels/trels.ini" 2>/dev/null ||
    { echo "the first start did not save the settings"; exit 1; }
  exit 0
elif [ "$how" = close ]; then
  python3 "$here/x11_close_window.py" "$window"
else
  kill -TERM "$pid"
fi
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the game did not end after $how"
  kill -KILL "$pid"
  exit 1
fi
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "the game ended with status $status after $how"; exit 1; }
grep -q "Case Nightmare Green" "$game/trelseeds.txt" || { echo "the seeds list was not saved"; exit 1; }
SESSION

# Closing the way a window manager does takes a small X11 client; without
# python3 only the signal path is tried.
ways="close term kill"
command -v python3 >/dev/null || { echo "no python3: skipping the window close"; ways="term kill"; }
for how in $ways; do
  run_session 1280x1024 "$how"
done
echo "smoke test passed"
