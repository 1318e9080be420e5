# The real game on a real Wayland compositor, for the scripts that source this
# file: headless sway, keys through wtype's virtual keyboard, screenshots
# through grim.
#
# sway refuses to run as root: as root, the compositor and the game run as
# nobody with a private XDG_RUNTIME_DIR. Where none of that is possible the
# test says why and is skipped (status 77).
#
# The script sets binary, sheet, id and plugins (the game, the shipped
# character set, the app ID and Qt's platform plugin folder), then calls
# sway_prepare, writes what else the game is to find under $work, and calls
# sway_start with the output's sway configuration.
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; [ -f "$work/sway.log" ] && tail -n 20 "$work/sway.log"; exit 1; }

sway_pid=""; game_pid=""
sway_cleanup() {
  set +e
  # TRELS_SHOTS_OUT=FOLDER keeps the screenshots, to look at.
  [ -n "${TRELS_SHOTS_OUT:-}" ] && mkdir -p "$TRELS_SHOTS_OUT" && cp "$work"/shots/*.png "$TRELS_SHOTS_OUT/"
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$sway_pid" ] && kill -TERM "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
  rm -rf "$work"
}

# Checks the tools and lays out the work folder: the game and everything it
# touches live there, so that the unprivileged user can reach them wherever
# the build tree is. The game's folder is $work/game, its settings folder
# $work/config/Trels.
sway_prepare() {
  for tool in sway swaymsg wtype grim compare python3; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup --test)"
  done
  compgen -G "$plugins/libqwayland*.so" >/dev/null ||
    skip "Qt's Wayland platform (qt6-wayland) is not installed"
  work="$(mktemp -d)"
  chmod 755 "$work"
  trap sway_cleanup EXIT
  as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || skip "running as root without setpriv to drop to nobody"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  mkdir -m 700 "$work/run"
  mkdir -p "$work/game" "$work/config/Trels" "$work/shots"
  cp "$binary" "$work/trels"
  cp "$sheet" "$work/game/trelscs.png"
}

# Starts sway with the configuration lines given and waits for its sockets;
# sets client, the command prefix for every client of the compositor.
sway_start() {
  printf '%s\n' "$@" "default_border none" >"$work/sway.conf"
  [ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$work"
  base_env=(env -i PATH="/usr/local/bin:/usr/bin:/bin" HOME="$work" XDG_RUNTIME_DIR="$work/run")
  # The sanitizer settings of the asan preset's tests reach the game too. The
  # leak suppressions go with them as a copy in the work folder: the
  # unprivileged user may not be able to read the clone's own (one in root's
  # home), and a sanitizer that cannot read its suppressions ends the game.
  local var value
  for var in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    value="${!var:-}"
    [ -n "$value" ] || continue
    if [[ "$value" =~ (^|:)suppressions=([^:]*) ]]; then
      local supp="${BASH_REMATCH[2]}" copy="$work/${var,,}.supp"
      cp "$supp" "$copy" || fail "cannot copy the suppressions file $supp"
      chmod 644 "$copy"
      value="${value/suppressions=$supp/suppressions=$copy}"
    fi
    base_env+=("$var=$value")
  done
  # Under the sanitizers the game finds no EGL driver: Qt's Wayland platform
  # starts EGL to learn whether it may draw window frames, and Mesa's driver
  # keeps 128 bytes of a once-only set-up, then is unloaded before the leak
  # check, so that no suppression can name it (its frames are an unknown
  # module, and the quick unwinder stops there). The game draws without
  # OpenGL either way; the plain test run keeps the drivers.
  if [ -n "${ASAN_OPTIONS:-}" ]; then
    mkdir -p "$work/no-egl-drivers"
    base_env+=(__EGL_VENDOR_LIBRARY_DIRS="$work/no-egl-drivers")
  fi
  "${base_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as_user[@]}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  sway_pid=$!
  for _ in $(seq 1 100); do
    [ -S "$work/run/wayland-1" ] && compgen -G "$work/run/sway-ipc.*.sock" >/dev/null && break
    kill -0 "$sway_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! [ -S "$work/run/wayland-1" ]; then
    tail -n 5 "$work/sway.log"
    skip "headless sway does not start here"
  fi
  local sock
  sock="$(compgen -G "$work/run/sway-ipc.*.sock" | head -n 1)"
  client=("${base_env[@]}" WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$sock" "${as_user[@]}")
  game=("${client[@]}" env QT_QPA_PLATFORM=wayland XDG_CONFIG_HOME="$work/config" "$work/trels")
}

# Starts the game in its folder with the arguments given (game_pid), and
# waits until its window, under the game's own app ID, has a title that
# matches the extended regular expression TITLE (default: any game's).
game_start() {
  local title="${TITLE:-Trels - \[}"
  (cd "$work/game" && exec "${game[@]}" "$@" >"$work/game.log" 2>&1) &
  game_pid=$!
  for _ in $(seq 1 300); do
    "${client[@]}" swaymsg -t get_tree 2>/dev/null | grep -Eq "\"name\": \"$title" && break
    kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.log"; fail "the game ended at start"; }
    sleep 0.1
  done
  tree="$("${client[@]}" swaymsg -t get_tree)"
  grep -Eq "\"name\": \"$title" <<<"$tree" || { cat "$work/game.log"; fail "no game window ($title)"; }
  grep -q "\"app_id\": \"$id\"" <<<"$tree" || fail "the game window's app ID is not $id"
  sleep 1
}

# Closes the window as the desktop does; the game saves and ends with status 0.
game_close() {
  "${client[@]}" swaymsg "[app_id=\"$id\"] kill" >/dev/null
  for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not end when its window was closed"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || { cat "$work/game.log"; fail "the game ended with status $status"; }
}

# shot NAME [GEOMETRY]: a screenshot of the output, or of a part of it in the
# desktop's units; uncompressed, so quick even on a busy machine.
shot() { "${client[@]}" grim -l 0 ${2:+-g "$2"} "$work/shots/$1.png"; }
same() { [ "$(compare -metric AE "$work/shots/$1.png" "$work/shots/$2.png" null: 2>&1 || true)" = 0 ]; }
# still_shot NAME: a shot once the output holds still (two shots in a row
# alike, up to 10 s): a seek or a redraw on a busy machine may take a while.
still_shot() {
  shot "$1"
  for _ in $(seq 1 30); do
    sleep 0.3
    shot "$1.next"
    same "$1" "$1.next" && return 0
    mv "$work/shots/$1.next.png" "$work/shots/$1.png"
  done
  fail "the output did not hold still for the shot $1"
}
# keys KEY...: taps the keys one after another, after the wait that lets the
# new virtual keyboard reach the window.
keys() {
  local args=(-s 700) key
  for key in "$@"; do args+=(-k "$key" -s 150); done
  "${client[@]}" wtype "${args[@]}" || fail "wtype failed"
}
