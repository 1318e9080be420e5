#!/usr/bin/env bash
# The real game under a virtual X server, each time with a hostile thing in
# its game or config folder: a PNG that claims a 2 GiB chunk, named pipes,
# links to /dev/zero and /dev/urandom, seeds files of a million lines or far
# too large, and saves that fail at exit. Every time a window (the game's, or
# its message box) must come up in about the time a plain start takes, with
# little memory; SIGTERM must then end the game within seconds, without a
# click; and what was there must still be there.
# Usage: hostile_files.sh TRELS_BINARY SHIPPED_TRELSCS_PNG
source "$(dirname "$0")/under_xvfb.bash"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; work="$4"
fail() { echo "FAIL ($case): $*"; [ -s "$game.stderr" ] && sed 's/^/  stderr: /' "$game.stderr"; exit 1; }

# A fresh game folder with our sheet and a fresh config folder.
fresh() {
  case="$1"
  game="$work/$case/game"; config="$work/$case/config"
  mkdir -p "$game" "$config/Trels"
  cp "$sheet" "$game/trelscs.png"
}

# Starts the game, waits for its first window; sets started_ms and peak_mb.
# With fsize set, under that file size limit (in KiB); with opened set, given
# that file to open; with window set, waits for a window of that name.
start() {
  local begin; begin=$(date +%s%3N)
  (cd "$game" && { [ -z "${fsize:-}" ] || ulimit -f "$fsize"; } &&
    exec env XDG_CONFIG_HOME="$config" "$binary" ${opened:+"$opened"} 2>"$game.stderr") &
  pid=$!
  timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name "${window:-^Trels}" >/dev/null ||
    fail "no window within 60 s"
  started_ms=$(( $(date +%s%3N) - begin ))
  sleep 0.5
  peak_mb=$(awk '/^VmHWM/ {print int($2 / 1024)}' "/proc/$pid/status")
  echo "$case: a window after ${started_ms} ms, peak memory ${peak_mb} MB"
}

# SIGTERM, then the game must be gone within 10 s with status 0.
stop() {
  kill -TERM "$pid"
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "still running 10 s after SIGTERM"; fi
  local status=0; wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "ended with status $status"
}

check_start() { # no hang, and far below the 2 GB of a runaway read; generous, as the machine may be busy
  [ "$started_ms" -le $(( 3 * baseline_ms + 15000 )) ] || fail "started in ${started_ms} ms, a plain start ${baseline_ms} ms"
  [ "$peak_mb" -le $(( baseline_mb + 400 )) ] || fail "peak memory ${peak_mb} MB, a plain start ${baseline_mb} MB"
}

fresh plain
start
begin=$(date +%s%3N); stop; baseline_stop_ms=$(( $(date +%s%3N) - begin ))
baseline_ms=$started_ms; baseline_mb=$peak_mb
grep -q "Case Nightmare Green" "$game/trelseeds.txt" || fail "the seeds list was not saved"

fresh png-claims-2gib
python3 - "$game/trelscs.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 8, 2, 0, 0, 0))
png += struct.pack('>I', 0x7FFFFFFF) + b'tEXtComment\0' + b'x' * 100
open(sys.argv[1], 'wb').write(png)
PY
start; check_start; stop

for name in trelscs.png trelseeds.txt trels.ini named-charset; do
  fresh "pipe-as-$name"
  case "$name" in
    trels.ini) where="$config/Trels/trels.ini" ;;
    named-charset)
      where="$work/$case/elsewhere.png"
      printf '[software]\nQuorvane\\Trels\\_v1.00\\_users\\App\\eCharacterSet_FN=%s\n' "$where" \
        >"$config/Trels/trels.ini" ;;
    *) where="$game/$name" ;;
  esac
  rm -f "$where"; mkfifo "$where"
  start; check_start; stop
  [ -p "$where" ] || fail "the pipe was replaced"
done

fresh endless-devices
ln -s /dev/zero "$game/trelseeds.txt"
ln -s /dev/urandom "$config/Trels/trels.ini"
start; check_start; stop
[ "$(readlink "$game/trelseeds.txt")" = /dev/zero ] || fail "the seeds link was replaced"
[ "$(readlink "$config/Trels/trels.ini")" = /dev/urandom ] || fail "the settings link was replaced"

