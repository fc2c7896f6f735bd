#!/usr/bin/env bash
# Longer fuzzing outside the test command: every target (or those named) for a given time,
# each from a random seed, growing a corpus of its own in the fuzz build folder that the
# next exploration starts from. Fails on any finding, which is kept as run.sh keeps it.
# Usage: explore.sh FUZZ_BUILD_DIR DEMO_GAME_TOOL [SECONDS_PER_TARGET [TARGET...]]
# shellcheck source=fuzz/common.sh
source "$(dirname "$0")/common.sh"
seconds=${3:-600}
if [ $# -gt 3 ]; then
  targets=("${@:4}")
fi
for target in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$target" ]; then
    echo "no fuzz target $target in $build/fuzz" >&2
    exit 2
  fi
done

for target in "${targets[@]}"; do
  fuzz "$target" "$build/explore-corpus/$target" -max_total_time="$seconds"
done
finish
