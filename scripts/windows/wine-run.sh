#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: the emulator CMake and ctest use.
# Qt's and the MinGW runtime's DLLs are found through WINEPATH; every run is bounded in time.
# WINEPREFIX and DISPLAY come from the caller (scripts/windows/test.sh makes them).
set -euo pipefail
prefix=${TESSARIN_WIN_PREFIX:?set TESSARIN_WIN_PREFIX to the toolchain (scripts/windows/toolchain.sh)}
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
to_windows() { echo "Z:${1//\//\\}"; }
export WINEPATH="$(to_windows "$prefix/bin");$(to_windows "$runtime");$(to_windows /usr/x86_64-w64-mingw32/lib)"
export WINEDEBUG=${WINEDEBUG:--all}
export QT_PLUGIN_PATH="$(to_windows "$prefix/plugins")"
exec timeout --kill-after=10 "${TESSARIN_WINE_TIMEOUT:-600}" wine "$@"
