#!/usr/bin/env bash
# The editor on a real X display, driven by real pointer and key events: in the demo game
# folder, load a picture into the Computer panel through its context menu and the open
# dialog, save the skin through the File menu under a new name, make it the default, leave
# through the File menu. The folder must then hold exactly what the same steps give offscreen
# (tessarin-replay-save).
# Usage: real_window.sh BUILD_DIR [TESSARIN]
set -euo pipefail
build=$(cd "$1" && pwd)
tessarin=${2:-$build/tessarin}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

picture=Skins/Sumerki/Computer.jpg
name="Проба"

"$build/tools/tessarin-demo-game" "$work/game"
"$build/tests/tessarin-replay-save" "$work/expected" "$picture" "$name"

if ! start_x; then
  echo "SKIPPED: the real-window test needs an X server, and none could start here."
  exit 0
fi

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

(cd "$work/game" && exec "$tessarin") >"$work/app.log" 2>&1 &
app_pid=$!
main=$(wait_main_window 30) || fail "the main window did not open"
[ "$(visible_windows)" = "$main_title" ] || fail "other windows than the main window are open"
eval "$(xdotool getwindowgeometry --shell "$main")"
# The client area is the bottom 800 x 600 of the window; the menu bar is above it.
menu_height=$((HEIGHT - 600))
client_x=$X
client_y=$((Y + menu_height))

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

# File menu, "Сохранить скин..." by its access key.
open_file_menu() {
  xdotool mousemove $((X + 20)) $((Y + menu_height / 2)) click 1
  sleep 1
}
open_file_menu
xdotool key Cyrillic_es
wait_window "Название" 20 >/dev/null || fail "the skin name was not asked"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 30 "$name"
xdotool key Return
wait_window "Сделать скином по умолчанию?" 20 >/dev/null || fail "the default-skin question was not asked"
sleep 0.5
xdotool key Return # "Да" is the default button
wait_window_gone "Сделать скином по умолчанию?" 20 || fail "the question did not close"

# Leave through "Выход" and confirm.
open_file_menu
xdotool key Cyrillic_ha
wait_window "Выйти?" 20 >/dev/null || fail "leaving was not confirmed"
sleep 0.5
xdotool key Return
status=0
wait_exit "$app_pid" 20 || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the editor ended with status $status"

if ! diff -r "$work/expected" "$work/game" >"$work/diff.txt"; then
  cat "$work/diff.txt" >&2
  fail "the game folder differs from the offscreen result"
fi
[ -f "$work/game/Skins/$name.zvs" ] || fail "no skin file was written"
echo "real window: picture loaded, skin \"$name\" saved and made the default, as offscreen"
