#!/usr/bin/env bash
# Moving a save and going back to a backup, through the command line of the real game:
#   - a month of days played keeps 7 daily and up to 4 weekly backups, and a restored backup
#     is the game it was, with the game before it kept;
#   - export, then import on a fresh folder gives the same store key for key;
#   - every damaged text is refused with one line and exit 1, the save as it was;
#   - while another copy of the game holds the folder, both refuse with the lock's message.
set -u
zandorix=$1 work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
failed=0
fail() { echo "$*" >&2; failed=1; }
dump() { sqlite3 "$1/prefs.sqlite3" "SELECT key, kind, quote(value) FROM prefs ORDER BY key"; }
launch() {  # DIR CLOCK SCRIPT-TEXT
  printf '%b' "$3" > "$work/launch.script"
  timeout 60 "$zandorix" --headless --seed 1 --data-dir "$1" --clock "$2" --script "$work/launch.script" \
    2>>"$work/launch.err"
}

# ---- A month of play: one launch a day in March 2026 (1 March is a Sunday), each leaving
# the day of the month as the money.
month=$work/month
for d in $(seq 1 31); do
  day=$(printf '2026-03-%02d' "$d")
  launch "$month" "$day 09:00:00" "frames 2\nset GlobalVariables.Money $d\nframes 100\nquit\n" >/dev/null ||
    fail "launch on $day failed"
done
# Daily: 25 to 31 March. Weekly, newest of each week: 31 (this week), 29 (Mon 23 to Sun 29),
# 22 (16 to 22), 15 (9 to 15). The backup of a day holds the game as that day began.
kept=$(ls "$month/backups")
want=$(for d in 15 22 25 26 27 28 29 30 31; do printf '2026-03-%02d_090000.sqlite3\n' "$d"; done)
[ "$kept" = "$want" ] || fail "backups after a month: $kept"
listing=$("$zandorix" --list-saves --data-dir "$month")
[ "$(printf '%s\n' "$listing" | wc -l)" = 10 ] || fail "--list-saves: $listing"
printf '%s\n' "$listing" | grep -Eq "^2026-03-15_090000 +day's start +14\\$ +1 +0 +[0-9]+$" || fail "--list-saves row of the 15th: $listing"
# Going back to the 15th: the game of that morning (money 14); today's game is kept first.
"$zandorix" --restore-save 2026-03-15 --data-dir "$month" --clock "2026-03-31 18:30:00" 2>"$work/restore.err" ||
  fail "restore failed: $(cat "$work/restore.err")"
money=$(launch "$month" "2026-03-31 19:00:00" "print field GlobalVariables.Money\n")
[ "$money" = 14 ] || fail "after the restore the money is $money, expected 14"
[ -f "$month/backups/2026-03-31_183000.before-restore.sqlite3" ] ||
  fail "the game before the restore was not kept: $(ls "$month/backups")"
[ -f "$month/backups/2026-03-31_090000.sqlite3" ] || fail "the restore took the day's backup: $(ls "$month/backups")"
"$zandorix" --restore-save 2026-03-31 --data-dir "$month" --clock "2026-03-31 19:30:00" 2>/dev/null
money=$(launch "$month" "2026-03-31 20:00:00" "print field GlobalVariables.Money\n")
[ "$money" = 31 ] || fail "back to the game before the restore: money $money, expected 31"
out=$("$zandorix" --restore-save 2026-03-02 --data-dir "$month" 2>&1)
[ $? = 1 ] && [[ "$out" == "zandorix: there is no backup of 2026-03-02 in $month/backups (--list-saves lists them)" ]] ||
  fail "restore of a pruned day: $out"

# ---- Export and import.
a=$work/a b=$work/b
launch "$a" "2026-05-01 10:00:00" \
  "frames 2\nset GlobalVariables.Money 98765.4321\nset GlobalVariables.PropertyOwn[2] 4\nset DiamondLogic.Diamond 7\ncall LanguageController.SetLang RU\nframes 100\nquit\n" >/dev/null
