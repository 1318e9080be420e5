# Sourced by the sessions that play the real game with a gamepad on an X
# server: SDL's virtual pad, attached in the game's process by the preloaded
# helper that TRELS_TEST_PAD_LIBRARY names, holds the buttons written in
# "$pad". Expects $work.
: "${work:?}"
[ -n "${TRELS_TEST_PAD_LIBRARY:-}" ] || { echo "TRELS_TEST_PAD_LIBRARY is not set"; exit 1; }
pad="$work/pad"
: >"$pad"
shots=0

# pad_start GAME COMMAND [ARG...]: runs COMMAND (GAME itself, or a launcher
# that becomes GAME) with the pad, told to look for pads at once (the pad is
# SDL's own, which the devices do not show). Sets $pid and $window, gives the
# window the keys and the pads, and kills the game when the session ends.
pad_start() {
  local game="$1" preload="$TRELS_TEST_PAD_LIBRARY" asan
  shift
  # A game built with the address sanitizer needs its runtime first.
  asan="$(ldd "$game" | awk '/libasan/ {print $3}')"
  [ -z "$asan" ] || preload="$asan:$preload"
  LD_PRELOAD="$preload" TRELS_TEST_PAD_FILE="$pad" SDL_JOYSTICK_HIDAPI=0 TRELS_GAMEPADS=1 "$@" &
  pid=$!
  trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
  window="$(timeout 30 xdotool search --sync --pid "$pid" --name '^Trels - \[' | head -n 1)" || true
  [ -n "$window" ] || { echo "no game window appeared"; exit 1; }
  xdotool windowfocus --sync "$window"
  sleep 1 # the view settles on the hero
}

# pad_stop: ends the game as a desktop does, and expects it to end well.
pad_stop() {
  local status=0
  kill -TERM "$pid"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { echo "the game ended with status $status"; exit 1; }
}

# The window without the status strip, whose figures count the time played
# (and which names the pad for a while): $work/1.png, 2.png, ...
pad_shot() {
  shots=$((shots + 1))
  import -window "$window" "$work/$shots.png"
  mogrify -gravity South -chop 0x70 "$work/$shots.png"
}
# pad_same A B: whether shots A and B are the same picture.
pad_same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }
# Whether the last two shots differ.
pad_moved() { ! pad_same "$((shots - 1))" "$shots"; }
# pad_hold BUTTONS [SECONDS]: a shot, the buttons held (0.6 s unless told:
# long enough to walk; under 0.3 s a direction does not repeat) and let go,
# a shot.
pad_hold() {
  pad_shot
  echo "$1" >"$pad"
  sleep "${2:-0.6}"
  : >"$pad"
  sleep 0.4
  pad_shot
}

# In play: the D-pad walks the hero and nothing held stands still; Y opens
# the map over the maze, B closes it.
pad_walk_and_map() {
  pad_hold dpright; pad_moved || { echo "the D-pad's right did not walk"; exit 1; }
  pad_hold dpleft; pad_moved || { echo "the D-pad's left did not walk"; exit 1; }
  pad_shot; sleep 0.6; pad_shot
  ! pad_moved || { echo "the hero walked with nothing held"; exit 1; }
  pad_hold y; pad_moved || { echo "Y did not open the map"; exit 1; }
  pad_hold b; pad_moved || { echo "B did not close the map"; exit 1; }
}

# In playback (a recording playing, long enough to outlast this): A pauses,
# a tap of the D-pad's right steps a tick on and its left a tick back, to the
# very picture before, and A plays on. The strip's tick counter shows every
# tick, whether the hero moves in it or not.
pad_playback() {
  pad_hold a 0.1
  pad_shot; sleep 0.6; pad_shot
  ! pad_moved || { echo "A did not pause the playback"; exit 1; }
  local paused="$shots"
  pad_hold dpright 0.1; pad_moved || { echo "the D-pad's right did not step a tick on"; exit 1; }
  pad_hold dpleft 0.1; pad_moved || { echo "the D-pad's left did not step a tick back"; exit 1; }
  pad_same "$paused" "$shots" || { echo "a tick on and a tick back did not come back"; exit 1; }
  pad_hold a 0.1
  pad_shot; sleep 0.6; pad_shot
  pad_moved || { echo "A did not play the recording on"; exit 1; }
}
