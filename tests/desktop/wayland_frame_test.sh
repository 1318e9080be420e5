#!/usr/bin/env bash
# The window's frame where the desktop leaves frames to the programs, as on
# GNOME: the real game under headless weston (which draws no frames either)
# with XDG_CURRENT_DESKTOP=GNOME, a private session bus, and a settings portal
# of the tests' own that hands out a button layout, or none. Every start must
# show a close button in its frame; with Qt 6.8 and its GNOME-style frame
# installed, the game takes that frame only where the layout gives it a close
# button, and a frame that the player names stands. Screenshots through
# weston-screenshooter; the frame's close button is found in the right end of
# its title bar.
#
# Usage: wayland_frame_test.sh TRELS_BINARY SHIPPED_TRELSCS_PNG QT_PLUGIN_DIR PORTAL_BINARY
set -euo pipefail
binary="$(realpath "$1")"; sheet="$(realpath "$2")"; plugins="$3"; portal="$(realpath "$4")"
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; [ -f "$work/weston.log" ] && tail -n 20 "$work/weston.log"; exit 1; }

for tool in weston weston-screenshooter dbus-daemon convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup --test)"
done
compgen -G "$plugins/platforms/libqwayland*.so" >/dev/null ||
  skip "Qt's Wayland platform (qt6-wayland) is not installed"
# The GNOME-style frame comes with Qt 6.8; before it, Qt's own frame is the
# only one, and the test checks that it keeps its buttons.
gnome_frame=no
[ -f "$plugins/wayland-decoration-client/libadwaita.so" ] && gnome_frame=yes

