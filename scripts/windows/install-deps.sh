#!/usr/bin/env bash
# Installs the Debian packages the Windows build needs (the mingw-w64 cross compilers, Wine,
# NSIS) when any is missing, and adds a deb-src entry of the project's own, derived from the
# system's deb entries, so that scripts/windows/toolchain.sh can fetch Debian's sources.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  wine64 wine ninja-build nsis dpkg-dev xvfb xauth xdotool zip unzip jq
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
)

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else SUDO=none; fi
else
  SUDO=
fi

# deb-src: the same addresses, suites, components and keys as the system's deb entries, in a
# file of our own; nothing of the system's is changed.
src_list=/etc/apt/sources.list.d/tessarin-deb-src.sources
updated=0
if [ ! -e "$src_list" ] && ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
  [ "$SUDO" = none ] && { echo "Please add a deb-src entry for Debian as root" >&2; exit 1; }
  entries=$(
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      # deb822 stanzas: keep those of type deb from deb.debian.org-like archives, as deb-src.
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:([^\n]* )?deb( |\n|$)/ && /(^|\n)URIs:[^\n]*debian/ && !/Enabled: *no/ {
             out = ""
             n = split($0, lines, "\n")
             for (i = 1; i <= n; i++) {
               if (lines[i] ~ /^#/) continue
               if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
               out = out lines[i] "\n"
             }
             printf "%s\n", out
           }' "$f"
    done
    if [ -e /etc/apt/sources.list ]; then
      grep -E '^deb +[^ ]*debian' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' | while read -r line; do
        # one-line form: deb-src URI SUITE COMPONENTS
        set -- $line
        shift
        [ "${1#[}" != "$1" ] && shift
        uri=$1; suite=$2; shift 2
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n' "$uri" "$suite" "$*"
      done
    fi
  )
  if [ -z "$entries" ]; then
    echo "No Debian deb entry found to derive a deb-src entry from" >&2
    exit 1
  fi
  printf '# Added by Tessarin'"'"'s scripts/windows/install-deps.sh for apt-get source.\n%s' "$entries" \
    | $SUDO tee "$src_list" >/dev/null
  $SUDO apt-get update -qq
  updated=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$SUDO" = none ]; then
  echo "Please install as root: apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
[ $updated -eq 1 ] || $SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
