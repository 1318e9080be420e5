#!/usr/bin/env bash
# A gamepad in the real game on a real X server. With no pad in sight the game
# does not load SDL at all. Told to look for pads at once (TRELS_GAMEPADS=1),
# it loads SDL, and a virtual pad, attached in the game's process as its
# controllers start (a preloaded helper of the tests), walks the hero with the
# D-pad and opens the map with Y. Walking is seen as the view's pixels
# changing while the D-pad is held.
# Usage: gamepad.sh TRELS_BINARY SHIPPED_TRELSCS_PNG; TRELS_TEST_PAD_LIBRARY
# names the helper.
source "$(dirname "$0")/under_xvfb.bash"
[ -n "${TRELS_TEST_PAD_LIBRARY:-}" ] || { echo "TRELS_TEST_PAD_LIBRARY is not set"; exit 1; }

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; work="$4"
mkdir -p "$work/game" "$work/config"
cp "$sheet" "$work/game/trelscs.png"
cd "$work/game"
pad="$work/pad"
: >"$pad"
sdl_loaded() { grep -q 'libSDL2' "/proc/$1/maps"; }

# No pad: no SDL in the process (unless this machine has a joystick of its
# own, which udev names). A game folder and settings of its own, so that the
# pad's game below starts as fresh.
if ! grep -qs '^E:ID_INPUT_JOYSTICK=1' /run/udev/data/c13:*; then
  mkdir -p "$work/plain"
  cp "$sheet" "$work/plain/trelscs.png"
  (cd "$work/plain" && XDG_CONFIG_HOME="$work/plain/config" exec "$binary") &
  plain=$!
  trap 'kill -KILL "$plain" 2>/dev/null || true' EXIT
  timeout 30 xdotool search --sync --pid "$plain" --name '^Trels - \[' >/dev/null ||
    { echo "no game window appeared"; exit 1; }
  sleep 1
  ! sdl_loaded "$plain" || { echo "SDL was loaded with no pad in sight"; exit 1; }
  kill -TERM "$plain"
  wait "$plain" || true
fi

# A game built with the address sanitizer needs its runtime first.
preload="$TRELS_TEST_PAD_LIBRARY"
asan="$(ldd "$binary" | awk '/libasan/ {print $3}')"
[ -z "$asan" ] || preload="$asan:$preload"
LD_PRELOAD="$preload" TRELS_TEST_PAD_FILE="$pad" SDL_JOYSTICK_HIDAPI=0 TRELS_GAMEPADS=1 \
  XDG_CONFIG_HOME="$work/config" "$binary" &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
window="$(timeout 30 xdotool search --sync --name '^Trels - \[' | head -n 1)"
[ -n "$window" ] || { echo "no game window appeared"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 1 # the view settles on the hero
sdl_loaded "$pid" || { echo "SDL was not loaded when asked for"; exit 1; }

shots=0
# The window without the status strip, whose figures count the time played
# (and which names the pad for a while).
shot() {
  shots=$((shots + 1))
  import -window "$window" "$work/$shots.png"
  mogrify -gravity South -chop 0x70 "$work/$shots.png"
}
moved() { [ "$(compare -metric AE "$work/$((shots - 1)).png" "$work/$shots.png" null: 2>&1)" != 0 ]; }
hold() { shot; echo "$1" >"$pad"; sleep 0.6; : >"$pad"; sleep 0.4; shot; }

hold dpright; moved || { echo "the D-pad's right did not walk"; exit 1; }
hold dpleft; moved || { echo "the D-pad's left did not walk"; exit 1; }
# Nothing held: nothing moves.
shot; sleep 0.6; shot; ! moved || { echo "the hero walked with nothing held"; exit 1; }
# Y opens the map over the maze, B closes it.
hold y; moved || { echo "Y did not open the map"; exit 1; }
hold b; moved || { echo "B did not close the map"; exit 1; }
kill -TERM "$pid"
wait "$pid" || true
SESSION

run_session 1280x1024
echo "gamepad test passed"
