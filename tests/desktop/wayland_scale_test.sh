#!/usr/bin/env bash
# The desktop's scale under the game on headless sway (see sway_session.bash):
# a scale that arrives after the first frame and a scale that changes while
# the game runs. Each time the maze is drawn at the scale the window is shown
# at, every glyph pixel a whole block of device pixels.
#
# - At 1.5, tiled and in a floating window: Qt 6.5 and later hear the real
#   scale from sway 1.8 and later, but only after the first frame (Qt's
#   first guess is 2). The game draws its buffer again at 1.5 with glyph
#   pixels 2 x 2, and a floating window that still has the size it gave
#   itself takes a size of whole device pixels (an even one at 1.5): sway
#   stretches a window of any other size by a fraction of a pixel wherever
#   its corner falls between two device pixels. Qt 6.4
#   knows only whole Wayland scales: it draws at 2 and sway shrinks that to
#   1.5, which no game can make whole; the test says what it gets.
# - Live, 1.5 to 2: glyph pixels 2 x 2 of the new scale on every release.
# - Live, 1 to 2 under QT_SCALE_FACTOR=1.25, which makes Qt's ratio
#   fractional even where Qt knows only whole Wayland scales: 1.25 at 1
#   (glyph pixels 1 x 1), 2.5 at 2 (3 x 3). Qt 6.4 reports the new ratio but
#   goes on drawing at the old one, which sway enlarges: the game keeps its
#   buffer for what it is drawn at, and the pixels stay whole (2 x 2).
#
# Usage: wayland_scale_test.sh TRELS_BINARY SHIPPED_TRELSCS_PNG APP_ID
#        QT_PLATFORM_PLUGIN_DIR QT_VERSION
set -euo pipefail
binary="$(realpath "$1")"; sheet="$(realpath "$2")"; id="$3"; plugins="$4"; qt_version="$5"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=sway_session.bash
source "$here/sway_session.bash"
sway_prepare
# 1500 x 900 is a whole number of desktop units at every scale used here
# (1000 x 600 at 1.5): sway blends every row of an output whose height in
# units is fractional (1000 pixels at 1.5), whatever a window draws.
sway_start "output HEADLESS-1 resolution 1500x900 scale 1.5"

# The game window's place on the output, in the desktop's units.
window_at() {
  "${client[@]}" swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") == sys.argv[1]:
        r = node["rect"]; print(r["x"], r["y"]); sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []): walk(child)
walk(json.load(sys.stdin)); sys.exit(1)' "$id" || fail "no game window in the tree"
}

# glyph_blocks NAME SCALE K: a still shot of the output at SCALE, and whether
# 360 x 360 device pixels of the maze view in it are whole glyphs of the
# shipped set with every glyph pixel a K x K block (nine in ten of them: the
# hero's sprite and the like may differ).
# glyph_share NAME SCALE K: a still shot of the output at SCALE, and the
# share (per cent) of 360 x 360 device pixels of the maze view in it that are
# whole glyphs of the shipped set with every glyph pixel a K x K block.
glyph_share() {
  local name=$1 scale=$2 k=$3 x y share
  still_shot "$name"
  read -r x y < <(window_at)
  # Well inside the maze view: past the window's edge and its tab bar.
  x="$(awk -v x="$x" -v s="$scale" 'BEGIN { printf "%d", (x + 40) * s }')"
  y="$(awk -v y="$y" -v s="$scale" 'BEGIN { printf "%d", (y + 120) * s }')"
  python3 "$here/glyph_share.py" "$work/shots/$name.png" "$x" "$y" 360 "$k" "$sheet"
}
# whole NAME SCALE K WHAT: nine in ten of those cells are whole (the hero's
# sprite and the like may differ), or the test fails saying WHAT.
whole() {
  local share
  share="$(glyph_share "$1" "$2" "$3")"
  echo "$1: $share % of the cells are whole glyphs at $3 x $3"
  [ "$share" -ge 90 ] || fail "$4"
}
scale_to() {
  "${client[@]}" swaymsg output HEADLESS-1 scale "$1" >/dev/null
  # A key walks the hero: a paint after the change, whatever Qt said of it.
  sleep 1
  keys x x x
}

sway_version="$(sway --version | awk '{ print $3 }')"
at_least() { [ "$(printf '%s\n%s\n' "$2" "$1" | sort -V | head -n 1)" = "$2" ]; }
fractional=false
at_least "$qt_version" 6.5 && at_least "$sway_version" 1.8 && fractional=true
plain_game=("${game[@]}")

# Started at 1.5: tiled, then floating, then live to 2.
for place in tiled floating; do
  [ "$place" = floating ] &&
    "${client[@]}" swaymsg "for_window [app_id=\"$id\"] floating enable" >/dev/null
  game_start
  if $fractional; then
    whole "$place-at-1.5" 1.5 2 "a $place window at scale 1.5 does not show glyph pixels 2 x 2"
  else
    echo "$place at 1.5: $(glyph_share "$place-at-1.5" 1.5 2) % whole glyphs at 2 x 2" \
      "(Qt $qt_version with sway $sway_version draws at 2, and sway shrinks it)"
  fi
  if [ "$place" = floating ] && $fractional; then
    # Anywhere on the output: sway rounds the window's corner to a device
    # pixel and its far edge as well, so a window 587 units high at 1.5
    # (880.5 pixels, drawn as 881) is shown in 880 of them at an odd y.
    "${client[@]}" swaymsg "[app_id=\"$id\"] move position 33 7" >/dev/null
    whole floating-moved 1.5 2 "a floating window moved to (33, 7) at 1.5 is not shown pixel for pixel"
  fi
  if [ "$place" = floating ]; then
    scale_to 2
    whole floating-1.5-to-2 2 2 "after a change from 1.5 to 2 the glyph pixels are not 2 x 2"
  fi
  game_close
  "${client[@]}" swaymsg output HEADLESS-1 scale 1.5 >/dev/null
done

# Live from 1 to 2, at a ratio of 1.25 and then 2.5.
"${client[@]}" swaymsg output HEADLESS-1 scale 1 >/dev/null
game=("${plain_game[@]:0:${#plain_game[@]}-1}" QT_SCALE_FACTOR=1.25 "$work/trels")
game_start
whole at-1.25 1 1 "at a ratio of 1.25 the glyph pixels are not 1 x 1"
scale_to 2
if at_least "$qt_version" 6.6; then
  whole at-2.5 2 3 "after a change to a ratio of 2.5 the glyph pixels are not 3 x 3"
else
  whole at-2.5 2 2 "after a change to scale 2 the glyph pixels are not the 2 x 2 that Qt draws"
fi
game_close
echo "Wayland scale test passed"
