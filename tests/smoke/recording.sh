#!/usr/bin/env bash
# Recordings with the real game under an X server with a window manager:
# keys held for a few seconds on the stored seed, the window closed; the
# recording checks out in trels-play; opened in the window (trels FILE) it
# plays at once, and played to its end it shows the live game's last frame
# pixel for pixel in the maze view. Continued at the next start, the same
# frame shows again and the hero walks on. A game killed with SIGKILL leaves a recording that replays.
# Usage: recording.sh TRELS_BINARY SHIPPED_TRELSCS_PNG [TRELS_PLAY]
source "$(dirname "$0")/under_xvfb.bash"
play="$(realpath "${3:-$(dirname "$binary")/tools/trels-play}")"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; here="$3"; work="$4"; play="$5"
source "$here/openbox_session.bash"
mkdir -p "$work/config"
export XDG_CONFIG_HOME="$work/config"

pid=
start() { # [FILE] NAME-PATTERN
  "$binary" ${2:+"$2"} &
  pid=$!
  pids+=("$pid")
  window="$(timeout 30 xdotool search --sync --name "$1" | head -n 1)"
  [ -n "$window" ] || fail "no game window appeared"
  xdotool windowfocus --sync "$window"
  sleep 1
}
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.2; }
close() {
  python3 "$here/x11_close_window.py" "$window"
  wait "$pid" || fail "the game ended with status $?"
  pid=
}
# The maze view's top part (the playback strip lies below it), with the
# pointer out of the way.
view() {
  xdotool mousemove 0 0
  sleep 0.5
  import -window "$window" -crop 600x360+4+40 +repage "$work/$1.png"
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }
newest() { ls -t recordings/*.trelsrec | head -n 1; }

# Live: walk east, then south; the view settles; the window closes.
start '^Trels - \['
hold x 1.5
hold m 1.0
sleep 0.5
view live
close
first="$(newest)"
"$play" --ticks "$first" >"$work/replay.txt" || fail "trels-play: status $? for $first"
echo "recorded $(tail -n 1 "$work/replay.txt" | cut -d' ' -f1) ticks into $first"

# Played back in the window: it plays by itself, and to its end.
start ' - playing ' "$first"
view opened
sleep 1
view playing
! same opened playing || fail "the recording opened with the game did not play"
xdotool key End
view played
close
same live played || fail "the played-back last frame differs from the live one"

# Continued at start: the same frame, then the hero walks on.
printf '%s\n' 'Quorvane\Trels\_v1.00\_users\App\cbContinueAtStart=$FFFFFFFFFFFFFFFF' \
  >>"$work/config/Trels/trels.ini"
start '^Trels - \['
view continued
same live continued || fail "the continued game does not show the last frame"
hold n 1.0 # back the way it came
view walked
! same continued walked || fail "the hero did not walk on in the continued game"
close
second="$(newest)"
[ "$second" != "$first" ] || fail "the continued game was not recorded anew"
"$play" --ticks "$second" >"$work/replay2.txt" || fail "trels-play: status $? for $second"
[ "$(wc -l <"$work/replay2.txt")" -gt "$(wc -l <"$work/replay.txt")" ] ||
  fail "the continued recording does not go on from the first"

# Killed in the middle of a game: what was written replays.
start '^Trels - \['
hold z 1.5
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
killed="$(newest)"
"$play" "$killed" >/dev/null 2>"$work/killed.err" || fail "trels-play: status $? for $killed"
grep -q "without its end record" "$work/killed.err" || fail "the killed game's file was whole"
# A recording opened while a game runs plays in the running game's window.
start '^Trels - \['
"$binary" "$work/game/$first" || fail "the second start ended with status $?"
timeout 10 xdotool search --sync --name ' - playing ' >/dev/null ||
  fail "the running game did not play the recording it was given"
view handed
sleep 1
view handedOn
! same handed handedOn || fail "the recording handed to the running game did not play"
close
echo "recording smoke test passed"
SESSION

run_session 1280x1024 "$play"
