#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, seeded with the shared picture corpus (when it
# is beside the repository) and the demo game's files. Fails on any finding; the input that
# caused it is copied to tests/data/fuzz/<target>/, where the ordinary tests keep running it.
# Usage: run.sh FUZZ_BUILD_DIR DEMO_GAME_TOOL [SECONDS_PER_TARGET]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
demo_tool=$2
seconds=${3:-30}
corpus="$root/../shared/corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$demo_tool" "$work/game"
if [ -d "$corpus" ]; then
  echo "seeds: $corpus and the demo game"
else
  echo "seeds: the demo game only ($corpus is not here)"
  corpus=
fi

# seeds TARGET: copies the target's seed files into $work/seeds/TARGET.
seeds() {
  local target=$1 dir="$work/seeds/$1"
  mkdir -p "$dir"
  case $target in
  ini)
    cp "$work/game/Config.ini" "$dir/"
    cp "$work/game/Skins/"*.zvs "$dir/"
    # The same files with a key to write named in front ("section\0key\0value\0").
    for file in "$work/game/Skins/"*.zvs; do
      { printf 'Position\0StartLeft\0 -12 \0'; cat "$file"; } >"$dir/write-$(basename "$file")"
    done
    return
    ;;
  jpg) patterns=("*.jpg" "*.jpeg") ; folder=jpeg ;;
  *) patterns=("*.$target") ; folder=$target ;;
  esac
  for pattern in "${patterns[@]}"; do
    find "$work/game" ${corpus:+"$corpus/$folder"} -type f -iname "$pattern" \
      -exec cp -t "$dir" {} + 2>/dev/null || true
  done
}

export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
failed=()
summary=()
for target in ini bmp jpg gif ico emf wmf; do
  seeds "$target"
  mkdir -p "$work/corpus/$target" "$work/artifacts/$target"
  echo "== fuzz_$target for $seconds s ($(ls "$work/seeds/$target" | wc -l) seeds)"
  status=0
  # The timeout is for hangs: the largest seeds take a few seconds on a loaded machine.
  "$build/fuzz/fuzz_$target" "$work/corpus/$target" "$work/seeds/$target" \
    -max_total_time="$seconds" -timeout=25 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$target/" >"$work/$target.log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log" | tail -1)
  summary+=("fuzz_$target: ${runs:-?} executions in $seconds s")
  if [ "$status" -ne 0 ]; then
    grep -E "INFO: Seed|ERROR|FAULT|SUMMARY|timeout|out-of-memory|==[0-9]+==" "$work/$target.log" | head -20
    tail -40 "$work/$target.log"
    mkdir -p "$root/tests/data/fuzz/$target"
    for artifact in "$work/artifacts/$target"/*; do
      [ -f "$artifact" ] || continue
      kept="$root/tests/data/fuzz/$target/$(basename "$artifact")"
      cp "$artifact" "$kept"
      echo "kept the input as $kept: add it to the repository"
    done
    failed+=("fuzz_$target")
  fi
done

printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: findings in ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: no findings"
