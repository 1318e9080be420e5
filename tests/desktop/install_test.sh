#!/usr/bin/env bash
# The installed tree, as a player's desktop sees it: cmake --install into a
# temporary DESTDIR, every file in place, the menu entry and metainfo valid,
# manual pages that render cleanly, tools that answer --help and --version,
# icons that are the 16 px art in whole-pixel blocks. Then the installed
# launcher, started from an unrelated folder under Xvfb with fresh XDG
# folders, makes the game folder, stocks it with the shipped sheet and shows
# the maze; a second start leaves the player's own sheet alone; and xdg-open
# of a game's link finds the menu entry and starts that seed once asked. A
# gamepad plays the installed game from its start to the map to a playback.
# Usage: install_test.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build="$(realpath "$1")"; version="$2"; id="$3"
fail() { echo "FAIL: $*"; exit 1; }
for tool in desktop-file-validate appstreamcli update-mime-database man xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup --test)"; exit 77; }
done
# shellcheck source=appstream.bash
source "$(dirname "$0")/appstream.bash"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# What a desktop opens a link with.
for tool in update-desktop-database xdg-open openbox; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup --test)"; exit 77; }
done

DESTDIR="$work/dest" cmake --install "$build" --prefix /usr >/dev/null
usr="$work/dest/usr"
for f in bin/trels bin/trels-map bin/trels-play libexec/trels/trels share/trels/trelscs.png \
  "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  share/man/man6/trels.6.gz share/man/man1/trels-map.1.gz share/man/man1/trels-play.1.gz; do
  [ -f "$usr/$f" ] || fail "the install has no $f"
done

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate "${appstream_args[@]}" "$usr/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli validate"
# %u: a recording (as a path or a file: URL) or a game's link.
grep -qx "Exec=trels %u" "$usr/share/applications/$id.desktop" || fail "the menu entry does not start trels"
grep -qx "MimeType=application/x-trels-recording;x-scheme-handler/trels;" \
  "$usr/share/applications/$id.desktop" || fail "the menu entry does not open recordings and links"
