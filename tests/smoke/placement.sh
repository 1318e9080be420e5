#!/usr/bin/env bash
# The real game under a virtual X server, with a window manager that frames
# its windows (openbox) and without one: the player moves and sizes the window
# through the window manager and closes it; at each of three restarts the
# frame comes back on the same pixels with the same size. Then absurd stored
# numbers give a window that fits the screen.
# Usage: placement.sh TRELS_BINARY SHIPPED_TRELSCS_PNG
set -euo pipefail
binary="$(realpath "$1")"
sheet="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
export QT_QPA_PLATFORM=xcb # whatever the caller's shell says
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# The frame of window $1 as "left top width height": the inside's position
# and size from xwininfo, widened by the frame extents that the window manager
# announces (none without one).
frame_of() {
  local x y w h extents l r t b
  eval "$(xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ {print "x=" $2+0} /Absolute upper-left Y/ {print "y=" $2+0}
    /Width/ {print "w=" $2+0} /Height/ {print "h=" $2+0}')"
  extents="$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')"
  IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Waits until the frame of window $1 holds still (and, with a window manager,
# until it is framed), then prints it.
settled_frame() {
  local last="" now
  for _ in $(seq 1 50); do
    sleep 0.2
    if [ "$wm" = openbox ] && ! xprop -id "$1" _NET_FRAME_EXTENTS | grep -q =; then continue; fi
    now="$(frame_of "$1")"
    [ "$now" = "$last" ] && { echo "$now"; return; }
    last="$now"
  done
  echo "$last"
}

start_game() {
  (cd "$work/game" && XDG_CONFIG_HOME="$work/config" exec "$binary") &
  game=$!
  pids+=("$game")
  window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Trels - \[' | head -n 1)"
  [ -n "$window" ] || fail "no game window appeared"
}

close_game() {
  if [ "$wm" = openbox ]; then
    xdotool windowactivate --sync "$window" key alt+F4
  else
    python3 "$here/x11_close_window.py" "$window"
  fi
  local status=0
  timeout 20 tail --pid="$game" -f /dev/null || fail "the game did not end after its window closed"
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

stored() { grep -o "App\\\\$1=.*" "$work/config/Trels/trels.ini" | cut -d= -f2; }

for wm in openbox none; do
  rm -rf "$work/game" "$work/config"
  mkdir -p "$work/game" "$work/config"
  cp "$sheet" "$work/game/trelscs.png"
  wm_pid=""
  if [ "$wm" = openbox ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    pids+=("$wm_pid")
    sleep 1
  fi

  start_game
  read -r _ _ w0 h0 <<<"$(settled_frame "$window")"
  # Through the window manager when there is one. Without one, sizes on the
  # glyph grid, since nothing else would round them.
  xdotool windowmove "$window" 203 151
  if [ "$wm" = openbox ]; then
    xdotool windowsize "$window" 700 500 # openbox rounds to whole glyphs
  else
    xdotool windowsize "$window" $((w0 - 16 * 9)) $((h0 - 16 * 7))
  fi
  left="$(settled_frame "$window")"
  echo "$wm: placed at $left"
  close_game
  for run in 1 2 3; do
    start_game
    now="$(settled_frame "$window")"
    echo "$wm: restart $run at $now"
    [ "$now" = "$left" ] || fail "$wm: restart $run put the frame at $now, not $left"
    close_game
  done
  read -r x y w h <<<"$left"
  [ "$(stored FormLeft)" = "$(printf '$%016X' "$x")" ] || fail "FormLeft is $(stored FormLeft)"
  [ "$(stored FormHeight)" = "$(printf '$%016X' "$h")" ] || fail "FormHeight is $(stored FormHeight)"

  if [ "$wm" = openbox ]; then
    # Numbers no player can have left behind.
    sed -i -e 's/\(FormTop\)=.*/\1=2147483647/' -e 's/\(FormWidth\)=.*/\1=$000000007FFFFFFF/' \
      -e 's/\(FormHeight\)=.*/\1=2147483647/' "$work/config/Trels/trels.ini"
    start_game
    read -r x y w h <<<"$(settled_frame "$window")"
    echo "$wm: absurd numbers give $x $y $w $h"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] ||
      fail "the window does not fit the screen"
    close_game
    [ "$(stored FormHeight)" = "$(printf '$%016X' "$h")" ] || fail "FormHeight is $(stored FormHeight)"
    kill "$wm_pid"
    wait "$wm_pid" 2>/dev/null || true
  fi
done
echo "placement test passed"
