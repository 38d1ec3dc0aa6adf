#!/usr/bin/env bash
# The long wander: many more seeded runs of the curious player through the guide than the
# test suite plays (tests/wander/Wander.cpp), in parallel batches on the dev build.
#   scripts/wander.sh [RUNS [JOBS [FIRST_SEED]]]     (default 2000 runs, 6 at a time, from seed 1)
# Prints every failing seed with its replay line, the longest run and the time taken.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
runs=${1:-2000} jobs=${2:-6} first=${3:-1}
case "$runs$jobs$first" in *[!0-9]*) echo "wander.sh: RUNS, JOBS and FIRST_SEED are whole numbers" >&2; exit 2 ;; esac
[ "$runs" -gt 0 ] && [ "$jobs" -gt 0 ] || { echo "wander.sh: RUNS and JOBS must be above 0" >&2; exit 2; }
if [ ! -f build/dev/build.ninja ]; then cmake --preset dev >/dev/null; fi
cmake --build --preset dev --target wander zandorix >/dev/null
export ZANDORIX_GENERATED_ASSETS="${ZANDORIX_GENERATED_ASSETS:-$root/build/dev/assets}"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; else base="${TMPDIR:-/tmp}"; fi
work="$(mktemp -d "$base/zandorix-wander.XXXXXX")"
out="$(mktemp -d "${TMPDIR:-/tmp}/zandorix-wander-out.XXXXXX")"
trap 'rm -rf "$work"' EXIT
batch=50 start=$(date +%s)
for ((a = first; a < first + runs; a += batch)); do
  b=$((a + batch - 1)); last=$((first + runs - 1)); [ "$b" -gt "$last" ] && b=$last
  echo "$a $b"
done | xargs -P "$jobs" -n 2 sh -c '"$0" --seeds "$3-$4" --work "$1/$3" > "$2/$3.txt" 2>&1 || true' \
  "$root/build/dev/tests/wander" "$work" "$out"
took=$(( $(date +%s) - start ))
cat "$out"/*.txt | grep -A2 "FAILED" || true
cat "$out"/*.txt | awk '
  /^seed [0-9]+: guide done/ { n++; s=$6; if (s > max) { max = s; seed = $2; sub(":", "", seed); secs = $8 } }
  /FAILED/ { f++ }
  END { printf "wander: %d runs done, %d failed; longest to the guide'"'"'s end: %d steps (seed %s, %s s of play)\n", n, f, max, seed, secs }'
echo "wander: $took s with $jobs at a time; the runs' lines are in $out"
done_runs=$(cat "$out"/*.txt | grep -c "guide done" || true)
if cat "$out"/*.txt | grep -q FAILED || [ "$done_runs" -ne "$runs" ]; then exit 1; fi
