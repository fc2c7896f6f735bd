#!/usr/bin/env bash
# The Windows build and its checks under Wine, after the Linux ones (scripts/test.sh):
# the cross toolchain (cached, scripts/windows/toolchain.sh), the programs, the zip and the
# installer; then, in a Wine prefix made afresh on a private X display: the test programs
# through ctest, tessarin-skin's findings and picture against the Linux build's, the silent
# install, the installed editor's mock-up and a save through its File menu, the uninstall.
#   test.sh [LINUX_BUILD_DIR]   (default build/, made by scripts/test.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux=$(cd "${1:-$root/build}" && pwd)
jobs=$(nproc)
started=$(date +%s)
took() { echo "($(($(date +%s) - started)) s so far)"; }

echo "== Windows: packages"
bash "$root/scripts/windows/install-deps.sh"

echo "== Windows: the cross toolchain $(took)"
TESSARIN_WIN_PREFIX=$(bash "$root/scripts/windows/toolchain.sh" | tail -1)
export TESSARIN_WIN_PREFIX

echo "== Windows: build $(took)"
(cd "$root" && cmake --preset windows >/dev/null && cmake --build --preset windows -j"$jobs")
win=$root/build-windows

echo "== Windows: the zip and the installer $(took)"
bash "$root/scripts/windows/package.sh" "$win" "$win/packages"

source "$root/tests/system/lib.sh"
start_x || { echo "FAILED: no X server for Wine" >&2; exit 1; }
unset QT_QPA_PLATFORM
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
wine_run() { bash "$root/scripts/windows/wine-run.sh" "$@"; }
echo "== Windows: a fresh Wine prefix $(took)"
timeout 300 wineboot --init >/dev/null 2>&1
timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
timeout 60 wineserver --wait || true

echo "== Windows: the test programs under Wine $(took)"
# Every case but those known to fail there (known-failures.txt, each with its reason).
GTEST_FILTER=-$(sed -e 's/#.*//' -e '/^ *$/d' -e 's/ *$//' "$root/scripts/windows/known-failures.txt" \
  | paste -sd: -)
export GTEST_FILTER
ctest --test-dir "$win" --output-on-failure -j"$jobs" --timeout 600
unset GTEST_FILTER

echo "== Windows: tessarin-skin against the Linux build $(took)"
"$linux/tools/tessarin-demo-game" "$work/game"
winpath() { winepath -w "$1" 2>/dev/null; }
(cd "$work/game" && QT_QPA_PLATFORM=offscreen "$linux/src/cli/tessarin-skin" check --json Skins >"$work/check-linux.txt") || true
(cd "$work/game" && wine_run "$win/tessarin-skin.exe" check --json Skins \
  | tr -d '\r' >"$work/check-windows.txt") || true
# The fonts found depend on the machine (a fresh Wine prefix has none of Windows' own).
machine_free() {
  jq 'del(.skins[].findings[] | select(.message | test("is not installed on this machine")))
      | del(.skins[].warnings, .summary.warnings)' "$1"
}
if ! diff <(machine_free "$work/check-linux.txt") <(machine_free "$work/check-windows.txt"); then
  echo "FAILED: tessarin-skin check finds otherwise on Windows" >&2
  exit 1
