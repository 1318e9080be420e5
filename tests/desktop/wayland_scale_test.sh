#!/usr/bin/env bash
# The desktop's scale changing under a running game, on headless sway (see
# sway_session.bash), in a floating window, which keeps its size: no resize
# and no new screen tells the game. The maze is drawn again at the new scale,
# every glyph pixel a whole block of device pixels of the new scale's size.
#
# QT_SCALE_FACTOR=1.25 on top of the output's scale makes Qt's ratio
# fractional even where Qt knows only whole Wayland scales: 1.25 at scale 1
# (glyph pixels 1 x 1), 2.5 at scale 2 (3 x 3). A game left with its first
# buffer shows them 2 x 2 there. Qt 6.4 reports the new ratio but goes on
# drawing at the old one (the compositor enlarges it): a game that followed
# the report would shrink its glyphs unevenly; one that follows what it is
# drawn at keeps whole 2 x 2 blocks. Where both Qt and the compositor speak
# fractional scales, a game that starts at 1.5 (Qt's first guess is 2) shows
# them 2 x 2 as well.
#
# Usage: wayland_scale_test.sh TRELS_BINARY SHIPPED_TRELSCS_PNG APP_ID
#        QT_PLATFORM_PLUGIN_DIR QT_VERSION
set -euo pipefail
binary="$(realpath "$1")"; sheet="$(realpath "$2")"; id="$3"; plugins="$4"; qt_version="$5"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=sway_session.bash
source "$here/sway_session.bash"
sway_prepare
sway_start "output HEADLESS-1 resolution 1600x1000 scale 1" \
  "for_window [app_id=\"$id\"] floating enable"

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
glyph_blocks() {
  local name=$1 scale=$2 k=$3 x y share
  still_shot "$name"
  read -r x y < <(window_at)
  # Well inside the maze view: past the window's edge and its tab bar.
  x="$(awk -v x="$x" -v s="$scale" 'BEGIN { printf "%d", (x + 40) * s }')"
  y="$(awk -v y="$y" -v s="$scale" 'BEGIN { printf "%d", (y + 120) * s }')"
  share="$(python3 "$here/glyph_share.py" "$work/shots/$name.png" "$x" "$y" 360 "$k" "$sheet")"
  echo "$name: $share % of the cells are whole glyphs at $k x $k"
  [ "$share" -ge 90 ]
}

sway_version="$(sway --version | awk '{ print $3 }')"
at_least() { [ "$(printf '%s\n%s\n' "$2" "$1" | sort -V | head -n 1)" = "$2" ]; }

game=("${game[@]:0:${#game[@]}-1}" QT_SCALE_FACTOR=1.25 "$work/trels")
game_start
"${client[@]}" swaymsg output HEADLESS-1 scale 2 >/dev/null
# A key walks the hero: a paint after the change, whatever Qt said of it.
sleep 1
keys x x x
if at_least "$qt_version" 6.6; then
  glyph_blocks at2 2 3 || fail "after a change to scale 2 the glyph pixels are not 3 x 3 device pixels"
else
  # Qt 6.4 goes on drawing at the old scale, which the compositor enlarges:
  # the game keeps its buffer for it, and the pixels stay whole.
  glyph_blocks at2 2 2 || fail "after a change to scale 2 the glyph pixels are not 2 x 2 device pixels"
fi
game_close

# A fractional scale from the start: Qt 6.5 and later hear it from sway 1.8
# and later after the first frame. Before those, Qt draws at 2 and the
# compositor shrinks the picture, which no game can make whole.
if at_least "$qt_version" 6.5 && at_least "$sway_version" 1.8; then
  "${client[@]}" swaymsg output HEADLESS-1 scale 1.5 >/dev/null
  game=("${game[@]:0:${#game[@]}-2}" "$work/trels")
  game_start
  glyph_blocks at15 1.5 2 || fail "a window at scale 1.5 does not show glyph pixels 2 x 2"
  # And live from 1.5 to 2: the 1.5 buffer enlarged would be uneven.
  "${client[@]}" swaymsg output HEADLESS-1 scale 2 >/dev/null
  sleep 1
  keys x x x
  glyph_blocks to2 2 2 || fail "after a change from 1.5 to 2 the glyph pixels are not 2 x 2"
  game_close
else
  echo "not checked: a window that starts at scale 1.5 (Qt $qt_version, sway $sway_version)"
fi
echo "Wayland scale test passed"