"$zandorix" --export-save "$work/save.txt" --data-dir "$a" || fail "export failed"
[ "$(wc -l < "$work/save.txt")" = 1 ] || fail "the export is not one line"
"$zandorix" --export-save - --data-dir "$a" | cmp -s - "$work/save.txt" || fail "export to standard output differs"
"$zandorix" --import-save "$work/save.txt" --data-dir "$b" 2>/dev/null || fail "import on a fresh folder failed"
[ "$(dump "$a")" = "$(dump "$b")" ] || fail "import differs from the export: $(diff <(dump "$a") <(dump "$b"))"
"$zandorix" --import-save - --data-dir "$b" < "$work/save.txt" 2>/dev/null || fail "import from standard input failed"

before=$(dump "$b")
text=$(cat "$work/save.txt")
refuse() {  # NAME FILE EXPECTED-TEXT
  local out rc
  out=$("$zandorix" --import-save "$2" --data-dir "$b" 2>&1)
  rc=$?
  if [ "$rc" != 1 ] || [ "$(printf '%s\n' "$out" | wc -l)" != 1 ] || [[ "$out" != *"$3"* ]]; then
    fail "import of $1: exit $rc: $out"
  fi
  [ "$(dump "$b")" = "$before" ] || fail "import of $1 changed the save"
}
: > "$work/empty.txt"; refuse "an empty file" "$work/empty.txt" "the save text is empty"
printf '%s' "${text:0:200}" > "$work/cut.txt"; refuse "a truncated text" "$work/cut.txt" "cut short"
c=${text:300:1}; [ "$c" = A ] && r=B || r=A
printf '%s' "${text:0:300}$r${text:301}" > "$work/edited.txt"; refuse "an edited text" "$work/edited.txt" "checksum does not match"
printf 'hello\n' > "$work/foreign.txt"; refuse "a foreign text" "$work/foreign.txt" "not a saved game of Zandorix"
head -c 3000000 /dev/zero > "$work/huge.txt"; refuse "a huge file" "$work/huge.txt" "far too long"
refuse "a folder" "$work" "not a file"
refuse "a missing file" "$work/nothing.txt" "no such file"
refuse "a device" /dev/null "not a file"

out=$("$zandorix" --export-save "$work/x.txt" --data-dir "$work/none" 2>&1)
[ $? = 1 ] && [ "$out" = "zandorix: there is no saved game in $work/none" ] || fail "export of no game: $out"
[ ! -e "$work/none" ] || fail "export made a data folder"
out=$("$zandorix" --export-save "$work" --data-dir "$a" 2>&1)
[ $? = 1 ] && [[ "$out" == *"it is a folder" ]] || fail "export over a folder: $out"

# ---- Another copy of the game holds the folder. Once it has saved (its write-ahead log has
# content) it holds the lock; only then are the jobs tried beside it.
printf 'frames 100000000\n' > "$work/long.script"
rm -f "$b/prefs.sqlite3-wal"
"$zandorix" --headless --data-dir "$b" --script "$work/long.script" >/dev/null 2>&1 &
holder=$!
for _ in $(seq 600); do
  [ -s "$b/prefs.sqlite3-wal" ] && break
  sleep 0.1
done
[ -s "$b/prefs.sqlite3-wal" ] || fail "the second copy did not start"
out=$("$zandorix" --export-save "$work/locked.txt" --data-dir "$b" 2>&1)
[ $? = 1 ] && [[ "$out" == *"another copy of the game is already using $b"* ]] || fail "export beside a running copy: $out"
[ ! -e "$work/locked.txt" ] || fail "export beside a running copy wrote a file"
out=$("$zandorix" --import-save "$work/save.txt" --data-dir "$b" 2>&1)
[ $? = 1 ] && [[ "$out" == *"another copy of the game is already using $b"* ]] || fail "import beside a running copy: $out"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
exit $failed
