#!/usr/bin/env bash
# What a player installs: the install rules lay out every file, the menu entry, the AppStream
# metadata and the skin files' MIME type pass their validators, the manual pages format
# cleanly, and the Debian package holds the same files, names its dependencies, passes
# lintian and its tessarin opens the demo game folder.
# Usage: package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

fail() {
  echo "FAILED: $*" >&2
  [ -s "$work/app.log" ] && { echo "-- tessarin's output:" >&2; cat "$work/app.log" >&2; }
  [ -n "${xvfb_pid:-}" ] && report_x
  exit 1
}

# The files of every program in bin/, and the shared ones.
expected_files() {
  local root=$1
  for program in $(ls "$root/bin"); do
    echo "bin/$program"
    echo "share/man/man1/$program.1.gz"
  done
  echo share/applications/tessarin.desktop
  echo share/doc/tessarin/changelog.gz
  echo share/doc/tessarin/copyright
  echo share/icons/hicolor/scalable/apps/tessarin.svg
  echo share/metainfo/org.example.tessarin.metainfo.xml
  echo share/mime/packages/tessarin.xml
}

check_layout() {
  local root=$1
  [ -x "$root/bin/tessarin" ] || fail "$root/bin/tessarin is missing"
  diff <(expected_files "$root" | sort) <(cd "$root" && find . -type f | sed 's|^\./||' | sort) \
    || fail "the installed files differ from the expected ones (< expected, > installed)"
}

echo "-- cmake --install"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_layout "$work/prefix"
desktop=$work/prefix/share/applications/tessarin.desktop
metainfo=$work/prefix/share/metainfo/org.example.tessarin.metainfo.xml
desktop-file-validate "$desktop"
appstreamcli validate --no-net --pedantic "$metainfo"
for page in "$work"/prefix/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -K utf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

echo "-- the skin files' MIME type"
# Registered in a copy of the MIME database of its own, a demo skin must be of that type, and
# the menu entry and the AppStream metadata must name it.
"$build/tools/tessarin-demo-game" "$work/game"
skin_type=application/x-zelvora4-skin
mkdir -p "$work/mime/mime/packages"
cp "$work/prefix/share/mime/packages/tessarin.xml" "$work/mime/mime/packages/"
mime_env=(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION XDG_DATA_HOME="$work/mime"
  XDG_DATA_DIRS="$work/mime:/usr/share")
"${mime_env[@]}" update-mime-database "$work/mime/mime"
found=$("${mime_env[@]}" xdg-mime query filetype "$work/game/Skins/Sumerki.zvs")
[ "$found" = "$skin_type" ] || fail "a skin file is of type \"$found\", not $skin_type"
grep -qx "MimeType=$skin_type;" "$desktop" || fail "the menu entry does not open $skin_type"
grep -q "<mediatype>$skin_type</mediatype>" "$metainfo" \
  || fail "the AppStream metadata does not name $skin_type"

echo "-- cpack -G DEB"
# The package stays in the build folder for whoever wants to install it.
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
rm -rf "$build/package/_CPack_Packages"
deb=$(ls "$build"/package/tessarin_*.deb)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ "$(dpkg-deb -f "$deb" Package)" = tessarin ] || fail "the package is not named tessarin"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libjpeg62-turbo libgif7 qt6-translations-l10n; do
  [[ "$depends" == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done
dpkg-deb -x "$deb" "$work/root"
check_layout "$work/root/usr"
if [ "$(id -u)" -eq 0 ]; then
  # Only checks that the dependencies are met here; nothing is installed.
  dpkg --dry-run -i "$deb" >/dev/null
fi
echo "-- lintian"
# It warns when run as root, which CI does; that line is not about the package.
lintian --fail-on error,warning "$deb" 2> >(grep -v '^running with root privileges' >&2) \
  || fail "lintian finds errors or warnings in the package"
printed=$(QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/tessarin" --version)
[ "$printed" = "tessarin $version" ] || fail "tessarin --version printed \"$printed\""

echo "-- the packaged tessarin in the demo game folder"
start_x || skip_or_fail "starting the packaged tessarin needs an X server, and none could start here."
(cd "$work/game" && exec "$work/root/usr/bin/tessarin") >"$work/app.log" 2>&1 &
app_pid=$!
wait_main_window 30 >/dev/null || fail "the packaged tessarin did not open its main window"
sleep 1
windows=$(visible_windows)
[ "$windows" = "$main_title" ] || fail "other windows than the main window are open: $windows"
kill -0 "$app_pid" || fail "the packaged tessarin ended"
echo "package $(basename "$deb"): files, validators and the main window in the demo folder: ok"
