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
# What the editor remembers (the game folder) stays in the check's own folder.
export XDG_CONFIG_HOME="$work/config"

main_title="Тессарин для игры Зелвора 4"

# A check that cannot run here: it passes as SKIPPED on a developer's machine, but fails in CI
# (which sets CI=true), where everything it needs must be present.
skip_or_fail() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $* (CI=true: nothing may be skipped)" >&2
    exit 1
  fi
  echo "SKIPPED: $*"
  exit "${skip_status:-0}"
}

# Starts Xvfb and exports DISPLAY; fails when no X server that clients can reach starts.
# A display counts as started only once a plain client has reached it, and a server that
# does not answer is replaced by one on another display: on one CI machine a display that
# Xvfb had reported ready refused the editor, right after the previous check's server had
# left that same display. So the displays are picked at random, far from the usual ones,
# before the first free one is taken. -noreset keeps the server from resetting each time
# its last client leaves, between the checks' own clients.
start_x() {
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; return 1; }
  command -v xdotool >/dev/null || { echo "xdotool is not installed" >&2; return 1; }
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  local display
  for display in $((200 + RANDOM % 400)) $((600 + RANDOM % 400)) ""; do
    if launch_xvfb "$display" && x_answers; then
      # The pointer starts in the middle of the screen; in a corner it raises no tooltip.
      xdotool mousemove 0 0
      return 0
    fi
    echo "-- no X server answered on display ${display:-(the first free one)}; its output:" >&2
    cat "$work/xvfb.log" >&2
    stop_x
  done
  return 1
}

# Starts Xvfb on display $1, or on the first free one when $1 is empty, and exports DISPLAY.
launch_xvfb() {
  local number=()
  [ -n "$1" ] && number=(":$1")
  : >"$work/display"
  Xvfb "${number[@]}" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >>"$work/xvfb.log"; return 1; }
  export DISPLAY=":$(head -1 "$work/display")"
}

# Whether a client reaches the display within five seconds.
x_answers() {
  for _ in $(seq 25); do
    timeout 5 xdotool getdisplaygeometry >/dev/null 2>>"$work/xvfb.log" && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# The state of the X server, for a failure's report.
report_x() {
  if [ -n "${xvfb_pid:-}" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "-- the X server on $DISPLAY is running; its output:" >&2
  else
    echo "-- the X server on ${DISPLAY:-?} has ended; its output:" >&2
  fi
  cat "$work/xvfb.log" >&2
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
