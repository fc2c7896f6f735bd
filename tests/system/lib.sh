# Shared by the system checks: a temporary folder ($work, removed on exit with the program
# under test, $app_pid, and the X server), a private X server and waiting for windows by
# title. Sourced.

work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  stop_x
  rm -rf "$work"
}
trap cleanup EXIT

# Qt wants a private runtime folder; without one it warns on every start.
mkdir -m 700 -p "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

main_title="Тессарин для игры Зелвора 4"

# Starts Xvfb on a free display and exports DISPLAY; fails when no X server can start.
start_x() {
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; return 1; }
  command -v xdotool >/dev/null || { echo "xdotool is not installed" >&2; return 1; }
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  # The pointer starts in the middle of the screen; in a corner it raises no tooltip.
  xdotool mousemove 0 0
}

stop_x() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

# $1 as a regular expression that matches exactly it.
title_pattern() {
  printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$?+(){}|]/\\&/g')"
}

# The id of the visible window whose title is exactly $1, waiting up to $2 seconds.
wait_window() {
  local id
  id=$(timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$(title_pattern "$1")" \
    2>/dev/null | head -1)
  [ -n "$id" ] || { echo "no window \"$1\" appeared" >&2; return 1; }
  echo "$id"
}

# The id of the editor's main window, waiting up to $1 seconds: titled with the program's
# name (as its error boxes are) and 800 pixels wide with the menu bar above the 600 rows.
wait_main_window() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  for _ in $(seq $((${1:-20} * 5))); do
    for id in $(xdotool search --onlyvisible --name "$(title_pattern "$main_title")" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$id")"
      if [ "$WIDTH" -eq 800 ] && [ "$HEIGHT" -gt 600 ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.2
  done
  echo "the main window did not open" >&2
  return 1
}

# The titles of the visible windows, one a line.
visible_windows() {
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    xdotool getwindowname "$id"
  done
}

# Waits up to $2 seconds until no visible window is titled $1.
wait_window_gone() {
  for _ in $(seq $((${2:-20} * 10))); do
    xdotool search --onlyvisible --name "$(title_pattern "$1")" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "window \"$1\" did not close" >&2
  return 1
}

# Waits up to $2 seconds for process $1 to end; returns its status.
wait_exit() {
  for _ in $(seq $((${2:-20} * 10))); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return; }
    sleep 0.1
  done
  echo "process $1 did not end" >&2
  return 1
}
