#!/usr/bin/env bash
# The installed game started as its Start menu entry starts it: in the
# entry's working folder, where it finds DATA\TILE.BMP; the main menu shows
# the tile sheet's buttons, and Quit ends it with status 0 and a silent
# stderr. BUILD_DIR is a build folder as the end-to-end scripts know one,
# whose VELMORAN/velmoran starts the installed velmoran.exe under Wine.
# Usage: installed_menu.sh BUILD_DIR SOURCE_DIR FOLDER
set -euo pipefail
build=$1
source=$2
folder=$3
# shellcheck source=../e2e/lib/game.bash
. "$source/tests/e2e/lib/game.bash"

[ -f "$folder/DATA/TILE.BMP" ] || fail "no DATA/TILE.BMP in the working folder $folder"
start_xvfb
start_game "$folder"
point_at 300 190
check_window menu "
2 2 index 6
67 68 tile 0 1 3 4
220 76 tile 2 1 12 12
67 122 tile 0 1 3 4
250 70 index 6"
quit_from_menu 20
echo "the installed game in its working folder: the menu, then Quit with status 0"
