#!/usr/bin/env bash
# A stored window as tall as the screen, under a window manager whose frame
# adds a title bar: the frame, title bar and edges included, comes back whole
# on the screen, shrunk by whole glyphs. Once with the window manager running
# from the start, and once with one that frames the window only long after it
# was shown (started later, as when it is restarted), which is when a window
# manager that tells its frame late leaves it.
# Usage: placement_reframed.sh TRELS_BINARY SHIPPED_TRELSCS_PNG
source "$(dirname "$0")/under_xvfb.bash"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; here="$3"; work="$4"; when="$5"
mkdir -p "$work/game" "$work/config/Trels"
cp "$sheet" "$work/game/trelscs.png"
{
  echo "[software]"
  printf 'Quorvane\\Trels\\_v1.00\\_users\\App\\Form%s=$%016X\n' Left 2 Top 0 Width 1916 Height 1080
} >"$work/config/Trels/trels.ini"

start_game() {
  (cd "$work/game" && XDG_CONFIG_HOME="$work/config" exec "$binary" 2>/dev/null) &
  game=$!
  window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Trels - \[' | head -n 1)"
  [ -n "$window" ] || { echo "FAIL: no game window appeared"; exit 1; }
}
inside_height() { xwininfo -id "$1" | awk -F: '/Height/ {print $2 + 0}'; }

if [ "$when" = late ]; then
  start_game
  sleep 6 # longer than the game waits for a frame after it shows
  before="$(inside_height "$window")"
  source "$here/openbox_session.bash"
else
  source "$here/openbox_session.bash"
  start_game
fi
pids+=("$game")
frame="$(settled_frame "$window")"
area="$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | cut -d, -f1-4 | tr -d ' ' | tr , ' ')"
read -r ax ay aw ah <<<"$area"
whole() {
  read -r x y w h <<<"$frame"
  [ "$x" -ge "$ax" ] && [ "$y" -ge "$ay" ] && [ $((x + w)) -le $((ax + aw)) ] &&
    [ $((y + h)) -le $((ay + ah)) ]
}
# On a loaded machine the game's move can come after the frame has stood
# still for a moment: it has a few seconds more to bring the frame whole.
for _ in $(seq 1 20); do
  whole && break
  sleep 0.25
  frame="$(frame_of "$window")"
done
echo "window manager $when: frame $frame in the area $area"
whole || fail "the frame $frame does not lie whole in $area"
if [ "$when" = late ]; then
  after="$(inside_height "$window")"
  [ $(( (before - after) % 16 )) -eq 0 ] ||
    fail "the inside went from $before to $after pixels high, not by whole glyphs"
fi
kill -TERM "$game"
wait "$game" || true
SESSION

for when in early late; do
  run_session 1920x1080 "$when"
done
echo "reframed placement test passed"
