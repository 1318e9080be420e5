#!/usr/bin/env bash
# Zoom under a window manager that honours size steps (openbox): no sequence
# of zoom keys changes the window's outer size, in a window or across full
# screen and back.
# Usage: zoom_size.sh TRELS_BINARY SHIPPED_TRELSCS_PNG
source "$(dirname "$0")/under_xvfb.bash"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; here="$3"; work="$4"
source "$here/openbox_session.bash"
XDG_CONFIG_HOME="$work/config" "$binary" &
pids+=($!)
window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Trels - \[' | head -n 1)"
[ -n "$window" ] || fail "no game window appeared"

# The frame's outer size, once it holds still.
outer() {
  local x y w h
  read -r x y w h <<<"$(settled_frame "$window")"
  echo "${w}x${h}"
}

xdotool windowactivate --sync "$window"
# An odd size first, as a player might leave it: on the 1x grid, not the 2x one.
xdotool windowsize --sync "$window" 917 713
start="$(outer)"
echo "start: $start"
for key in ctrl+plus ctrl+plus ctrl+minus ctrl+minus ctrl+plus ctrl+0 ctrl+equal ctrl+plus ctrl+plus ctrl+0; do
  xdotool windowactivate --sync "$window" key "$key"
  now="$(outer)"
  [ "$now" = "$start" ] || fail "after $key the window is $now, not $start"
done

# Full screen, a zoom there, and back: the window as it was.
xdotool key F11
sleep 1
xdotool key ctrl+plus
sleep 0.5
xdotool key F11
now="$(outer)"
[ "$now" = "$start" ] || fail "after a zoom in full screen the window is $now, not $start"
echo "zoom steps kept $start"
SESSION

run_session 1280x1024
echo "zoom size test passed"
