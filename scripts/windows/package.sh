#!/usr/bin/env bash
# Makes the Windows packages of a cross build: a portable zip of the installed folder and an
# NSIS installer whose uninstaller removes exactly the files it installed.
#   package.sh BUILD_DIR OUT_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=tessarin-$version

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/$name
cmake --install "$build" --prefix "$stage" >/dev/null
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe

# The portable zip: one folder, as it runs from anywhere.
rm -f "$out/$name-windows.zip"
(cd "$work" && zip -qr9X "$out/$name-windows.zip" "$name")

# The installer's file lists: folders before their files, and the reverse for removal.
win() { local p=${1#./}; echo "${p//\//\\}"; }
(
  cd "$stage"
  find . -mindepth 1 -type d | sort | while read -r d; do
    echo "CreateDirectory \"\$INSTDIR\\$(win "$d")\""
  done
  find . -type f | sort | while read -r f; do
    dir=$(dirname "$f")
    if [ "$dir" = . ]; then echo "SetOutPath \"\$INSTDIR\""; else echo "SetOutPath \"\$INSTDIR\\$(win "$dir")\""; fi
    echo "File \"$stage/${f#./}\""
  done
  echo "SetOutPath \"\$INSTDIR\""
) >"$work/files.nsh"
(
  cd "$stage"
  find . -type f | sort -r | while read -r f; do echo "Delete \"\$INSTDIR\\$(win "$f")\""; done
  find . -mindepth 1 -type d | sort -r | while read -r d; do echo "RMDir \"\$INSTDIR\\$(win "$d")\""; done
) >"$work/unfiles.nsh"

makensis -V2 -INPUTCHARSET UTF8 -NOCD -X"!addincludedir $work" \
  -DVERSION="$version" -DOUTFILE="$out/$name-setup.exe" -DLICENSE="$root/LICENSE" \
  -DICON="$root/resources/tessarin.ico" "$root/packaging/windows/tessarin.nsi"
ls -l "$out/$name-windows.zip" "$out/$name-setup.exe"
