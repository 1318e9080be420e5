#!/usr/bin/env bash
# The size steps at fractional scales under a window manager that honours
# them (openbox), the scale set through QT_SCALE_FACTOR: every size that
# openbox offers holds whole glyphs with a few device pixels to spare at
# most. A character set of one colour shows the view's black edge beside it.
# Usage: scale_steps.sh TRELS_BINARY SHIPPED_TRELSCS_PNG
source "$(dirname "$0")/under_xvfb.bash"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
binary="$1"; sheet="$2"; here="$3"; work="$4"
source "$here/openbox_session.bash"
convert -size 273x273 xc:'#ff00ff' "$work/game/trelscs.png"

# edge AXIS: the black device pixels between the maze view's last magenta
# pixel and the page's frame, along a line through the middle of the view.
edge() {
  local x y w h
  eval "$(xwininfo -id "$window" | awk -F: '
    /Absolute upper-left X/ {print "x=" $2+0} /Absolute upper-left Y/ {print "y=" $2+0}
    /Width/ {print "w=" $2+0} /Height/ {print "h=" $2+0}')"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/shot.png"
  convert "$work/shot.png" -depth 8 rgb:"$work/shot.rgb"
  python3 - "$work/shot.rgb" "$w" "$h" "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
w, h, axis = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
px = lambda x, y: data[(y * w + x) * 3:(y * w + x) * 3 + 3]
magenta, black = b"\xff\x00\xff", b"\x00\x00\x00"
cells = [(x, y) for y in range(h) for x in range(w) if px(x, y) == magenta]
if not cells:
    print("none"); sys.exit(0)
if axis == "x":
    y = (min(c[1] for c in cells) + max(c[1] for c in cells)) // 2
    line = [px(x, y) for x in range(w)]
else:
    x = (min(c[0] for c in cells) + max(c[0] for c in cells)) // 2
    line = [px(x, y) for y in range(h)]
last = max(i for i, p in enumerate(line) if p == magenta)
n = 0
while last + 1 + n < len(line) and line[last + 1 + n] == black:
    n += 1
print(n)
PY
}

for scale in 1.25 1.5; do
  QT_SCALE_FACTOR=$scale open_game_window
  # The maze page.
  xdotool key ctrl+Prior
  sleep 0.5
  for size in 700x500 713x517 731x529 760x557 777x581 801x603; do
    xdotool windowsize --sync "$window" "${size%x*}" "${size#*x}"
    sleep 0.7
    across="$(edge x)"; down="$(edge y)"
    echo "scale $scale, asked $size: $across x $down device pixels beside the view"
    [ "$across" != none ] || fail "no maze view at scale $scale"
    [ "$across" -le 4 ] && [ "$down" -le 4 ] ||
      fail "at scale $scale and $size the view leaves $across x $down device pixels (a glyph is 16 or 32)"
  done
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
SESSION

run_session 1280x1024
echo "scale steps test passed"
