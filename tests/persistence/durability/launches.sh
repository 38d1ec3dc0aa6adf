#!/usr/bin/env bash
# Launches of the real game on one data directory: a second copy is refused while the first
# runs; a damaged store is kept aside and the game goes on from the backup copy, or fresh; a
# FIFO in place of the store is refused.
set -u
game=$1 work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
data=$work/data
fail() { echo "launches: $*" >&2; exit 1; }
run() { "$game" --headless --seed 1 --data-dir "$data" --script "$work/$1.script" >"$work/$1.out" 2>"$work/$1.err"; }

printf 'set GlobalVariables.Money 777\nframes 100\nquit\n' > "$work/save.script"
run save || fail "the first launch failed: $(cat "$work/save.err")"
[ -f "$data/prefs.sqlite3.backup" ] || fail "quitting left no backup copy"

# A second copy while the first one plays.
printf 'seconds 1000000\n' > "$work/long.script"
"$game" --headless --data-dir "$data" --script "$work/long.script" >/dev/null 2>"$work/long.err" &
long=$!
for _ in $(seq 50); do grep -q "hours" "$work/long.err" 2>/dev/null && break; sleep 0.1; done
printf 'quit\n' > "$work/second.script"
run second; rc=$?
kill -KILL "$long"; wait "$long" 2>/dev/null
[ "$rc" = 1 ] || fail "a second copy exited $rc, expected 1"
grep -qF "zandorix: another copy of the game is already using $data (prefs.sqlite3 is locked); close it before starting a second one" \
  "$work/second.err" || fail "the second copy did not say why: $(cat "$work/second.err")"

# A damaged store: kept aside, and the backup copy has the money.
printf 'a saved game, honest' > "$data/prefs.sqlite3"
rm -f "$data/prefs.sqlite3-wal"
printf 'expect field GlobalVariables.Money 777\nquit\n' > "$work/backup.script"
run backup || fail "the launch after the damage failed: $(cat "$work/backup.err")"
grep -q "was damaged (.*); it is kept as $data/prefs.sqlite3.damaged-.* and the game goes on from the backup copy $data/prefs.sqlite3.backup" \
  "$work/backup.err" || fail "no clear line about the damage: $(cat "$work/backup.err")"
aside=$(ls "$data"/prefs.sqlite3.damaged-* | grep -v -- '-wal$' | head -1)
[ "$(cat "$aside")" = "a saved game, honest" ] || fail "the damaged file was not kept as it was"

# Damaged again with no backup copy: a fresh game, and the first damaged file stays.
rm -f "$data/prefs.sqlite3.backup"
printf 'broken again' > "$data/prefs.sqlite3"
rm -f "$data/prefs.sqlite3-wal"
printf 'expect field GlobalVariables.Money 0\nquit\n' > "$work/fresh.script"
run fresh || fail "the fresh launch failed: $(cat "$work/fresh.err")"
grep -q "the game starts fresh" "$work/fresh.err" || fail "no line says the game starts fresh"
[ "$(ls "$data"/prefs.sqlite3.damaged-* | grep -vc -- '-wal$')" = 2 ] || fail "a damaged file went missing"
# A FIFO where the store should be: one line and exit 1, never a start that blocks.
fifo=$work/fifo
mkdir -p "$fifo" && mkfifo "$fifo/prefs.sqlite3"
printf 'quit\n' > "$work/fifo.script"
timeout 20 "$game" --headless --data-dir "$fifo" --script "$work/fifo.script" >/dev/null 2>"$work/fifo.err"; rc=$?
[ "$rc" = 1 ] || fail "a FIFO named prefs.sqlite3: exit $rc, expected 1 ($(cat "$work/fifo.err"))"
[ "$(cat "$work/fifo.err")" = "zandorix: $fifo/prefs.sqlite3 is a FIFO, not a saved game; move it away and start the game again" ] ||
  fail "a FIFO named prefs.sqlite3: $(cat "$work/fifo.err")"
echo "launches: second copy refused, damaged store kept aside and recovered, a FIFO refused"