work="$(mktemp -d)"
chmod 755 "$work"
weston_pid=""; bus_pid=""; portal_pid=""; game_pid=""
cleanup() {
  set +e
  # TRELS_SHOTS_OUT=FOLDER keeps the screenshots, to look at.
  [ -n "${TRELS_SHOTS_OUT:-}" ] && mkdir -p "$TRELS_SHOTS_OUT" && cp "$work"/shots/*.png "$TRELS_SHOTS_OUT/"
  for pid in "$game_pid" "$portal_pid" "$bus_pid" "$weston_pid"; do
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || skip "running as root without setpriv to drop to nobody"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
mkdir -m 700 "$work/run"
mkdir -p "$work/game" "$work/config/Trels" "$work/shots"
cp "$binary" "$work/trels"
cp "$portal" "$work/portal"
cp "$sheet" "$work/game/trelscs.png"
# A black desktop without a panel: the frame is what is not black.
printf '[shell]\nbackground-color=0xff000000\npanel-position=none\n' >"$work/weston.ini"
[ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$work"
base_env=(env -i PATH="/usr/local/bin:/usr/bin:/bin" HOME="$work" XDG_RUNTIME_DIR="$work/run")

# Weston 14 (Debian 13) names its backend and renderer; weston 10 (Debian 12)
# takes the module and a switch. --debug lets the screenshooter in.
if weston --help 2>&1 | grep -q -- '--renderer='; then
  backend=(--backend=headless --renderer=pixman)
else
  backend=(--backend=headless-backend.so --use-pixman)
fi
"${base_env[@]}" "${as_user[@]}" weston "${backend[@]}" --width=1600 --height=1000 --debug \
  --socket=wayland-1 --config="$work/weston.ini" >"$work/weston.log" 2>&1 &
weston_pid=$!
"${base_env[@]}" "${as_user[@]}" dbus-daemon --session --nofork --nopidfile \
  --address="unix:path=$work/run/bus" >"$work/bus.log" 2>&1 &
bus_pid=$!
for _ in $(seq 1 100); do
  [ -S "$work/run/wayland-1" ] && [ -S "$work/run/bus" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if ! [ -S "$work/run/wayland-1" ]; then
  tail -n 5 "$work/weston.log"
  skip "headless weston does not start here"
fi
[ -S "$work/run/bus" ] || fail "the session bus did not start"
client=("${base_env[@]}" WAYLAND_DISPLAY=wayland-1 DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/bus"
  "${as_user[@]}")

# portal_start [LAYOUT]: the settings portal, with that button layout or none.
portal_start() {
  "${client[@]}" "$work/portal" "$@" >"$work/portal.log" 2>&1 &
  portal_pid=$!
  for _ in $(seq 1 100); do
    grep -q ready "$work/portal.log" 2>/dev/null && return 0
    kill -0 "$portal_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/portal.log"
  fail "the settings portal did not start"
}
portal_stop() {
  kill -TERM "$portal_pid"
  wait "$portal_pid" 2>/dev/null || true
  portal_pid=""
}

# frame_shot NAME [ENV...]: starts the game on GNOME with the environment
# given, takes a shot once its window shows and holds still, and ends it.
# Sets frame (the frame plugin that Qt loaded) and close (yes or no).
frame_shot() {
  local name="$1" shot="$work/shots/$1.png"
  shift
  rm -rf "$work/config/Trels"/*
  (cd "$work/game" && exec "${client[@]}" env QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP=GNOME \
    XDG_CONFIG_HOME="$work/config" QT_DEBUG_PLUGINS=1 "$@" "$work/trels" \
    >"$work/$name.log" 2>&1) &
  game_pid=$!
  local previous="" box=""
  for _ in $(seq 1 100); do
    sleep 0.5
    kill -0 "$game_pid" 2>/dev/null || { tail -n 20 "$work/$name.log"; fail "$name: the game ended"; }
    rm -f "$work"/run/wayland-screenshot*.png
    (cd "$work/run" && "${client[@]}" weston-screenshooter >/dev/null 2>&1) || continue
    local taken
    taken="$(compgen -G "$work/run/wayland-screenshot*.png" | head -n 1)" || continue
    mv "$taken" "$shot"
    box="$(convert "$shot" -fuzz 8% -format '%@' info: 2>/dev/null || true)"
    # Two shots alike in a row, of something larger than a frame alone.
    if [ -n "$previous" ] && [ "$box" = "$(cat "$work/box")" ] &&
      [ "$(compare -metric AE "$previous" "$shot" null: 2>&1 || true)" = 0 ] &&
      [[ "$box" =~ ^([0-9]+)x([0-9]+)\+ ]] && [ "${BASH_REMATCH[1]}" -gt 400 ]; then
      break
    fi
    cp "$shot" "$work/previous.png"
    previous="$work/previous.png"
    echo "$box" >"$work/box"
  done
  kill -TERM "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "$name: no window in the shot"
  local w="${BASH_REMATCH[1]}" x="${BASH_REMATCH[3]}" y="${BASH_REMATCH[4]}"
  # The right end of the title bar, where both frames keep their close
  # button: plain bar colour there, or a button drawn on it (without an icon
  # theme, the GNOME-style frame's buttons are pale discs with no sign).
  local spread
  spread="$(convert "$shot" -crop "64x22+$((x + w - 70))+$((y + 6))" +repage \
    -format '%[fx:standard_deviation]' info:)"
  close=no
  awk -v s="$spread" 'BEGIN { exit !(s > 0.005) }' && close=yes
  # Qt's plugin log names the one frame plugin that it loads.
  frame="$(sed -n 's|.*wayland-decoration-client/lib\([a-z]*\)\.so" loaded library.*|\1|p' \
    "$work/$name.log" | head -n 1)"
  echo "$name: frame ${frame:-none} at $box, close button: $close (spread $spread)"
}

# expect NAME FRAME CLOSE: what the start showed.
expect() {
  [ "$frame" = "$2" ] || fail "$1: Qt loaded the frame '${frame:-none}', not '$2'"
  [ "$close" = "$3" ] || fail "$1: the close button is $([ "$3" = yes ] && echo missing || echo there)"
}

if [ "$gnome_frame" = yes ]; then
  # The fault it guards against, as a player meets it: the GNOME-style frame
  # that the player asked for, with no portal to give it buttons, has none.
  # It also shows that the check sees a missing button.
  frame_shot named-no-portal QT_WAYLAND_DECORATION=adwaita
  expect named-no-portal adwaita no
  frame_shot no-portal
  expect no-portal bradient yes
  portal_start "appmenu:minimize,maximize,close"
  frame_shot portal-with-close
  expect portal-with-close adwaita yes
  portal_stop
  portal_start "appmenu:minimize,maximize"
  frame_shot portal-without-close
  expect portal-without-close bradient yes
  portal_stop
  portal_start
  frame_shot portal-without-layout
  expect portal-without-layout bradient yes
  portal_stop
else
  frame_shot no-portal
  expect no-portal bradient yes
  portal_start "appmenu:minimize,maximize"
  frame_shot portal-without-close
  expect portal-without-close bradient yes
  portal_stop
fi
echo "PASS"
