#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds Tessarin and runs every test:
# once in a normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer; in
# between it checks the installed files and the Debian package and drives the real window;
# then it runs every fuzz target for a fixed number of runs from a fixed seed (about 30 s
# each), so that a commit's fuzzing finds the same everywhere. Last, the Windows programs
# are cross-built, packaged and tested under Wine (scripts/windows/test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== formatting"
git -C "$root" ls-files '*.cpp' '*.h' | (cd "$root" && xargs clang-format --dry-run -Werror)

echo "== build and test"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIN_WERROR=ON
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== install rules, validators, the MIME type and the Debian package with lintian"
bash "$root/tests/system/package.sh" "$root/build"

echo "== the editor on a real X display"
bash "$root/tests/system/real_window.sh" "$root/build"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTESSARIN_SANITIZE=ON \
  -DTESSARIN_WERROR=ON -DTESSARIN_BUILD_BENCH=OFF
cmake --build "$root/build-asan" -j"$jobs"
# Leaks are looked for too; tests/lsan.supp names what the system libraries leak.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"

echo "== fuzzing: every target of fuzz/, a fixed number of runs (about 30 s each), ASan and UBSan"
cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTESSARIN_FUZZ=ON \
  -DTESSARIN_BUILD_TESTS=OFF -DTESSARIN_BUILD_BENCH=OFF
cmake --build "$root/build-fuzz" -j"$jobs" --target fuzz_targets
bash "$root/fuzz/run.sh" "$root/build-fuzz" "$root/build/tools/tessarin-demo-game"

echo "== Windows: the cross build, its zip and installer, and its tests under Wine"
bash "$root/scripts/windows/test.sh" "$root/build"
