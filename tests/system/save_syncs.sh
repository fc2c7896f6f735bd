#!/usr/bin/env bash
# The order in which a save reaches the disk, seen in the system calls of real saves (a new
# skin, and one over an existing skin): every staged file is synced, by itself or by a sync of
# the whole file system after it was written, before the first file moves into place or aside,
# and after the last move every folder a file moved into is synced, or the file system is. Otherwise a power cut could leave renamed files whose contents never reached the
# disk, or renames the disk never recorded.
# Usage: save_syncs.sh TESSARIN_REPLAY_SAVE
set -euo pipefail
replay=$1
here=$(cd "$(dirname "$0")" && pwd)
skip_status=77 # ctest's SKIP_RETURN_CODE
source "$here/lib.sh"

command -v strace >/dev/null || skip_or_fail "strace is not installed"
# A container may forbid tracing; that is the machine's rule, not a fault of the save.
if ! strace -qq -o /dev/null true 2>/dev/null; then
  echo "SKIPPED: strace cannot trace processes here (ptrace is not allowed)"
  exit "$skip_status"
fi
# LeakSanitizer cannot run under ptrace; the sanitizer run finds leaks in the other tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# ASCII names: strace prints other bytes as escapes.
for name in Fresh Keramik; do
  rm -rf "$work/game"
  trace="$work/$name.trace"
  strace -f -qq -y -o "$trace" -e trace=openat,fdatasync,fsync,syncfs,rename,renameat,renameat2 \
    "$replay" "$work/game" Skins/Sumerki/Computer.jpg "$name" >/dev/null
  awk -v name="$name" '
    # The first two paths of a call, each a quoted name or a folder descriptor (which -y
    # shows as fd</its/path>) and a quoted name in it: from where, to where.
    function names(line, out,   n, arg, folder) {
      n = 0
      while (n < 2 && match(line, /([0-9]+<[^>]*>, )?"[^"]*"/)) {
        arg = substr(line, RSTART, RLENGTH)
        line = substr(line, RSTART + RLENGTH)
        folder = ""
        if (match(arg, /^[0-9]+<[^>]*>/)) {
          folder = substr(arg, RSTART, RLENGTH)
          sub(/^[0-9]+</, "", folder)
          sub(/>$/, "/", folder)
          sub(/^[^"]*/, "", arg)
        }
        out[++n] = folder substr(arg, 2, length(arg) - 2)
      }
      return n
    }
    function folder(path) { sub(/\/[^\/]*$/, "", path); return path }
    # A staged file is made; its sync must come later. The test runs in one file system.
    /(^|[^a-z_])openat\(/ && /O_CREAT/ && /\/\.saving-/ {
      if (!names($0, path) || path[1] !~ /\/\.saving-[^\/]*\/[0-9]+$/) next
      made[path[1]] = NR
      next
    }
    / = 0$/ && /(^|[^a-z_])syncfs\(/ { fsSyncs[++fsSyncCount] = NR; next }
    / = 0$/ && /(^|[^a-z_])f(data)?sync\(/ {
      match($0, /<[^>]*>/)
      synced[substr($0, RSTART + 1, RLENGTH - 2)] = NR
      next
    }
    / = 0$/ && /(^|[^a-z_])rename(at2?)?\(/ && /\/\.saving-/ {
      names($0, path)
      if (!firstMove) firstMove = NR
      lastMove = NR
      if (path[1] ~ /\/\.saving-[^\/]*\/[0-9]+$/) {
        staged[path[1]] = 1
        into[folder(path[2])] = 1
      }
    }
    # Whether the whole file system was synced between lines `from` and `to`.
    function fsSynced(from, to,   i) {
      for (i = 1; i <= fsSyncCount; ++i)
        if (fsSyncs[i] > from && fsSyncs[i] < to) return 1
      return 0
    }
    END {
      bad = 0
      if (!firstMove) { print name ": no file of the save moved into place"; exit 1 }
      for (f in staged) moved++
      if (!moved) { print name ": no staged file moved into place"; exit 1 }
      for (f in staged)
        if (!((f in synced) && synced[f] < firstMove) && !fsSynced(made[f], firstMove)) {
          print name ": " f " was not synced before the first move"; bad = 1
        }
      for (d in into)
        if (!((d in synced) && synced[d] > lastMove) && !fsSynced(lastMove, NR + 1)) {
          print name ": the folder " d " was not synced after the last move"; bad = 1
        }
      exit bad
    }' "$trace" || { echo "FAILED: the save's syncs are out of order; its calls:" >&2;
                     cat "$trace" >&2; exit 1; }
done
echo "the save's syncs come in order"
