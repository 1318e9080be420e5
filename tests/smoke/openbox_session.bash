# Sourced by the smoke sessions that need a window manager (Xvfb + openbox):
# a game folder with the shipped sheet, openbox, and the frame of a window.
# Expects $sheet and $work; sets $pids, whose processes die with the session.

mkdir -p "$work/game"
cp "$sheet" "$work/game/trelscs.png"
cd "$work/game"
openbox --sm-disable >/dev/null 2>&1 &
pids=($!)
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done' EXIT
sleep 1

fail() {
  echo "FAIL: $*"
  exit 1
}

# Starts the game with its settings in $work/config and the arguments given,
# waits for its window and gives it the keys: sets $pid and $window.
open_game_window() {
  XDG_CONFIG_HOME="$work/config" "$binary" "$@" &
  pid=$!
  pids+=("$pid")
  window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Trels - \[' | head -n 1)"
  [ -n "$window" ] || { echo "no game window appeared"; exit 1; }
  xdotool windowactivate --sync "$window"
  sleep 1.5 # the view settles on the hero
}

# The frame of window $1 as "left top width height": the inside's position
# and size from xwininfo, widened by the frame extents that openbox announces.
frame_of() {
  local x y w h l r t b
  eval "$(xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ {print "x=" $2+0} /Absolute upper-left Y/ {print "y=" $2+0}
    /Width/ {print "w=" $2+0} /Height/ {print "h=" $2+0}')"
  IFS=, read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# The frame of window $1 once openbox has framed it and it holds still.
settled_frame() {
  local last="" now=""
  for _ in $(seq 1 40); do
    sleep 0.25
    xprop -id "$1" _NET_FRAME_EXTENTS | grep -q = || continue
    now="$(frame_of "$1")"
    [ "$now" = "$last" ] && break
    last="$now"
  done
  echo "$now"
}
