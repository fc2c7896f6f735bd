#!/usr/bin/env bash
# Installs what is missing, builds Tessarin, writes the demo game folder and opens the
# editor in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j"$(nproc)" --target tessarin tessarin-demo-game
"$root/build/tools/tessarin-demo-game" "$root/demo-game"
cd "$root/demo-game"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the editor under Xvfb." >&2
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$root/build/tessarin"
fi
exec "$root/build/tessarin"
