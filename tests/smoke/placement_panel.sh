#!/usr/bin/env bash
# Placement on a small screen with a desktop panel, under a window manager:
# the first start opens the window in the middle of the area that the panel
# leaves; a stored placement that lay on a bigger screen, or under the panel,
# comes back whole on that area.
# Usage: placement_panel.sh TRELS_BINARY SHIPPED_TRELSCS_PNG
source "$(dirname "$0")/under_xvfb.bash"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; here="$3"; work="$4"
source "$here/openbox_session.bash"
python3 "$here/x11_panel.py" 40 &
pids+=($!)
for _ in $(seq 1 50); do
  xprop -root _NET_WORKAREA | grep -q '= 0, 40, 1024, 560' && break
  sleep 0.1
done
xprop -root _NET_WORKAREA | grep -q '= 0, 40, 1024, 560' || { echo "the panel reserved no room"; exit 1; }

# Starts the game, waits for its frame to hold still, prints it and closes it.
run_game() {
  XDG_CONFIG_HOME="$work/config" "$binary" &
  local game=$! window
  pids+=("$game")
  window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Trels - \[' | head -n 1)"
  [ -n "$window" ] || fail "no game window appeared"
  settled_frame "$window"
  kill -TERM "$game"
  wait "$game" || true
}
store() { # left top width height
  mkdir -p "$work/config/Trels"
  {
    echo "[software]"
    printf 'Quorvane\\Trels\\_v1.00\\_users\\App\\FormLeft=$%016X\n' "$1"
    printf 'Quorvane\\Trels\\_v1.00\\_users\\App\\FormTop=$%016X\n' "$2"
    printf 'Quorvane\\Trels\\_v1.00\\_users\\App\\FormWidth=$%016X\n' "$3"
    printf 'Quorvane\\Trels\\_v1.00\\_users\\App\\FormHeight=$%016X\n' "$4"
  } >"$work/config/Trels/trels.ini"
}
# The frame lies whole in the area the panel leaves.
check_whole() {
  local x y w h
  read -r x y w h <<<"$2"
  [ "$x" -ge 0 ] && [ "$y" -ge 40 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 600 ] ||
    fail "$1: the frame $2 does not lie whole below the panel"
}

rm -rf "$work/config"
first="$(run_game)"
echo "first start: $first"
check_whole "first start" "$first"
# Centred before its size snapped to whole glyphs, which takes up to one off
# the right and bottom: the margins differ by less than a glyph.
read -r x y w h <<<"$first"
dx=$((1024 - x - w - x))
dy=$((600 - y - h - (y - 40)))
[ "$dx" -ge -1 ] && [ "$dx" -le 16 ] && [ "$dy" -ge -1 ] && [ "$dy" -le 16 ] ||
  fail "the first start is not centred in the area below the panel: $first"

store 900 400 600 400
now="$(run_game)"
echo "stored on a bigger screen: $now"
check_whole "stored on a bigger screen" "$now"

store 0 0 600 400
now="$(run_game)"
echo "stored under the panel: $now"
check_whole "stored under the panel" "$now"
SESSION

run_session 1024x600
echo "panel placement test passed"
