#!/usr/bin/env bash
# Real keys on a real X server: the game names each key by the keyboard layout
# that the server has, and a layout switched while the game runs counts, at
# once when the game has the keyboard, else when it has it again. Walking is seen as the view's
# pixels changing while a bound key is held (the default keys: Z west, X east).
# Usage: keys.sh TRELS_BINARY SHIPPED_TRELSCS_PNG
source "$(dirname "$0")/under_xvfb.bash"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; work="$4"
mkdir -p "$work/game" "$work/config"
cp "$sheet" "$work/game/trelscs.png"
cd "$work/game"
setxkbmap us
XDG_CONFIG_HOME="$work/config" "$binary" &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
window="$(timeout 30 xdotool search --sync --name '^Trels - \[' | head -n 1)"
[ -n "$window" ] || { echo "no game window appeared"; exit 1; }
root="$(xwininfo -root | awk '/Window id:/ {print $4}')"
xdotool windowfocus --sync "$window"
sleep 1 # the view settles on the hero

shots=0
# The window without the status strip at its bottom, whose line of figures
# counts the time played.
shot() {
  shots=$((shots + 1))
  import -window "$window" "$work/$shots.png"
  mogrify -gravity South -chop 0x70 "$work/$shots.png"
}
moved() { [ "$(compare -metric AE "$work/$((shots - 1)).png" "$work/$shots.png" null: 2>&1)" != 0 ]; }
# Holds the key with this keycode (the evdev code plus 8) for a while.
hold() { shot; xdotool keydown "$1"; sleep 0.5; xdotool keyup "$1"; sleep 0.3; shot; }

# US layout: the keys printed X and Z walk.
hold 53; moved || { echo "us: the X key did not walk"; exit 1; }
hold 52; moved || { echo "us: the Z key did not walk"; exit 1; }

# German layout, switched while the game runs and the keyboard is elsewhere:
# the key in the US Z place now types Y, which no control has, and the key
# printed Z is where the US Y is. Then layouts switched in play.
xdotool windowfocus --sync "$root"
sleep 0.6 # the game lets go of the keyboard after a short wait
setxkbmap de
xdotool windowfocus --sync "$window"
sleep 0.3
hold 53
hold 52; ! moved || { echo "de: the Y key walked as Z did on the US layout"; exit 1; }
hold 29; moved || { echo "de: the key printed Z did not walk"; exit 1; }

# Layouts switched while the game keeps the keyboard count at once. French:
# M (down) sits in the US ; place, where German has its Ö. Then back to US,
# where the key in the US Z place is Z again (west) and not the French W.
# Each hold turns the hero, so it shows even against a wall.
setxkbmap fr
sleep 0.5
hold 47; moved || { echo "fr, switched in play: the key printed M did not walk"; exit 1; }
setxkbmap us
sleep 0.5
hold 52; moved || { echo "us, switched in play: the Z key did not walk"; exit 1; }
kill -TERM "$pid"
wait "$pid" || true
SESSION

run_session 1280x1024
echo "keys test passed"
