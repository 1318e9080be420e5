#!/usr/bin/env bash
# The real game on a real Wayland compositor: headless sway at scale 2, keys
# through wtype's virtual keyboard, screenshots through grim. The game runs
# natively (Wayland, its own app ID), draws crisp glyphs at the desktop's
# scale, keeps walking while a key is held past the repeat delay, stops when
# it is let go, even where the release went elsewhere, and saves everything
# when the compositor closes its window.
#
# Usage: wayland_test.sh TRELS_BINARY SHIPPED_TRELSCS_PNG APP_ID QT_PLATFORM_PLUGIN_DIR
set -euo pipefail
binary="$(realpath "$1")"; sheet="$(realpath "$2")"; id="$3"; plugins="$4"
# shellcheck source=sway_session.bash
source "$(dirname "$0")/sway_session.bash"
sway_prepare
# Ghost Mode lets the hero walk through walls, so a long hold keeps walking.
printf '[software]\nQuorvane\\Trels\\_v1.00\\_users\\App\\cbGhostMode=-1\n' \
  >"$work/config/Trels/trels.ini"
# Linear scaling would blur a window that drew at scale 1; a window that
# honours the scale is shown pixel for pixel.
sway_start "output HEADLESS-1 resolution 2560x1600 scale 2 scale_filter linear"
game_start

# A part of the maze view: 800 x 500 in the desktop's units, at scale 2 twice
# that in pixels. Small, so a shot is quick even on a busy machine.
view() { shot "$1" "100,100 800x500"; }

# Crisp at scale 2: the maze view is made of whole 2 x 2 blocks, and not black.
view start
view="$work/shots/start.png"
[ "$(identify -format %wx%h "$view")" = 1600x1000 ] || fail "the shot is not at scale 2"
convert "$view" -sample 50% -sample 200% "$work/blocks.png"
blurred="$(compare -metric AE "$view" "$work/blocks.png" null: 2>&1 || true)"
[ "$blurred" = 0 ] || fail "the maze view at scale 2 is not whole 2x2 pixel blocks ($blurred pixels)"
mean="$(convert "$view" -format '%[fx:mean]' info:)"
awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }' || fail "the maze view is black"

# Hold "x" (walk east) for 8 s: wtype waits 0.7 s for the keyboard to reach
# the window, presses, holds, releases. Two shots well past the repeat delay
# (0.6 s) must differ; two after the release must not. The long hold leaves
# room for a slow machine.
t0="$(date +%s%N)"
at() { # sleeps until MILLISECONDS after t0, if that time is still to come
  local left=$(( t0 / 1000000 + $1 - $(date +%s%N) / 1000000 ))
  [ "$left" -le 0 ] || sleep "$(awk -v ms="$left" 'BEGIN { printf "%.3f", ms / 1000 }')"
}
"${client[@]}" wtype -s 700 -P x -s 8000 -p x &
wtype_pid=$!
at 2500; view held1
at 4500; view held2
# wtype's waits can only run long, so the release comes 8.7 s in or later.
late=$(( ($(date +%s%N) - t0) / 1000000 ))
[ "$late" -lt 8400 ] || fail "the machine is too busy: the second shot while held ended ${late} ms in"
wait "$wtype_pid" || fail "wtype failed"
sleep 0.8; view released1
sleep 0.8; view released2
same start held1 && fail "holding a key did not walk"
same held1 held2 && fail "walking stopped while the key was still held (past the repeat delay)"
same released1 released2 || fail "the hero kept walking after the key was let go"

# The keyboard leaves while the key is held (the desktop switches to another
# workspace) and the key is let go there: back on the game, the hero stands.
"${client[@]}" wtype -s 700 -P z -s 3000 -p z & # west, back from the long walk east
wtype_pid=$!
sleep 2
"${client[@]}" swaymsg workspace 2 >/dev/null
wait "$wtype_pid" || fail "wtype failed"
"${client[@]}" swaymsg workspace 1 >/dev/null
sleep 0.5; view back1
sleep 0.8; view back2
same released2 back1 && fail "holding the key before the switch did not walk"
same back1 back2 || fail "a key let go while another workspace had the keyboard kept the hero walking"

# Closed as the desktop closes it, the game saves everything.
game_close
grep -q 'FormWidth' "$work/config/Trels/trels.ini" || fail "the settings were not saved on close"
grep -q "Case Nightmare Green" "$work/game/trelseeds.txt" || fail "the seeds list was not saved on close"
echo "Wayland test passed"
