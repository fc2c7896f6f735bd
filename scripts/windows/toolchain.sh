#!/usr/bin/env bash
# Builds what the Windows build links, cross-compiled from Debian's source packages: Qt
# (Core, Gui, Widgets, Test and the plugins the editor loads), libjpeg-turbo, giflib, libzip
# and GoogleTest, into a cache folder keyed by this script, the toolchain file and the Debian
# versions used. A complete key is left alone; a seed tarball of the key in
# ../shared/win-toolchain/ is unpacked instead of building. Prints the prefix on the last line.
#   --key   print the key and stop
#   --pack  DIR   after building, write DIR/<key>.tar.gz (a seed for other machines)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/scripts/windows
toolchain_file=$root/cmake/mingw-w64.cmake
cache=${TESSARIN_WIN_CACHE:-$HOME/.cache/tessarin/win-toolchain}
jobs=$(nproc)

src_version() { apt-cache showsrc "$1" | awk '/^Version:/ { print $2; exit }'; }
versions="qt6-base=$(src_version qt6-base) libjpeg-turbo=$(src_version libjpeg-turbo)"
versions+=" giflib=$(src_version giflib) libzip=$(src_version libzip)"
versions+=" googletest=$(dpkg-query -W -f='${Version}' libgtest-dev)"
versions+=" mingw=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
versions+=" qt6-host=$(dpkg-query -W -f='${Version}' qt6-base-dev)"
key=$({ cat "$here/toolchain.sh" "$toolchain_file"; echo "$versions"; } | sha256sum | cut -c1-16)
[ "${1:-}" = --key ] && { echo "$key"; exit 0; }
pack_dir=
[ "${1:-}" = --pack ] && pack_dir=$(cd "$2" && pwd)

prefix=$cache/$key
stamp=$prefix/.complete
log() { echo "toolchain: $*" >&2; }

pack() {
  [ -n "$pack_dir" ] || return 0
  log "writing the seed $pack_dir/$key.tar.gz"
  tar -C "$cache" -czf "$pack_dir/$key.tar.gz.part" "$key"
  mv "$pack_dir/$key.tar.gz.part" "$pack_dir/$key.tar.gz"
}

if [ -e "$stamp" ]; then pack; echo "$prefix"; exit 0; fi
mkdir -p "$cache"
for seed in "$root"/../shared/win-toolchain/"$key".tar.*; do
  [ -e "$seed" ] || continue
  log "unpacking the seed $seed"
  rm -rf "$prefix"
  tar -C "$cache" -xf "$seed"
  if [ -e "$stamp" ]; then echo "$prefix"; exit 0; fi
  log "the seed held no complete toolchain; building"
done

start=$(date +%s)
work=$cache/$key.work
rm -rf "$prefix"
mkdir -p "$work" "$prefix"
run() { nice -n 10 "$@"; }
cmake_cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix" -DTESSARIN_WIN_PREFIX="$prefix")

fetch_source() { # package -> prints the unpacked folder
  local dir=$work/src-$1
  if [ ! -e "$dir/.unpacked" ]; then
    rm -rf "$dir"; mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$1" >&2)
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

log "key $key ($versions)"

# Qt: only the modules and plugins the editor uses; the host Qt (same version) gives the tools.
# Without Direct2D, Qt 6.4's Gui leaves out the DirectWrite font database that its windows
# plugin still refers to, so DirectWrite 3 goes too (the plugin uses GDI's fonts by default).
qt_src=$(fetch_source qt6-base)
mkdir -p "$work/qt-build"
(
  cd "$work/qt-build"
  "$qt_src/configure" -prefix "$prefix" -release -shared -xplatform win32-g++ -qt-host-path /usr \
    -nomake examples -nomake tests -no-opengl -no-dbus -no-feature-sql -no-feature-network \
    -no-feature-vulkan -no-feature-tabletevent -no-feature-printsupport -no-feature-concurrent \
    -no-feature-xml -no-feature-direct2d -no-feature-directwrite3 -no-feature-gif -no-libjpeg -no-feature-sessionmanager \
    -system-zlib -qt-pcre -qt-libpng -qt-harfbuzz -no-freetype \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >&2
  run cmake --build . --parallel "$jobs" >&2
  cmake --install . >&2
)
log "Qt built after $(($(date +%s) - start)) s"

# libjpeg-turbo: static, without the assembler paths (no nasm for mingw here).
jpeg_src=$(fetch_source libjpeg-turbo)
run cmake -S "$jpeg_src" -B "$work/jpeg-build" "${cmake_cross[@]}" -DENABLE_SHARED=OFF \
  -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF >&2
run cmake --build "$work/jpeg-build" --parallel "$jobs" >&2
cmake --install "$work/jpeg-build" >&2

# giflib: its Makefile builds shared objects the Linux way, so the library's own sources are
# compiled directly into a static library.
gif_src=$(fetch_source giflib)
mkdir -p "$work/gif-build" "$prefix/include" "$prefix/lib"
(
  cd "$work/gif-build"
  for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray; do
    run x86_64-w64-mingw32-gcc-posix -O2 -c "$gif_src/$f.c" -o "$f.o"
  done
  x86_64-w64-mingw32-ar rcs libgif.a ./*.o
)
cp "$work/gif-build/libgif.a" "$prefix/lib/"
cp "$gif_src/gif_lib.h" "$prefix/include/"

# libzip: static, deflate only.
zip_src=$(fetch_source libzip)
run cmake -S "$zip_src" -B "$work/zip-build" "${cmake_cross[@]}" -DBUILD_SHARED_LIBS=OFF \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF >&2
run cmake --build "$work/zip-build" --parallel "$jobs" >&2
cmake --install "$work/zip-build" >&2

# GoogleTest from the sources libgtest-dev installs.
run cmake -S /usr/src/googletest -B "$work/gtest-build" "${cmake_cross[@]}" -DBUILD_GMOCK=ON \
  -DBUILD_SHARED_LIBS=OFF >&2
run cmake --build "$work/gtest-build" --parallel "$jobs" >&2
cmake --install "$work/gtest-build" >&2

elapsed=$(($(date +%s) - start))
echo "$versions" >"$prefix/versions.txt"
echo "built in $elapsed s (wall clock) on $(nproc) cores at nice 10" >"$prefix/build-time.txt"
log "built in $elapsed s"
rm -rf "$work"
touch "$stamp"
pack
echo "$prefix"
