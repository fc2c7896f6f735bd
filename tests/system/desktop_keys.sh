#!/usr/bin/env bash
# Runs widget tests on a real X server: there Qt takes its standard keys from the Linux
# desktops' key scheme (Redo is Ctrl+Shift+Z alone), not the one offscreen tests see.
# Usage: desktop_keys.sh TEST_PROGRAM GTEST_FILTER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
skip_status=77 # ctest's SKIP_RETURN_CODE
source "$here/lib.sh"

start_x || skip_or_fail "no X server could start"
"$1" --gtest_filter="$2"
