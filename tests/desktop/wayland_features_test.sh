#!/usr/bin/env bash
# The overview map, one game at a time and recordings, in the real game on
# headless sway at scale 2 (see sway_session.bash):
# - Tab shows the map, drawn one device pixel per position in the map's own
#   colours with nothing of the maze view left under it; Escape brings the
#   window back exactly as it was.
# - A second start ends with status 0 and the game runs on; one given a
#   recording, started as a launcher starts it (with the desktop's activation
#   token) while the game's window is on another workspace, has the
#   compositor focus that window, which plays the recording.
# - The first game is recorded from the view its first frame shows, which
#   the compositor sized: no view size before its first tick.
# - trels FILE at start plays the same recording to the same last frame.
# Usage: wayland_features_test.sh TRELS_BINARY SHIPPED_TRELSCS_PNG APP_ID
#        QT_PLATFORM_PLUGIN_DIR RECORDING
set -euo pipefail
binary="$(realpath "$1")"; sheet="$(realpath "$2")"; id="$3"; plugins="$4"
recording="$(realpath "$5")"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=sway_session.bash
source "$here/sway_session.bash"
sway_prepare
cp "$here/activation_token.py" "$work/"
cp "$recording" "$work/game/"
name="$(basename "$recording")"
# What a desktop does with a window that a launcher's token asks for: sway's
# own default only marks it urgent.
sway_start "output HEADLESS-1 resolution 2560x1600 scale 2" "focus_on_window_activation focus"
game_start

# The map's part of the window, in the desktop's units: it holds the whole
# fitted map, 1120 x 1120 device pixels, in the middle.
map_part="10,40 1000x650"
# Device pixels of each colour in the map's part of a shot.
colours() { convert "$work/shots/$1.png" -format %c histogram:info:- | sed -E 's/^ *([0-9]+):.*(#[0-9A-F]{6}).*/\2 \1/'; }

shot maze
# The maze page alone, for the comparison after Escape: the status strip's
# line of figures counts the time played meanwhile.
shot maze_part "$map_part"
keys Tab 0 # the map, and on it the whole level
sleep 0.5
shot map
shot map_part "$map_part"
same maze map && fail "Tab did not show the map"
# Fog, floor, wall, monster, door, magic, treasure, hero; the view's frame;
# the background. Only the hero's smoothed ring may add other colours.
palette='#14161C #3A3A44 #A8A8B4 #E0342C #FF8A00 #2E9BFF #FFD700 #FFFFFF #00E5A0 #000000'
read -r fog others < <(colours map_part | awk -v palette="$palette" '
  BEGIN { n = split(palette, p, " "); for (i = 1; i <= n; i++) known[p[i]] = 1 }
  $1 == "#14161C" { fog = $2 } !($1 in known) { others += $2 }
  END { print fog + 0, others + 0 }')
# Unexplored, nearly all of the 1254400 positions are fog.
if [ "$fog" -lt 1200000 ] || [ "$fog" -gt 1254400 ]; then
  fail "the map is not drawn one device pixel per position: $fog fog pixels"
fi
[ "$others" -lt 3000 ] || fail "$others pixels of the map's part are not the map's colours"
keys Escape
sleep 0.5
shot closed "$map_part"
same maze_part closed || fail "the window after Escape is not as it was before the map opened"

# A second start shows the running game and ends.
status=0
(cd "$work/game" && timeout 20 "${game[@]}") || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
kill -0 "$game_pid" 2>/dev/null || fail "the running game ended at a second start"

# The game's window on workspace 2, the desktop on workspace 1; a start with
# the desktop's token and a recording.
"${client[@]}" swaymsg "[app_id=\"$id\"] move container to workspace 2" >/dev/null
"${client[@]}" swaymsg workspace 1 >/dev/null
# Started as a launcher starts a program: sway's exec hands it a token of its
# own in XDG_ACTIVATION_TOKEN (sway 1.8 and later), and sway 1.10 focuses a
# window only for a token like that, with its seat, and merely marks it
# urgent for one that a client asked for bare. sway 1.7 hands none but
# honours a bare one: there the start asks for its own, as before.
cat >"$work/launch.sh" <<LAUNCH
cd "$work/game" || exit 1
if [ -z "\${XDG_ACTIVATION_TOKEN:-}" ]; then
  XDG_ACTIVATION_TOKEN="\$(python3 "$work/activation_token.py")" || exit 1
fi
status=0
XDG_ACTIVATION_TOKEN="\$XDG_ACTIVATION_TOKEN" QT_QPA_PLATFORM=wayland XDG_CONFIG_HOME="$work/config" \\
  timeout 20 "$work/trels" "$name" >"$work/launched.log" 2>&1 || status=\$?
echo "\$status" >"$work/launched.status.new" && mv "$work/launched.status.new" "$work/launched.status"
LAUNCH
"${client[@]}" swaymsg exec "sh $work/launch.sh" >/dev/null || fail "swaymsg exec failed"
for _ in $(seq 1 250); do
  [ -f "$work/launched.status" ] && break
  sleep 0.1
done
[ -f "$work/launched.status" ] || fail "the second start with a recording did not end"
status="$(cat "$work/launched.status")"
[ "$status" -eq 0 ] || { cat "$work/launched.log"; fail "the second start with a recording ended with status $status"; }
focused() {
  "${client[@]}" swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("focused"):
        print(node.get("app_id"), node.get("name"))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
for _ in $(seq 1 30); do
  focused | grep -q "^$id .* - playing $name" && break
  sleep 0.1
done
now="$(focused)"
[[ "$now" == "$id "* ]] || fail "the running game's window did not get the focus (focused: $now)"
[[ "$now" == *" - playing $name" ]] || fail "the running game does not play $name ($now)"
# sway 1.7 shows the workspace it focused for the token only at its next
# change of the layout: this one changes nothing else.
"${client[@]}" swaymsg workspace 2 >/dev/null
sleep 0.5
shot playing
keys End
still_shot played
same playing played && fail "End did not play the recording to its end"
game_close

# The game that the compositor sized as it showed the window is recorded from
# the view of its first frame: no view size before its first tick.
recorded=("$work"/game/recordings/*.trelsrec)
if [ "${#recorded[@]}" -ne 1 ] || [ ! -f "${recorded[0]}" ]; then fail "no recording of the first game"; fi
early="$(awk '/^begin$/ { on = 1; next } on && /^t / { exit } on && /^v / { print; exit }' \
  "${recorded[0]}")"
[ -z "$early" ] || fail "the first game recorded a view size before its first tick: $early"

# The same recording given at start ends on the same frame.
TITLE="Trels - \[.* - playing $name" game_start "$name"
keys End
still_shot played_at_start
same played played_at_start || fail "the recording played at start ends on another frame"
game_close
echo "Wayland features test passed"
