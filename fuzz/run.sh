#!/usr/bin/env bash
# The test command's fuzzing: every target for a fixed number of runs from a fixed seed,
# seeded with the shared picture corpus (when it is beside the repository) and the demo
# game's files, so that a commit finds the same on every machine. Fails on any finding; the
# input that caused it is copied to tests/data/fuzz/<target>/, where the ordinary tests
# keep running it. For longer fuzzing from random seeds, see explore.sh.
# Usage: run.sh FUZZ_BUILD_DIR DEMO_GAME_TOOL
# shellcheck source=fuzz/common.sh
source "$(dirname "$0")/common.sh"
seed=1
# Runs of each target: what it makes in 30 s of processor time, which is about 30 s on the
# development machine (two cores) when lightly loaded. Measure again when the targets or
# their seeds change much.
declare -A runs=([ini]=27000 [zip]=60000 [bmp]=6800 [jpg]=11600 [gif]=34500 [ico]=104000 [emf]=12300
  [wmf]=3300)

for target in "${targets[@]}"; do
  # Comparisons in our code also see values that differ from one process to the next
  # (addresses among them), and mutations built from them would differ too.
  fuzz "$target" "$work/corpus/$target" -seed="$seed" -runs="${runs[$target]}" -use_cmp=0 \
    -reload=0
done
finish