# Within the limits (1 MiB, 10000 lines, 32767 characters a line): ten
# thousand long seeds, thirty of the longest seeds, a megabyte of random
# bytes in short lines. Fast to start and to end, and every seed kept.
for shape in long-list longest-seeds random-bytes; do
  fresh "$shape"
  case "$shape" in
    long-list) awk 'BEGIN { for (i = 0; i < 10000; i++) printf "seed %094d\n", i }' ;;
    longest-seeds) for _ in $(seq 1 30); do head -c 32767 /dev/zero | tr '\0' 'x'; echo; done ;;
    random-bytes) { echo random; head -c 1000000 /dev/urandom; } | tr '\r' '\n' | fold -b -w 1000 ;;
  esac >"$game/trelseeds.txt"
  start; check_start
  begin=$(date +%s%3N); stop; stopped_ms=$(( $(date +%s%3N) - begin ))
  echo "$case: ended ${stopped_ms} ms after SIGTERM"
  [ "$stopped_ms" -le $(( 3 * baseline_stop_ms + 15000 )) ] || fail "a plain game ended in ${baseline_stop_ms} ms"
  [ ! -e "$game/trelseeds.txt.too-big" ] || fail "a file within the limits was set aside"
  tail -n 1 "$game/trelseeds.txt" | grep -q "Case Nightmare Green" || fail "the new seed is missing"
done
# A start deletes the first line of a list over 100 and adds its own seed.
[ "$(head -n 1 "$work/long-list/game/trelseeds.txt")" = "seed $(printf '%094d' 1)"$'\r' ] ||
  fail "the list lost more than its first seed"
[ "$(wc -l <"$work/long-list/game/trelseeds.txt")" -eq 10000 ] || fail "the list lost seeds"

# Beyond them: a million lines, one seed of a megabyte, and 50 MB of random
# bytes.
for shape in million-lines one-long-line far-too-large; do
  fresh "$shape"
  case "$shape" in
    million-lines) awk 'BEGIN { for (i = 0; i < 1000000; i++) print "seed " i }' ;;
    one-long-line) head -c 1000000 /dev/zero | tr '\0' 'x' ;;
    far-too-large) head -c 50000000 /dev/urandom ;;
  esac >"$game/trelseeds.txt"
  sum=$(md5sum <"$game/trelseeds.txt")
  start; check_start; stop
  [ "$(md5sum <"$game/trelseeds.txt.too-big")" = "$sum" ] || fail "the file was not kept aside whole"
  grep -q "Case Nightmare Green" "$game/trelseeds.txt" || fail "the new list was not saved"
done