# The recordings' type: the database built from it knows a recording by its
# name and by its first line.
mime="$work/mime"
mkdir -p "$mime/packages"
cp "$usr/share/mime/packages/$id.xml" "$mime/packages/" || fail "the install has no mime type"
update-mime-database "$mime" || fail "update-mime-database"
grep -q "application/x-trels-recording" "$mime/globs2" || fail "no glob for recordings"
grep -q "application/x-trels-recording" "$mime/magic" || fail "no magic for recordings"
grep -qx "Icon=$id" "$usr/share/applications/$id.desktop" || fail "the menu entry's icon is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo does not launch $id.desktop"
# The releases are listed newest first: the first one is this version.
newest="$(grep -o '<release version="[^"]*"' "$usr/share/metainfo/$id.metainfo.xml" | head -n 1)"
[ "$newest" = "<release version=\"$version\"" ] || fail "the metainfo's newest release is not $version: $newest"

for page in "$usr"/share/man/man*/*.gz; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

for tool in trels-map trels-play; do
  [ "$("$usr/bin/$tool" --version)" = "$tool $version" ] || fail "$tool --version"
  "$usr/bin/$tool" --help | grep -q "^usage: $tool" || fail "$tool --help"
done

# Every size is the 16 px icon with each pixel repeated as a whole square.
base="$usr/share/icons/hicolor/16x16/apps/$id.png"
for size in 16 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "no ${size} px icon"
  [ "$(identify -format %wx%h "$icon")" = "${size}x${size}" ] || fail "the ${size} px icon's size"
  convert "$base" -sample "${size}x${size}" "$work/expected.png"
  differ="$(compare -metric AE "$work/expected.png" "$icon" null: 2>&1 || true)"
  [ "$differ" = 0 ] || fail "the ${size} px icon is not whole-pixel blocks of the art ($differ pixels)"
done

# One start of the installed launcher under a fresh X server, from FOLDER with
# the environment given; ends the game with SIGTERM once the maze is seen.
start_launcher() {
  local folder="$1"; shift
  cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
folder="$1"; launcher="$2"; shot="$3"; shift 3
cd "$folder"
env "$@" "$launcher" ${TRELS_FILE:+"$TRELS_FILE"} &
pid=$!
window="$(timeout 30 xdotool search --sync --name '^Trels - \[' | head -n 1)" || true
[ -n "$window" ] || { echo "no game window appeared"; kill "$pid"; exit 1; }
sleep 1
xdotool getwindowname "$window" >"$shot.title"
import -window "$window" "$shot"
kill -TERM "$pid" # the launcher became the game
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "the game ended with status $status"; exit 1; }
SESSION
  TRELS_FILE="${TRELS_FILE:-}" xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/session.sh" "$folder" "$usr/bin/trels" \
    "$work/shot.png" "$@"
  local mean
  # The middle of the window lies in the maze view.
  mean="$(convert "$work/shot.png" -gravity center -crop 60%x40%+0+0 +repage -format '%[fx:mean]' info:)"
  echo "mean brightness of the maze view: $mean"
  awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }' || fail "the maze view is black"
}

# First start: fresh XDG folders; the working folder is nothing of the game's.
mkdir -p "$work/home" "$work/elsewhere"
start_launcher "$work/elsewhere" HOME="$work/home" XDG_DATA_HOME="$work/data" \
  XDG_CONFIG_HOME="$work/config"
cmp -s "$work/data/trels/trelscs.png" "$usr/share/trels/trelscs.png" ||
  fail "the game folder did not get the shipped character set"
grep -q "Case Nightmare Green" "$work/data/trels/trelseeds.txt" ||
  fail "the game did not run in its game folder (no seeds list there)"
[ -f "$work/config/Trels/trels.ini" ] || fail "no settings were saved"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into its starting folder"

# Second start: XDG_DATA_HOME unset, so the folder is under HOME; the player's
# own sheet there stays as it is.
mkdir -p "$work/home/.local/share/trels"
convert "$usr/share/trels/trelscs.png" -fill '#203040' -draw 'point 1,1' \
  "$work/home/.local/share/trels/trelscs.png"
cp "$work/home/.local/share/trels/trelscs.png" "$work/own.png"
start_launcher "$work/elsewhere" -u XDG_DATA_HOME HOME="$work/home" XDG_CONFIG_HOME="$work/config"
cmp -s "$work/home/.local/share/trels/trelscs.png" "$work/own.png" ||
  fail "the launcher replaced the player's own character set"
# Third start: a recording named by a path relative to where the launcher
# was started, as a file manager or a terminal gives it, plays back.
# walk_recording TICKS: a recording of the default seed that holds Right
# that long.
walk_recording() {
  printf 'TRELS-RECORDING 1\ngame 1.0\nseed Case Nightmare Green\nbytes %s\nrooms 1\nlooks 7\nheld -\nprev-align 0\nview 0 0 0 0 0 0\nbegin\nv 50 40\nk R\nt %s\n' \
    "$(printf 'Case Nightmare Green' | od -An -tx1 | tr -d ' \n')" "$1"
}
walk_recording 60 >"$work/elsewhere/walk.trelsrec"
TRELS_FILE=walk.trelsrec start_launcher "$work/elsewhere" -u XDG_DATA_HOME HOME="$work/home" \
  XDG_CONFIG_HOME="$work/config"
grep -q "playing walk.trelsrec" "$work/shot.png.title" ||
  fail "the launcher did not pass the recording on: $(cat "$work/shot.png.title")"
# The menu entry takes links (%u), so a desktop may name a recording by its
# file: URL; it plays all the same.
TRELS_FILE="file://$work/elsewhere/walk.trelsrec" start_launcher "$work/elsewhere" \
  -u XDG_DATA_HOME HOME="$work/home" XDG_CONFIG_HOME="$work/config"
grep -q "playing walk.trelsrec" "$work/shot.png.title" ||
  fail "a recording's file: URL did not play: $(cat "$work/shot.png.title")"

# xdg-open of a link, as a web browser hands it on: the desktop's tools find
# the installed menu entry as the handler of the scheme, the launcher starts
# the game, and once its window shows it asks; Yes starts the seed.
update-desktop-database "$usr/share/applications"
mkdir -m 700 "$work/run"
link='trels:?seed=Linked%20From%20A%20Page&rooms=0'
# A file of the link's name where it is opened is no reason to take the link
# for a file.
cp "$work/elsewhere/walk.trelsrec" "$work/elsewhere/$link"
grep -q "x-scheme-handler/trels=$id.desktop" "$usr/share/applications/mimeinfo.cache" ||
  fail "the menu entry is not the handler of trels: links"
cat >"$work/open.sh" <<'SESSION'
set -euo pipefail
usr="$1"; link="$2"; shift 2
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1
env "$@" PATH="$usr/bin:$PATH" XDG_DATA_DIRS="$usr/share:/usr/share" xdg-open "$link" &
window="$(timeout 30 xdotool search --sync --name '^Trels - \[' | head -n 1)" || true
[ -n "$window" ] || { echo "no game window appeared"; exit 1; }
box=
for _ in $(seq 1 100); do
  box="$(xdotool search --onlyvisible --name '^Trels$' | head -n 1)" && [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || { echo "no question for the link"; exit 1; }
sleep 0.3
xdotool windowactivate --sync "$box" key Return
for _ in $(seq 1 50); do
  [ "$(xdotool getwindowname "$window")" = "Trels - [Linked From A Page]" ] && break
  sleep 0.1
done
xdotool getwindowname "$window"
# Two seconds of play, so that the game's recording is long enough to be kept.
sleep 2
kill -TERM "$(xdotool getwindowpid "$window")"
kill "$wm"
SESSION
title="$(cd "$work/elsewhere" && xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/open.sh" "$usr" \
  "$link" HOME="$work/home" XDG_DATA_HOME="$work/data" \
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" | tail -n 1)"
[ "$title" = "Trels - [Linked From A Page]" ] || fail "xdg-open of a link did not start its seed: $title"
sleep 1
grep -qx "rooms 0" "$(ls -t "$work"/data/trels/recordings/*.trelsrec | head -n 1)" ||
  fail "the linked game was not played without rooms"

# The installed game played with a gamepad (SDL's virtual pad, attached in
# its process by the tests' preloaded helper): from its start the D-pad
# walks and Y and B open and close the map; then a recording plays back
# under A and the D-pad's steps. Fresh folders: the game starts on its first
# seed, where the hero has room to walk.
walk_recording 3000 >"$work/elsewhere/long.trelsrec"
cat >"$work/pad.sh" <<'SESSION'
set -euo pipefail
work="$1"; usr="$2"; smoke="$3"; shift 3
# shellcheck source=../smoke/virtual_pad.bash
source "$smoke/virtual_pad.bash"
cd "$work/elsewhere"
pad_start "$usr/libexec/trels/trels" env "$@" "$usr/bin/trels"
pad_walk_and_map
pad_stop
pad_start "$usr/libexec/trels/trels" env "$@" "$usr/bin/trels" long.trelsrec
grep -q "playing long.trelsrec" <<<"$(xdotool getwindowname "$window")" ||
  { echo "the recording did not play: $(xdotool getwindowname "$window")"; exit 1; }
pad_playback
pad_stop
SESSION
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/pad.sh" "$work" "$usr" \
  "$(cd "$(dirname "$0")/../smoke" && pwd)" HOME="$work/home" XDG_DATA_HOME="$work/padgame/data" \
  XDG_CONFIG_HOME="$work/padgame/config" XDG_RUNTIME_DIR="$work/run" || fail "the installed game with a gamepad"
echo "install test passed"
