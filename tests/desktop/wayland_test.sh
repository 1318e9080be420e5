#!/usr/bin/env bash
# The real game on a real Wayland compositor: headless sway at scale 2, keys
# through wtype's virtual keyboard, screenshots through grim. The game runs
# natively (Wayland, its own app ID), draws crisp glyphs at the desktop's
# scale, keeps walking while a key is held past the repeat delay, stops when
# it is let go, even where the release went elsewhere, and saves everything
# when the compositor closes its window.
#
# sway refuses to run as root: as root, the compositor and the game run as
# nobody with a private XDG_RUNTIME_DIR. Where none of that is possible the
# test says why and is skipped.
# Usage: wayland_test.sh TRELS_BINARY SHIPPED_TRELSCS_PNG APP_ID QT_PLATFORM_PLUGIN_DIR
set -euo pipefail
binary="$(realpath "$1")"; sheet="$(realpath "$2")"; id="$3"; plugins="$4"
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; [ -f "$work/sway.log" ] && tail -n 20 "$work/sway.log"; exit 1; }
for tool in sway swaymsg wtype grim compare; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup --test)"
done
compgen -G "$plugins/libqwayland*.so" >/dev/null || skip "Qt's Wayland platform (qt6-wayland) is not installed"

work="$(mktemp -d)"
chmod 755 "$work"
sway_pid=""; game_pid=""
cleanup() {
  set +e
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$sway_pid" ] && kill -TERM "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || skip "running as root without setpriv to drop to nobody"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# The game and everything it touches live in the work folder, so that the
# unprivileged user can reach them wherever the build tree is.
mkdir -m 700 "$work/run"
mkdir -p "$work/game" "$work/config/Trels" "$work/shots"
cp "$binary" "$work/trels"
cp "$sheet" "$work/game/trelscs.png"
# Ghost Mode lets the hero walk through walls, so a long hold keeps walking.
printf '[software]\nQuorvane\\Trels\\_v1.00\\_users\\App\\cbGhostMode=-1\n' \
  >"$work/config/Trels/trels.ini"
# Linear scaling would blur a window that drew at scale 1; a window that
# honours the scale is shown pixel for pixel.
cat >"$work/sway.conf" <<'CONF'
output HEADLESS-1 resolution 2560x1600 scale 2 scale_filter linear
default_border none
CONF
[ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$work"

base_env=(env -i PATH="/usr/local/bin:/usr/bin:/bin" HOME="$work" XDG_RUNTIME_DIR="$work/run")
# The sanitizer settings of the asan preset's tests reach the game too.
for var in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  if [ -n "${!var:-}" ]; then base_env+=("$var=${!var}"); fi
done
"${base_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as_user[@]}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway_pid=$!
for _ in $(seq 1 100); do
  [ -S "$work/run/wayland-1" ] && compgen -G "$work/run/sway-ipc.*.sock" >/dev/null && break
  kill -0 "$sway_pid" 2>/dev/null || break
  sleep 0.1
done
if ! [ -S "$work/run/wayland-1" ]; then
  tail -n 5 "$work/sway.log"
  skip "headless sway does not start here"
fi
sock="$(compgen -G "$work/run/sway-ipc.*.sock" | head -n 1)"
client=("${base_env[@]}" WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$sock" "${as_user[@]}")

(cd "$work/game" && exec "${client[@]}" env QT_QPA_PLATFORM=wayland XDG_CONFIG_HOME="$work/config" \
  "$work/trels" >"$work/game.log" 2>&1) &
game_pid=$!

# The window, under the game's own app ID.
for _ in $(seq 1 300); do
  "${client[@]}" swaymsg -t get_tree 2>/dev/null | grep -q "\"name\": \"Trels - \[" && break
  kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.log"; fail "the game ended at start"; }
  sleep 0.1
done
tree="$("${client[@]}" swaymsg -t get_tree)"
grep -q "\"name\": \"Trels - \[" <<<"$tree" || { cat "$work/game.log"; fail "no game window"; }
grep -q "\"app_id\": \"$id\"" <<<"$tree" || fail "the game window's app ID is not $id"
sleep 1

# A part of the maze view: 800 x 500 in the desktop's units, at scale 2 twice
# that in pixels. Small and uncompressed, so a shot is quick even on a busy
# machine.
shot() { "${client[@]}" grim -l 0 -g "100,100 800x500" "$work/shots/$1.png"; }
same() { [ "$(compare -metric AE "$work/shots/$1.png" "$work/shots/$2.png" null: 2>&1 || true)" = 0 ]; }

# Crisp at scale 2: the maze view is made of whole 2 x 2 blocks, and not black.
shot start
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
at 2500; shot held1
at 4500; shot held2
# wtype's waits can only run long, so the release comes 8.7 s in or later.
late=$(( ($(date +%s%N) - t0) / 1000000 ))
[ "$late" -lt 8400 ] || fail "the machine is too busy: the second shot while held ended ${late} ms in"
wait "$wtype_pid" || fail "wtype failed"
sleep 0.8; shot released1
sleep 0.8; shot released2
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
sleep 0.5; shot back1
sleep 0.8; shot back2
same released2 back1 && fail "holding the key before the switch did not walk"
same back1 back2 || fail "a key let go while another workspace had the keyboard kept the hero walking"

# Close the window as the desktop does; the game saves and ends with status 0.
"${client[@]}" swaymsg kill >/dev/null
for _ in $(seq 1 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end when its window was closed"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || { cat "$work/game.log"; fail "the game ended with status $status"; }
grep -q 'FormWidth' "$work/config/Trels/trels.ini" || fail "the settings were not saved on close"
grep -q "Case Nightmare Green" "$work/game/trelseeds.txt" || fail "the seeds list was not saved on close"
echo "Wayland test passed"
