#!/usr/bin/env bash
# One game for each settings folder, on a real X server with a window manager:
# a second start brings the running game's window back to the front and ends
# with status 0; a game with a settings folder of its own starts beside it;
# and a game killed outright leaves nothing that keeps the next one out.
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
socket="${TMPDIR:-/tmp}/trels-$(printf '%s' "$work/config/Trels" | sha256sum | cut -c1-24)"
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
kill -TERM "$game"
status=0
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "the game after a killed one ended with status $status"
SESSION

run_session 1280x1024
echo "single instance test passed"
