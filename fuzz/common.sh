# shellcheck shell=bash
# What run.sh and explore.sh share: the seeds of every target, running one target, and
# keeping what stops it. Sourced, with $1 the fuzz build folder and $2 the demo game tool.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
demo_tool=$2
targets=(ini zip bmp jpg gif ico emf wmf)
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

# seeds TARGET: copies the target's seed files into $work/seeds/TARGET and lists them,
# sorted by name, in $work/seeds/TARGET.list for -seed_inputs. A folder would be read in
# whatever order the file system keeps it, and that order decides among seeds of one size.
seeds() {
  local target=$1 dir="$work/seeds/$1"
  local patterns folder
  mkdir -p "$dir"
  case $target in
  ini)
    cp "$work/game/Config.ini" "$dir/"
    cp "$work/game/Skins/"*.zvs "$dir/"
    # The same files with a key to write named in front ("section\0key\0value\0").
    for file in "$work/game/Skins/"*.zvs; do
      { printf 'Position\0StartLeft\0 -12 \0'; cat "$file"; } >"$dir/write-$(basename "$file")"
    done
    ;;
  zip)
    # Small archives of the demo skins' files as players' archivers leave them: at the top,
    # in a wrapper folder, and with a link; plus the archives kept as tests' data (among them
    # names far longer than the bound and entries that claim far more than they inflate to).
    local skins="$work/game/Skins" small
    small=$(cd "$skins" && find Keramik -type f -size -3k | LC_ALL=C sort | head -3)
    # shellcheck disable=SC2086
    (cd "$skins" && zip -qX "$dir/top.zip" Keramik.zvs $small)
    (cd "$work/game" && zip -qX "$dir/wrapped.zip" Skins/Keramik.zvs)
    (cd "$skins" && ln -s Keramik.zvs Link.zvs && zip -qXy "$dir/link.zip" Link.zvs Keramik.zvs &&
      rm Link.zvs)
    find "$root/tests/data/fuzz/zip" -type f -exec cp -t "$dir" {} + 2>/dev/null || true
    ;;
  *)
    if [ "$target" = jpg ]; then
      patterns=("*.jpg" "*.jpeg") folder=jpeg
    else
      patterns=("*.$target") folder=$target
    fi
    for pattern in "${patterns[@]}"; do
      find "$work/game" ${corpus:+"$corpus/$folder"} -type f -iname "$pattern" \
        -exec cp -t "$dir" {} + 2>/dev/null || true
    done
    ;;
  esac
  find "$dir" -type f | LC_ALL=C sort | paste -sd, >"$dir.list"
}

export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
# What else would make two runs of one target from one seed differ: Qt seeds its hash
# tables at random in every process, and addresses decide branches (UBSan's cache of the
# dynamic types it checked) that count as coverage.
export QT_HASH_SEED=0
if setarch "$(uname -m)" -R true 2>/dev/null; then
  same_addresses=(setarch "$(uname -m)" -R)
else
  same_addresses=()
  echo "note: addresses stay randomized here, so runs may differ from other machines'"
fi
failed=()
summary=()

# fuzz TARGET CORPUS_DIR LIBFUZZER_OPTIONS...: runs fuzz_TARGET on its seeds, growing
# CORPUS_DIR. On a finding, shows it and copies the input that caused it to
# tests/data/fuzz/TARGET/.
fuzz() {
  local target=$1 corpus_dir=$2 status=0 started=$SECONDS runs reached
  shift 2
  seeds "$target"
  mkdir -p "$corpus_dir" "$work/artifacts/$target"
  echo "== fuzz_$target $* ($(ls "$work/seeds/$target" | wc -l) seeds)"
  # The timeout is for hangs, which never end: the largest seeds take tens of seconds under
  # the sanitizers on a busy machine, and a finding must not depend on the machine's load.
  # With LSan off, libFuzzer's leak check could only run an input a second time, whenever
  # more was allocated than freed while it ran (which varies with what other threads
  # allocate), and that second run would count as one of the runs.
  "${same_addresses[@]}" "$build/fuzz/fuzz_$target" "$corpus_dir" \
    -seed_inputs="@$work/seeds/$target.list" -timeout=120 -rss_limit_mb=3072 -detect_leaks=0 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$target/" "$@" \
    >"$work/$target.log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log" | tail -1)
  reached=$(grep -oE 'DONE +cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$work/$target.log" |
    sed 's/DONE *//' | tail -1)
  summary+=("fuzz_$target: ${runs:-?} executions in $((SECONDS - started)) s${reached:+ ($reached)}")
  if [ "$status" -ne 0 ]; then
    grep -E "INFO: Seed|ERROR|FAULT|SUMMARY|timeout|out-of-memory|==[0-9]+==" \
      "$work/$target.log" | head -20
    tail -40 "$work/$target.log"
    mkdir -p "$root/tests/data/fuzz/$target"
    for artifact in "$work/artifacts/$target"/*; do
      # A slow unit is only reported; what stopped the target is the finding.
      [ -f "$artifact" ] && [[ $(basename "$artifact") != slow-unit-* ]] || continue
      kept="$root/tests/data/fuzz/$target/$(basename "$artifact")"
      cp "$artifact" "$kept"
      echo "kept the input as $kept: add it to the repository"
    done
    failed+=("fuzz_$target")
  fi
}

# finish: the summary; fails when any target found something.
finish() {
  printf '%s\n' "${summary[@]}"
  if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: findings in ${failed[*]}" >&2
    exit 1
  fi
  echo "fuzzing: no findings"
}
