# Shared by scripts/run and the installed launcher (built into it at configure
# time), so a checkout and an installed game start the same way.
#
# trels_enter_game_folder SHEET
#   Makes the player's game folder, $XDG_DATA_HOME/trels, copies SHEET in as
#   trelscs.png when the folder has no character set of its own, and enters
#   the folder: the game reads trelscs.png and trelseeds.txt from its working
#   folder.
trels_enter_game_folder() {
  case "${XDG_DATA_HOME:-}" in
    /*) trels_folder="$XDG_DATA_HOME/trels" ;;
    # Unset, empty or relative (which the XDG rules say to ignore).
    *) trels_folder="${HOME:?HOME is not set}/.local/share/trels" ;;
  esac
  mkdir -p "$trels_folder"
  # A player's own sheet, even a dangling link to one, is never replaced.
  if [ ! -e "$trels_folder/trelscs.png" ] && [ ! -L "$trels_folder/trelscs.png" ]; then
    # Copied beside and renamed, so an interrupted copy leaves no half sheet.
    cp "$1" "$trels_folder/.trelscs.png.$$"
    mv -f "$trels_folder/.trelscs.png.$$" "$trels_folder/trelscs.png"
  fi
  cd "$trels_folder"
}
