#!/usr/bin/env bash
# The installed editor on a real X display, driven by real pointer and key events, started
# as a player starts it: from a folder that is not the game folder.
# 1. The first start asks for the game folder; it is typed into the folder dialog. Then, in
#    the demo game folder: load a picture into the Computer panel through its context menu
#    and the open dialog, save the skin through the File menu under a new name, make it the
#    default, leave through the File menu. The folder must then hold exactly what the same
#    steps give offscreen (tessarin-replay-save).
# 2. The next start finds the remembered folder and asks nothing.
# 3. With nothing remembered, a skin file given as the argument opens in its game folder:
#    saved under another name, it is that skin, and Config.ini stays as it was.
# Usage: real_window.sh BUILD_DIR [TESSARIN]
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
tessarin=${2:-$work/prefix/bin/tessarin}
picture=Skins/Sumerki/Computer.jpg
name="Проба"
folder_title="Укажите папку с игрой Зелвора 4"

"$build/tools/tessarin-demo-game" "$work/game"
"$build/tests/tessarin-replay-save" "$work/expected" "$picture" "$name"
mkdir "$work/elsewhere"

start_x || skip_or_fail "the real-window test needs an X server, and none could start here."

fail() {
  echo "FAILED: $*" >&2
  echo "-- windows on the display:" >&2
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    xdotool getwindowname "$w" >&2
    # SHOTS=DIR keeps a picture of each window for a look afterwards.
    [ -n "${SHOTS:-}" ] && command -v xwd >/dev/null && xwd -id "$w" -silent >"$SHOTS/$w.xwd"
  done
  echo "-- the editor's output:" >&2
  cat "$work/app.log" >&2
  report_x
  exit 1
}

# Starts the editor in $work/elsewhere with the arguments given.
start_editor() {
  (cd "$work/elsewhere" && exec "$tessarin" "$@") >"$work/app.log" 2>&1 &
  app_pid=$!
}

# Waits for the main window, alone on the display, and finds its menu bar and client area.
find_main_window() {
  main=$(wait_main_window 30) || fail "the main window did not open"
  [ "$(visible_windows)" = "$main_title" ] || fail "other windows than the main window are open"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # The client area is the bottom 800 x 600 of the window; the menu bar is above it.
  menu_height=$((HEIGHT - 600))
  client_x=$X
  client_y=$((Y + menu_height))
  # A window that has just appeared may not take the first click yet.
  sleep 1
}

open_file_menu() {
  xdotool mousemove $((X + 20)) $((Y + menu_height / 2)) click 1
  sleep 1
}

# Chooses the File menu's item with access key $1 and waits for the window titled $2 it
# opens. A click made while the editor is still busy after a dialog may not open the menu:
# the menu, if any, is closed and the choice made again, at most three times.
choose_from_file_menu() {
  for _ in 1 2 3; do
    open_file_menu
    xdotool key "$1"
    wait_window "$2" 10 >/dev/null && return 0
    xdotool key Escape
    sleep 0.5
  done
  return 1
}

# File menu, "Сохранить скин..." by its access key, under the name $1; $2 answers the
# default-skin question: Return for "Да" (the default button), Escape for "Нет".
save_skin() {
  choose_from_file_menu Cyrillic_es "Название" || fail "the skin name was not asked"
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 30 "$1"
  xdotool key Return
  wait_window "Сделать скином по умолчанию?" 20 >/dev/null \
    || fail "the default-skin question was not asked"
  sleep 0.5
  xdotool key "$2"
  wait_window_gone "Сделать скином по умолчанию?" 20 || fail "the question did not close"
}

# Leaves through "Выход", confirms, and waits for a clean end.
leave_editor() {
  choose_from_file_menu Cyrillic_ha "Выйти?" || fail "leaving was not confirmed"
  sleep 0.5
  xdotool key Return
  local status=0
  wait_exit "$app_pid" 20 || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the editor ended with status $status"
}

start_editor
wait_window "$folder_title" 30 >/dev/null || fail "the game folder was not asked for"
[ "$(visible_windows)" = "$folder_title" ] || fail "other windows than the folder dialog are open"
sleep 0.5
xdotool type --delay 20 "$work/game"
xdotool key Return
wait_window_gone "$folder_title" 20 || fail "the folder dialog did not close"
find_main_window

# Right-click the Computer panel's picture (at 8, 0, 337 x 313 in the client area) and
# choose the first item of its menu, "Загрузить изображение...".
xdotool mousemove $((client_x + 150)) $((client_y + 150)) click 3
sleep 1
xdotool key Down Return
wait_window "Загрузка изображения..." 20 >/dev/null || fail "the open dialog did not open"
sleep 0.5
xdotool type --delay 20 "$work/game/$picture"
xdotool key Return
wait_window_gone "Загрузка изображения..." 20 || fail "the open dialog did not close"

save_skin "$name" Return
leave_editor

if ! diff -r "$work/expected" "$work/game" >"$work/diff.txt"; then
  cat "$work/diff.txt" >&2
  fail "the game folder differs from the offscreen result"
fi
[ -f "$work/game/Skins/$name.zvs" ] || fail "no skin file was written"
echo "real window: game folder chosen in the dialog; picture loaded, skin \"$name\" saved and made the default, as offscreen"

start_editor
find_main_window
leave_editor
echo "real window: the remembered game folder opens without a question"

export XDG_CONFIG_HOME="$work/config-skin"
cp "$work/game/Config.ini" "$work/Config.before"
start_editor "$work/game/Skins/Sumerki.zvs"
find_main_window
save_skin Copy Escape
leave_editor
cmp -s "$work/Config.before" "$work/game/Config.ini" || fail "Config.ini was changed"
# The copy has Sumerki's window colour, which the default skin does not share.
colour() { grep -a '^WindowColor=' "$work/game/Skins/$1.zvs"; }
[ "$(colour Sumerki)" != "$(colour Keramik)" ] || fail "the demo skins share their window colour"
[ -f "$work/game/Skins/Copy.zvs" ] || fail "no skin file was written: $(ls "$work/game/Skins")"
[ "$(colour Copy)" = "$(colour Sumerki)" ] || fail "the skin given as the argument was not opened"
echo "real window: a skin file given as the argument opens in its game folder"
