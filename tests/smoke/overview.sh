#!/usr/bin/env bash
# The overview map in the real game under a real X server with a window
# manager: Tab shows the map, the arrow keys pan it once zoomed in, Tab closes
# it, and the window (the maze view with it) is pixel for pixel as it was.
# Usage: [TRELS_SCREENSHOT_OUT=FILE] overview.sh TRELS_BINARY SHIPPED_TRELSCS_PNG [...]
# (every smoke script is given the same arguments; further ones are not ours)
source "$(dirname "$0")/under_xvfb.bash"
keep="${TRELS_SCREENSHOT_OUT:-}"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; here="$3"; work="$4"; keep="$5"
source "$here/openbox_session.bash"
open_game_window

# Shots are compared without the status strip at the window's bottom, whose
# line of figures counts the time played.
shot() {
  sleep 0.6
  import -window "$window" "$work/$1.png"
  convert "$work/$1.png" -gravity South -chop 0x70 "$work/$1.cmp.png"
}
same() { [ "$(compare -metric AE "$work/$1.cmp.png" "$work/$2.cmp.png" null: 2>&1)" = 0 ]; }

shot maze
xdotool key Tab
shot map
! same maze map || { echo "Tab did not show the map"; exit 1; }
[ -z "$keep" ] || cp "$work/map.png" "$keep"
# It opened on the part explored; 0 shows the whole level, fitted.
xdotool key 0
shot whole
! same map whole || { echo "0 did not show the whole level"; exit 1; }
xdotool key plus plus plus
shot zoomed
! same whole zoomed || { echo "plus did not zoom the map"; exit 1; }
xdotool key Right Right Down
shot panned
! same zoomed panned || { echo "the arrow keys did not pan the map"; exit 1; }
xdotool key Tab
shot back
same maze back || { echo "the window is not as it was before the map opened"; exit 1; }
# Tab again opens it again: the focus stayed on the maze.
xdotool key Tab
shot again
! same back again || { echo "Tab did not open the map a second time"; exit 1; }
xdotool key Escape
shot closed
same maze closed || { echo "Escape did not bring the maze back as it was"; exit 1; }
kill -TERM "$pid"
wait "$pid" || true
SESSION

run_session 1280x1024 "$keep"
echo "overview test passed"