fi
echo "check: the same findings ($(wc -l <"$work/check-linux.txt") lines)"
for skin in "$work"/game/Skins/*.zvs; do
  name=$(basename "$skin" .zvs)
  QT_QPA_PLATFORM=offscreen "$linux/src/cli/tessarin-skin" render --out "$work/$name-linux.png" \
    "$skin" >/dev/null
  (cd "$work/game" && wine_run "$win/tessarin-skin.exe" render \
    --out "$(winpath "$work/$name-windows.png")" "$(winpath "$skin")" >/dev/null)
  echo -n "render $name: "
  "$linux/tests/tessarin-pictures" compare "$work/$name-linux.png" "$work/$name-windows.png" \
    "${TESSARIN_WIN_RENDER_SHARE:-0.15}" 32 \
    || { echo "FAILED: the Windows render of $name differs too much" >&2; exit 1; }
done

echo "== Windows: silent install $(took)"
setup=$(ls "$win"/packages/tessarin-*-setup.exe)
timeout 300 wine "$setup" /S
installed=$(winepath -u 'C:\Program Files\Tessarin' | sed 's#/$##')
[ -f "$installed/tessarin.exe" ] || { echo "FAILED: nothing was installed" >&2; exit 1; }
[ -f "$installed/uninstall.exe" ] || { echo "FAILED: no uninstaller" >&2; exit 1; }

echo "== Windows: the installed editor in the demo game folder $(took)"
# What the same save gives on Linux: the default skin saved under a new name, made the default.
# xdotool types Cyrillic into Wine as other letters: the name is Latin.
name="Proba"
"$linux/tests/tessarin-replay-save" "$work/expected" - "$name"
"$linux/tools/tessarin-demo-game" "$work/wgame"
default_skin=$(sed -n 's/^Skin=//p' "$work/wgame/Config.ini" | tr -d '\r' | head -1)
QT_QPA_PLATFORM=offscreen "$linux/src/cli/tessarin-skin" render --out "$work/mockup-linux.png" \
  "$work/wgame/Skins/${default_skin%.zvs}.zvs" >/dev/null
(cd "$work/wgame" && exec timeout 600 wine "$installed/tessarin.exe") >"$work/app.log" 2>&1 &
app_pid=$!
fail() {
  echo "FAILED: $*" >&2
  visible_windows >&2 || true
  cat "$work/app.log" >&2
  exit 1
}
main=
for _ in $(seq 150); do
  main=$(xdotool search --onlyvisible --name "$(title_pattern "$main_title")" 2>/dev/null | head -1 || true)
  [ -n "$main" ] && break
  sleep 0.2
done
[ -n "$main" ] || fail "the main window did not open"
sleep 3
pictures=$linux/tests/tessarin-pictures
QT_QPA_PLATFORM=xcb "$pictures" grab "$main" "$work/mockup-windows.png" || fail "no screenshot"
# The mock-up is found in the window, below the menu bar, and compared with Linux's render.
shot=$(QT_QPA_PLATFORM=offscreen "$pictures" compare "$work/mockup-windows.png" \
  "$work/mockup-linux.png" "${TESSARIN_WIN_SHOT_SHARE:-0.10}" 32) \
  || fail "the mock-up differs from the Linux render: $shot"
echo "mock-up: $shot"
read -r ox oy < <(echo "$shot" | sed -E 's/.* at ([0-9]+),([0-9]+):.*/\1 \2/')
eval "$(xdotool getwindowgeometry --shell "$main")"
# File menu: the first item of the menu bar just above the mock-up; its items by arrow keys
# (Сохранить скин... is the fifth, Выход the sixth).
file_menu_item() {
  xdotool mousemove $((X + ox + 15)) $((Y + oy - 10)) click 1
  sleep 1
  for _ in $(seq "$1"); do xdotool key Down; sleep 0.1; done
  xdotool key Return
}
file_menu_item 5
wait_window "Название" 20 >/dev/null || fail "the skin name was not asked"
sleep 1
xdotool key ctrl+a
xdotool type --delay 50 "$name"
sleep 0.5
xdotool key Return
wait_window "Сделать скином по умолчанию?" 20 >/dev/null || fail "the default-skin question was not asked"
sleep 0.5
xdotool key Return
wait_window_gone "Сделать скином по умолчанию?" 20 || fail "the question did not close"
sleep 1
file_menu_item 6
wait_window "Выйти?" 20 >/dev/null || fail "leaving was not confirmed"
sleep 0.5
xdotool key Return
wait_exit "$app_pid" 30 || fail "the editor did not end"
app_pid=
# Line ends and the game folder's own files aside, the folders must be the same.
if ! diff -r "$work/expected" "$work/wgame" >"$work/diff.txt"; then
  cat "$work/diff.txt" >&2
  fail "the save through the File menu differs from Linux's"
fi
echo "real window: the mock-up shows, and the File menu's save writes what Linux writes"

echo "== Windows: uninstall $(took)"
timeout 300 wine "$installed/uninstall.exe" /S
timeout 120 wineserver --wait || true
[ ! -e "$installed" ] || { echo "FAILED: the uninstaller left: $(find "$installed")" >&2; exit 1; }
echo "== Windows: everything passed $(took)"
