#!/usr/bin/env bash
# Games' links with the real binary on a real X server with a window manager:
# a link handed to the running game by a later start, which has its answer
# at once, shows the question, Yes starts that seed with its rooms option and
# No changes nothing; a first start with a link asks once its window shows;
# and hostile links (payloads that look like Qt's options or like a file
# beside the game, control characters) never become an option or a file:
# they are refused or read as a seed only.
# Usage: seed_link.sh TRELS_BINARY SHIPPED_TRELSCS_PNG
source "$(dirname "$0")/under_xvfb.bash"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; here="$3"; work="$4"
source "$here/openbox_session.bash"
# A command that ends the session on its own says which it was.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND ended with $?"' ERR

game_windows() { { xdotool search --onlyvisible --name '^Trels - \[' 2>/dev/null || true; } | wc -l; }
boxes() { { xdotool search --onlyvisible --name '^Trels$' 2>/dev/null || true; } | wc -l; }
title() { xdotool getwindowname "$(xdotool search --onlyvisible --name '^Trels - \[' | head -n 1)"; }
wait_for() { for _ in $(seq 1 100); do eval "$1" && return 0; sleep 0.1; done; return 1; }
# Answers the box that shows with a key: Return takes Yes (or OK), Escape No.
answer() {
  wait_for '[ "$(boxes)" -ge 1 ]' || fail "no box to answer ($2)"
  sleep 0.3
  # A box that the window manager is still taking in may refuse it once.
  local box
  box="$(xdotool search --onlyvisible --name '^Trels$' | head -n 1)"
  for _ in 1 2 3 4 5; do
    xdotool windowactivate --sync "$box" 2>/dev/null && break
    sleep 0.2
  done
  xdotool key "$1"
  wait_for '[ "$(boxes)" -eq 0 ]' || fail "the box did not close ($2)"
}
# The recording of the game of seed $1: its name ends in the seed. (Two
# recordings written within one tick of a coarse clock have the same time, so
# the newest by time may be the other.)
recording_of() {
  local files=(recordings/*_"$1".trelsrec)
  [ "${#files[@]}" -eq 1 ] && [ -f "${files[0]}" ] || fail "not one recording of $1: ${files[*]}"
  echo "${files[0]}"
}
# Starts the game on settings folder $1 with the arguments after it.
start() {
  local config="$1"; shift
  XDG_CONFIG_HOME="$config" "$binary" "$@" &
  game=$!
  pids+=("$game")
  wait_for '[ "$(game_windows)" -ge 1 ]' || wait_for '[ "$(game_windows)" -ge 1 ]' ||
    fail "no game window"
}
stop() {
  kill -TERM "$game"
  local status=0
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
}
# A later start that hands link $1 over: it ends at once, with status 0,
# while the box it brings up still shows.
hand_over() {
  local status=0
  XDG_CONFIG_HOME="$work/config" timeout 10 "$binary" "$1" || status=$?
  [ "$status" -eq 0 ] || fail "the later start with $1 ended with status $status"
  wait_for '[ "$(boxes)" -ge 1 ]' || fail "no box for $1"
}

# A stylesheet that would paint every widget magenta, were it ever read.
printf '* { background: #ff00ff; }\n' >"$work/evil.qss"
no_magenta() {
  import -window root "$work/shot.png"
  local share
  share="$(convert "$work/shot.png" -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
    -format '%[fx:mean]' info:)"
  awk -v s="$share" 'BEGIN { exit !(s == 0) }' || fail "a stylesheet was applied ($1): $share"
}

start "$work/config"
[ "$(title)" = "Trels - [Case Nightmare Green]" ] || fail "the first title: $(title)"

# Handed over and answered Yes: the seed starts, without rooms as the link says.
hand_over 'trels:?seed=Linked%20Seed&rooms=0'
answer Return "the question for Linked Seed"
wait_for '[ "$(title)" = "Trels - [Linked Seed]" ]' || fail "Yes did not start the seed: $(title)"
linked="$(recording_of "Linked Seed")"
grep -qx 'seed Linked Seed' "$linked" || fail "the recording is not of the linked seed"
grep -qx 'rooms 0' "$linked" || fail "the linked game has rooms"

# Answered No: nothing changes.
hand_over 'trels:?seed=Declined&rooms=1'
answer Escape "the question for Declined"
sleep 0.5
[ "$(title)" = "Trels - [Linked Seed]" ] || fail "No changed the game: $(title)"

# Hostile links handed over: each is refused in a message, or read as a
# seed only; none reaches Qt as an option, and a file named like the link
# is not opened.
cp "$here/../data/recordings/walk-and-resize.trelsrec" 'trels:?seed=a&rooms=1'
for link in 'trels:?seed=a%0Aplay%20/etc/passwd&rooms=1' \
  "trels:?seed=x&rooms=1&-stylesheet=$work/evil.qss" 'trels:/etc/passwd' \
  "trels:?seed=$(printf 'x%.0s' $(seq 1 1025))&rooms=1"; do
  hand_over "$link"
  answer Return "the refusal of ${link:0:40}"
  [ "$(title)" = "Trels - [Linked Seed]" ] || fail "${link:0:40} changed the game: $(title)"
done
hand_over 'trels:?seed=a&rooms=1'
answer Return "the question for the link named like a file"
wait_for '[ "$(title)" = "Trels - [a]" ]' || fail "the link named like a file: $(title)"
no_magenta "handed over"
kill -0 "$game" || fail "the game ended"
stop

# A first start with a link: the window shows, then the question.
for seed in "-stylesheet=$work/evil.qss" -platform; do
  link="trels:?seed=${seed//=/%3D}&rooms=1"
  start "$work/config-first" "$link"
  wait_for '[ "$(boxes)" -ge 1 ]' || fail "no question at the first start with $link"
  answer Return "the first start's question"
  wait_for '[ "$(title)" = "Trels - [$seed]" ]' || fail "the first start with $link: $(title)"
  no_magenta "$link"
  stop
done
# A first start with a link that cannot be read says so, and plays on.
start "$work/config-first" "trels:?seed=x-stylesheet=$work/evil.qss&rooms=1"
answer Return "the first start's refusal"
no_magenta "a raw option in a first start's link"
[ "$(title)" = "Trels - [-platform]" ] || fail "the refused link changed the game: $(title)"
stop
SESSION

run_session 1280x1024
echo "seed link test passed"
