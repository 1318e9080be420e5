#!/usr/bin/env bash
# The keys' help in the real game under a real X server with a window
# manager: F1 and ? (Shift and the / key) lay it over the maze, any key takes
# it away and the window is pixel for pixel as it was; with F1 bound to a
# control, F1 walks and opens nothing, and ? still opens the help.
# Usage: help.sh TRELS_BINARY SHIPPED_TRELSCS_PNG [...]
# (every smoke script is given the same arguments; further ones are not ours)
source "$(dirname "$0")/under_xvfb.bash"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; here="$3"; work="$4"
source "$here/openbox_session.bash"
# The window without the status strip at its bottom, whose line of figures
# counts the time played.
shot() {
  sleep 0.6
  import -window "$window" "$work/$1.png"
  mogrify -gravity South -chop 0x70 "$work/$1.png"
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }
start() { open_game_window; }
stop() { kill -TERM "$pid" 2>/dev/null || true; wait "$pid" || true; }
# A game left running when the session ends holds it up: it goes first.
fail() { echo "$1"; stop; exit 1; }

start
shot maze
xdotool key F1
shot help
! same maze help || fail "F1 did not show the help"
xdotool key Escape
shot closed
same maze closed || fail "Escape did not bring the maze back as it was"
xdotool key question
shot question
same help question || fail "? did not show the same help"
xdotool key a
shot closed
same maze closed || fail "a key did not bring the maze back as it was"
stop

# F1 walks right from here on: the settings the game kept, with F1 in the list.
ini="$work/config/Trels/trels.ini"
grep -q '\\eControlRight=' "$ini" || fail "no Right list in $ini"
sed -i 's/\\eControlRight=.*/\\eControlRight="X,F1"/' "$ini"
start
shot maze
xdotool keydown F1
sleep 1
xdotool keyup F1
shot walked
! same maze walked || fail "a bound F1 did not walk"
xdotool key Escape # which would close a help that F1 opened
shot still
same walked still || fail "a bound F1 opened the help"
xdotool key question
shot help
! same walked help || fail "? did not show the help with F1 bound"
xdotool key Escape
shot closed
same walked closed || fail "Escape did not bring the maze back as it was"
stop
SESSION

run_session 1280x1024
echo "help test passed"
