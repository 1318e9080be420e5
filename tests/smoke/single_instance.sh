#!/usr/bin/env bash
# One game for each settings folder, on a real X server with a window manager:
# a second start brings the running game's window back to the front and ends
# with status 0; a game with a settings folder of its own starts beside it;
# a game killed outright leaves nothing that keeps the next one out; a file
# handed over that the game cannot play gets its answer at once and a
# message that may stand as long as the player likes; and a termination
# signal while a start-up message shows ends the game all the same.
# Usage: single_instance.sh TRELS_BINARY SHIPPED_TRELSCS_PNG
source "$(dirname "$0")/under_xvfb.bash"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; here="$3"; work="$4"
source "$here/openbox_session.bash"

windows() { { xdotool search --onlyvisible --name '^Trels - \[' 2>/dev/null || true; } | wc -l; }
# Starts a game on settings folder $1 and waits for one more game window.
start() {
  local before; before="$(windows)"
  XDG_CONFIG_HOME="$1" "$binary" &
  game=$!
  pids+=("$game")
  for _ in $(seq 1 150); do [ "$(windows)" -gt "$before" ] && break; sleep 0.2; done
  [ "$(windows)" -gt "$before" ] || fail "no new game window on $1"
  window="$(xdotool search --onlyvisible --name '^Trels - \[' | tail -n 1)"
}

start "$work/config"
first=$game
firstWindow=$window
xdotool windowminimize --sync "$firstWindow"

# The running game's socket: a start that connects and says nothing holds
# nobody up, and a line that is no request gets "?".
socket="$XDG_RUNTIME_DIR/trels-$(printf '%s' "$work/config/Trels" | sha256sum | cut -c1-24)"
[ -S "$socket" ] || fail "the running game listens on no socket at $socket"
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); time.sleep(8)' "$socket" &
silent=$!
answer="$(python3 -c 'import socket, sys
s = socket.socket(socket.AF_UNIX); s.settimeout(5); s.connect(sys.argv[1])
s.sendall(b"hello\n"); print(s.recv(64).decode().strip())' "$socket")"
[ "$answer" = "?" ] || fail "a stray line was answered with '$answer'"

# The second start on the same folder.
status=0
XDG_CONFIG_HOME="$work/config" timeout 30 "$binary" || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
for _ in $(seq 1 50); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$firstWindow" ] && break; sleep 0.1; done
[ "$(xdotool getactivewindow 2>/dev/null)" = "$firstWindow" ] ||
  fail "the running game's window did not come to the front"
[ "$(windows)" -eq 1 ] || fail "$(windows) game windows for one settings folder"
kill -0 "$first" || fail "the running game ended"
wait "$silent" || true

# Another settings folder is another player: the game starts beside.
start "$work/other-config"
[ "$(windows)" -eq 2 ] || fail "the game on another settings folder did not start"
kill -TERM "$game"; wait "$game" || true

# Killed outright, the first game leaves its lock file; it keeps nobody out.
kill -KILL "$first"; wait "$first" 2>/dev/null || true
[ -e "$work/config/Trels/running.lock" ] || echo "note: no lock file was left behind"
start "$work/config"

# Files handed to the running game that it cannot play. The start that hands
# one has its answer while the message still shows; the message stands past
# the second the game gives a silent start, is closed with Enter, and the
# game lives on and answers the next start.
boxes() { { xdotool search --onlyvisible --name '^Trels$' 2>/dev/null || true; } | wc -l; }
printf 'not a recording\n' >"$work/not-a-recording.trelsrec"
mkfifo "$work/fifo.trelsrec"
for bad in not-a-recording fifo missing; do
  shown_at=$(date +%s%3N)
  XDG_CONFIG_HOME="$work/config" timeout 30 "$binary" "$work/$bad.trelsrec" &
  second=$!
  for _ in $(seq 1 100); do [ "$(boxes)" -ge 1 ] && break; sleep 0.1; done
  [ "$(boxes)" -ge 1 ] || fail "no message for the $bad file"
  for _ in $(seq 1 30); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$second" 2>/dev/null && fail "the start that handed the $bad file still waits"
  status=0
  wait "$second" || status=$?
  [ "$status" -eq 0 ] || fail "the start that handed the $bad file ended with status $status"
  [ "$(boxes)" -ge 1 ] || fail "the message for the $bad file went by itself"
  sleep "$(awk -v t=$(( $(date +%s%3N) - shown_at )) 'BEGIN { print t < 1500 ? (1500 - t) / 1000 : 0 }')"
  xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Trels$' | head -n 1)"
  xdotool key Return
  for _ in $(seq 1 50); do [ "$(boxes)" -eq 0 ] && break; sleep 0.1; done
  [ "$(boxes)" -eq 0 ] || fail "the message for the $bad file did not close"
  sleep 0.5
  kill -0 "$game" || fail "the game ended after the message for the $bad file"
done
status=0
XDG_CONFIG_HOME="$work/config" timeout 30 "$binary" || status=$?
[ "$status" -eq 0 ] || fail "a start after the messages ended with status $status"

kill -TERM "$game"
status=0
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "the game after a killed one ended with status $status"

# A termination signal (a kill, the terminal closed) while the message about
# the file given at start-up shows: the game ends as a signal ends it at any
# other time, its settings saved and its recording ended, and the next start
# is a new game, not the old window back.
for signal in TERM HUP; do
  config="$work/config-$signal"
  XDG_CONFIG_HOME="$config" "$binary" "$work/not-a-recording.trelsrec" &
  game=$!
  pids+=("$game")
  for _ in $(seq 1 150); do [ "$(boxes)" -ge 1 ] && break; sleep 0.2; done
  [ "$(boxes)" -ge 1 ] || fail "no message at the start with SIG$signal to come"
  sleep 0.5
  kill "-$signal" "$game"
  for _ in $(seq 1 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && fail "still running 10 s after SIG$signal"
  status=0
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || fail "ended with status $status after SIG$signal"
  grep -q "eGameSeed" "$config/Trels/trels.ini" || fail "the settings were not saved on SIG$signal"
  recording="$(ls -t recordings/*.trelsrec | head -n 1)"
  tail -n 1 "$recording" | grep -q '^end ' || fail "the recording $recording has no end"
  [ "$(windows)" -eq 0 ] || fail "a game window is left after SIG$signal"
  start "$config"
  kill -TERM "$game"
  wait "$game" || true
done
SESSION

run_session 1280x1024
echo "single instance test passed"
