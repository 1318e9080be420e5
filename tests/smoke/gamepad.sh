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

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; work="$4"
mkdir -p "$work/game" "$work/config"
cp "$sheet" "$work/game/trelscs.png"
cd "$work/game"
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

source "$3/virtual_pad.bash"
pad_start "$binary" env XDG_CONFIG_HOME="$work/config" "$binary"
sdl_loaded "$pid" || { echo "SDL was not loaded when asked for"; exit 1; }
pad_walk_and_map
pad_stop
SESSION

run_session 1280x1024
echo "gamepad test passed"
