# Sourced first by the smoke scripts that run a session under a virtual X
# server. Takes the script's arguments (TRELS_BINARY SHIPPED_TRELSCS_PNG ...)
# and sets $binary, $sheet, $here (this folder) and $work, a scratch folder
# that goes when the script ends. The script writes its session to
# "$work/session.sh" and runs it with run_session.
set -euo pipefail
binary="$(realpath "$1")"
sheet="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The game runs on the X server below, whatever platform the caller's
# environment names.
export QT_QPA_PLATFORM=xcb
# A session's private runtime folder, where the game keeps its socket: the
# caller's own session never meets the games started here.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"

# run_session SCREEN [ARG...]: runs the session on a fresh X server with one
# screen of SCREEN pixels ("1280x1024"), as
#   bash session.sh BINARY SHEET HERE WORK [ARG...]
run_session() {
  local screen="$1"
  shift
  xvfb-run -a -s "-screen 0 ${screen}x24" \
    bash "$work/session.sh" "$binary" "$sheet" "$here" "$work" "$@"
}