# Recordings that claim what no game could have made: billions of ticks in
# one line or in sixteen, 64 MiB of held keys, a view of the whole map.
# Opened, each is told in a box at once, with little memory; one among the
# recordings is passed over by "Continue the last game at start", and the
# game it continues into inherits nothing of it.
hostile_recording() { # FILE RECORDS
  python3 - "$1" "$2" <<'PY'
import sys
seed = b'Case Nightmare Green'
start = b'TRELS-RECORDING 1\ngame 1.0\nseed ' + seed + b'\nbytes ' + seed.hex().encode() + \
    b'\nrooms 1\nlooks 1\nheld -\nprev-align 0\nview 0 0 50 40 0 0\nbegin\n'
records = {
    'one-run': b't 4294967296\n',
    'sixteen-runs': b't 4294967296\n' * 16,
    'held-keys': b'k L\nk R\n' * ((64 << 20) // 8 - 100),
    'whole-map-view': b't 5\nv 1120 1120\nt 5\n',
}[sys.argv[2]]
open(sys.argv[1], 'wb').write(start + records)
PY
}
for shape in one-run sixteen-runs held-keys whole-map-view; do
  fresh "recording-$shape"
  hostile_recording "$game/hostile.trelsrec" "$shape"
  opened=hostile.trelsrec window='^Trels$' start; check_start; stop
done
fresh continue-hostile-recording
mkdir "$game/recordings"
hostile_recording "$game/recordings/2026-12-31_23-59-59_Case Nightmare Green.trelsrec" whole-map-view
printf '[software]\nQuorvane\\Trels\\_v1.00\\_users\\App\\cbContinueAtStart=$FFFFFFFFFFFFFFFF\n' \
  >"$config/Trels/trels.ini"
window='^Trels - ' start; check_start
# The box that tells of the damage holds the ticks: answered, the game goes on
# for more than the hundred ticks of a run that is kept, written out.
box=""
for _ in $(seq 1 100); do
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
    [ "$(xdotool getwindowname "$w")" != Trels ] || box="$w"
  done
  [ -z "$box" ] || break
  sleep 0.1
done
[ -n "$box" ] || fail "no box told of the damaged recording"
xdotool windowfocus --sync "$box"
xdotool key Return
sleep 2.5
stop
continued="$(ls -t "$game/recordings" | head -n 1)"
[ "$continued" != "2026-12-31_23-59-59_Case Nightmare Green.trelsrec" ] || fail "the continued game was not recorded"
! grep -q 'v 1120' "$game/recordings/$continued" || fail "the continued game took the hostile view"

# Saves that fail at exit: reported on standard error, no box waited on.
fresh settings-file-is-a-folder
mkdir "$config/Trels/trels.ini"
start; stop
grep -q "settings could not be written" "$game.stderr" || fail "no report of the failed save"

fresh game-folder-deleted
start
rm -rf "$game"
stop
grep -q "seeds file" "$game.stderr" || fail "no report of the failed save"
# Accidents rather than malice. A lock left by a save that was killed: empty,
# as a kill leaves it, or a folder. The game ends within seconds all the same;
# the empty one is taken over and the settings are saved.
ini_value() { sed -n "s/^Quorvane\\\\Trels\\\\_v1.00\\\\_users\\\\App\\\\$1=//p" "$config/Trels/trels.ini"; }
fresh stale-lock
: >"$config/Trels/trels.ini.lock"
start; stop
[ "$(ini_value eGameSeed)" = "Case Nightmare Green" ] || fail "the settings were not saved past the stale lock"
[ ! -e "$config/Trels/trels.ini.lock" ] || fail "the stale lock is still there"
fresh lock-is-a-folder
mkdir "$config/Trels/trels.ini.lock"
start; stop
grep -q "settings could not be written.*trels.ini.lock" "$game.stderr" || fail "no report of the lock in the way"

# A settings file edited by hand, with a byte-order mark and a comment line:
# the game says so in a box (answered here by SIGTERM), keeps every value,
# and keeps the file as it was.
fresh hand-edited-ini
printf '\xEF\xBB\xBF[software]\n# my own notes\nQuorvane\\Trels\\_v1.00\\_users\\App\\eGameSeed=Hand Made\n' \
  >"$config/Trels/trels.ini"
cp "$config/Trels/trels.ini" "$work/hand-edited.ini"
start; stop
cmp -s "$config/Trels/trels.ini.bad" "$work/hand-edited.ini" || fail "the file as it was is not kept aside"
[ "$(ini_value eGameSeed)" = "Hand Made" ] || fail "the hand-made seed was lost"
grep -q "Hand Made" "$game/trelseeds.txt" || fail "the hand-made seed was not played"

# A seed outside Windows-1252 stored in the settings: five starts and quits
# leave a full list as the first start made it (UTF-8 with its mark).
fresh non-latin-seed
for i in $(seq 1 99); do printf 'seed %d\r\n' "$i"; done >"$game/trelseeds.txt"
printf '[software]\nQuorvane\\Trels\\_v1.00\\_users\\App\\eGameSeed=\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x90\x89\n' \
  >"$config/Trels/trels.ini"
{ printf '\xEF\xBB\xBF'; for i in $(seq 1 99); do printf 'seed %d\r\n' "$i"; done
  printf '\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x90\x89\r\n'; } >"$work/non-latin-list"
for cycle in 1 2 3 4 5; do
  start; stop
  cmp -s "$game/trelseeds.txt" "$work/non-latin-list" || fail "the list changed in cycle $cycle"
done

# A file size limit too small for the settings: the write fails and is
# reported, and the game still ends normally instead of being killed.
fresh file-size-limit
fsize=1 start; stop
grep -q "settings could not be written" "$game.stderr" || fail "no report of the failed save"

# The X server goes away under the game (a crash, a dropped session): the
# toolkit ends the game at once, and the settings and the list are saved on
# the way out.
fresh lost-x-server
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 300); do [ -s "$work/display" ] && break; sleep 0.1; done
lost_display=$(head -n 1 "$work/display")
[ -n "$lost_display" ] || fail "no second X server"
(cd "$game" && exec env DISPLAY=":$lost_display" XDG_CONFIG_HOME="$config" "$binary" 2>"$game.stderr") &
pid=$!
DISPLAY=":$lost_display" timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^Trels' >/dev/null ||
  fail "no window within 60 s"
kill -KILL "$xvfb"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "still running 10 s after the X server went"; fi
wait "$pid" || true
grep -q "Case Nightmare Green" "$game/trelseeds.txt" || fail "the seeds list was not saved"
[ "$(ini_value eGameSeed)" = "Case Nightmare Green" ] || fail "the settings were not saved"
echo "hostile files passed"
SESSION

run_session 1280x1024
