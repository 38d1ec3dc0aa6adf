#!/usr/bin/env bash
# The games the backups say they keep are kept, through the command line of the real game:
#   - two restores (or two imports) on one day keep both games they replaced, each listed
#     and put back by the name --list-saves shows;
#   - a clock set back or far ahead deletes no backup, and every message names the file
#     that holds the game it speaks of;
#   - the rotation keeps the newest backup of the latest days and weeks that hold one,
#     however far apart they lie;
#   - data folders named a#b, a?b and a%41b list and restore their own backups.
set -u
zandorix=$1 work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
failed=0
fail() { echo "$*" >&2; failed=1; }
launch() {  # DIR CLOCK SCRIPT-TEXT
  printf '%b' "$3" > "$work/launch.script"
  timeout 60 "$zandorix" --headless --seed 1 --data-dir "$1" --clock "$2" --script "$work/launch.script" \
    2>>"$work/launch.err"
}
play() {  # DIR CLOCK DIAMONDS: a launch that leaves that many diamonds
  launch "$1" "$2" "frames 2\nset DiamondLogic.Diamond $3\nframes 100\nquit\n" >/dev/null || fail "launch at $2 failed"
}
diamonds_in() { sqlite3 "file:$1?immutable=1" "SELECT value FROM prefs WHERE key = 'Diamond'" 2>/dev/null; }
diamonds_now() { launch "$1" "$2" "print field DiamondLogic.Diamond\nquit\n"; }
# The diamonds of every backup in DIR, one "NAME KIND DIAMONDS" line each, oldest first.
held() {
  local f name
  for f in "$1"/backups/*.sqlite3; do
    [ -e "$f" ] || continue
    name=$(basename "$f" .sqlite3)
    printf '%s %s\n' "$name" "$(diamonds_in "$f")"
  done
}
names() { ls "$1/backups" 2>/dev/null | tr '\n' ' '; }
# The backup that a job's message says it kept, and the name it says puts it back.
kept_file() { sed -n 's/.*kept as \(.*\) (--restore-save .* puts it back)$/\1/p' "$1"; }
kept_name() { sed -n 's/.* (--restore-save \(.*\) puts it back)$/\1/p' "$1"; }

# ---- Two restores on one day: games of 111, 222 and 333 diamonds on three days; on the
# fourth, the backup of day 2 is put back, then the one of day 3.
d=$work/restores
play "$d" "2026-04-01 10:00:00" 111
play "$d" "2026-04-02 10:00:00" 222  # the day's backup holds 111
play "$d" "2026-04-03 10:00:00" 333  # and this one 222
"$zandorix" --restore-save 2026-04-02 --data-dir "$d" --clock "2026-04-04 10:00:00" 2>"$work/r1.err" ||
  fail "the first restore failed: $(cat "$work/r1.err")"
"$zandorix" --restore-save 2026-04-03 --data-dir "$d" --clock "2026-04-04 10:05:00" 2>"$work/r2.err" ||
  fail "the second restore failed: $(cat "$work/r2.err")"
got=$(held "$d")
want="2026-04-02_100000 111
2026-04-03_100000 222
2026-04-04_100000.before-restore 333
2026-04-04_100500.before-restore 111"
[ "$got" = "$want" ] || fail "after two restores on one day the backups hold:
$got"
[ "$(diamonds_now "$d" "2026-04-04 11:00:00")" = 222 ] || fail "the second restore did not put back 222"
# Each message names the file that holds the game it replaced, and the name that puts it back.
for r in r1:333 r2:111; do
  file=$(kept_file "$work/${r%:*}.err")
  [ -n "$file" ] && [ "$(diamonds_in "$file")" = "${r#*:}" ] ||
    fail "restore ${r%:*} says it kept \"$file\": $(cat "$work/${r%:*}.err")"
done
listing=$("$zandorix" --list-saves --data-dir "$d")
printf '%s\n' "$listing" | grep -Eq '^2026-04-04_100000 +before restore +[^ ]+ +1 +333 +[0-9]+$' ||
  fail "--list-saves does not show the game the first restore replaced: $listing"
# Put back by the name the message and the listing give.
name=$(kept_name "$work/r1.err")
"$zandorix" --restore-save "$name" --data-dir "$d" --clock "2026-04-04 10:10:00" 2>"$work/r3.err" ||
  fail "restore of $name failed: $(cat "$work/r3.err")"
[ "$(diamonds_now "$d" "2026-04-04 11:00:00")" = 333 ] || fail "--restore-save $name did not put back 333"
# A bare date still means the day's newest: the game the restore of 10:10 replaced.
"$zandorix" --restore-save 2026-04-04 --data-dir "$d" --clock "2026-04-04 10:15:00" 2>/dev/null
[ "$(diamonds_now "$d" "2026-04-04 11:00:00")" = 222 ] || fail "--restore-save 2026-04-04 is not the day's newest"
out=$("$zandorix" --restore-save 2026-04-04_095959 --data-dir "$d" 2>&1)
[ $? = 1 ] && [[ "$out" == "zandorix: there is no backup of 2026-04-04_095959 in $d/backups (--list-saves lists them)" ]] ||
  fail "restore of a name that is no backup: $out"

# ---- The clock set back within the day: the game the restore replaces is kept under the
# earlier time, and the message names that file.
"$zandorix" --restore-save 2026-04-02 --data-dir "$d" --clock "2026-04-04 08:00:00" 2>"$work/back.err" ||
  fail "the restore with the clock set back failed: $(cat "$work/back.err")"
file=$(kept_file "$work/back.err")
[ "$file" = "$d/backups/2026-04-04_080000.before-restore.sqlite3" ] && [ "$(diamonds_in "$file")" = 222 ] ||
  fail "with the clock set back the restore says it kept \"$file\": $(cat "$work/back.err"); backups: $(names "$d")"
# Two jobs in one second keep two files.
"$zandorix" --restore-save 2026-04-03 --data-dir "$d" --clock "2026-04-04 08:00:00" 2>"$work/same.err"
file=$(kept_file "$work/same.err")
[ "$file" = "$d/backups/2026-04-04_080000-2.before-restore.sqlite3" ] && [ "$(diamonds_in "$file")" = 111 ] &&
  [ "$(diamonds_in "$d/backups/2026-04-04_080000.before-restore.sqlite3")" = 222 ] ||
  fail "two restores in one second: $(cat "$work/same.err"); backups: $(names "$d")"

# ---- Two imports on one day keep both games they replaced.
i=$work/imports
play "$work/a" "2026-05-01 09:00:00" 444 && "$zandorix" --export-save "$work/a.txt" --data-dir "$work/a"
play "$work/b" "2026-05-01 09:00:00" 555 && "$zandorix" --export-save "$work/b.txt" --data-dir "$work/b"
play "$i" "2026-05-01 09:00:00" 666
"$zandorix" --import-save "$work/a.txt" --data-dir "$i" --clock "2026-05-02 12:00:00" 2>"$work/i1.err" || fail "import a"
"$zandorix" --import-save "$work/b.txt" --data-dir "$i" --clock "2026-05-02 12:30:00" 2>"$work/i2.err" || fail "import b"
got=$(held "$i")
want="2026-05-02_120000.before-import 666
2026-05-02_123000.before-import 444"
[ "$got" = "$want" ] || fail "after two imports on one day the backups hold:
$got"
[ "$(diamonds_now "$i" "2026-05-02 13:00:00")" = 555 ] || fail "the second import did not take"
[ "$(diamonds_in "$(kept_file "$work/i2.err")")" = 444 ] || fail "the second import names: $(cat "$work/i2.err")"

# ---- A launch dated 9999-12-31 and back again deletes nothing; the rotation goes on.
c=$work/clock
for day in 01 02 03 04; do play "$c" "2026-06-$day 09:00:00" "$((10#$day))"; done
before=$(names "$c")
play "$c" "9999-12-31 09:00:00" 99
play "$c" "2026-06-05 09:00:00" 5
got=$(held "$c")
want="2026-06-02_090000 1
2026-06-03_090000 2
2026-06-04_090000 3
2026-06-05_090000 99
9999-12-31_090000 4"
[ "$got" = "$want" ] || fail "after a launch dated 9999-12-31 (backups before: $before) the backups hold:
$got"
# The clock set back before every backup, with 7 later days holding backups: the day's backup
# is made and kept all the same.
play "$c" "2026-06-06 09:00:00" 6
play "$c" "2026-06-07 09:00:00" 7
play "$c" "2020-01-01 09:00:00" 8
[ "$(diamonds_in "$c/backups/2020-01-01_090000.sqlite3")" = 7 ] ||
  fail "a launch with the clock set back lost its own backup: $(names "$c")"

# ---- The rotation over days far apart: the newest of each of the 7 latest days that hold a
# backup stay (the 4 latest weeks are among them); the older ones go.
g=$work/gaps
play "$g" "2025-01-01 09:00:00" 1
mkdir -p "$g/backups"
cp "$g/prefs.sqlite3.backup" "$work/template.sqlite3"
for m in 01 02 03 04 05 06 07 08 09; do
  cp "$work/template.sqlite3" "$g/backups/2025-$m-15_080000.sqlite3"
  cp "$work/template.sqlite3" "$g/backups/2025-$m-15_070000.sqlite3"  # not the newest of its day
done
play "$g" "2025-12-01 09:00:00" 2
got=$(names "$g")
want="2025-04-15_080000.sqlite3 2025-05-15_080000.sqlite3 2025-06-15_080000.sqlite3 2025-07-15_080000.sqlite3 2025-08-15_080000.sqlite3 2025-09-15_080000.sqlite3 2025-12-01_090000.sqlite3 "
[ "$got" = "$want" ] || fail "the rotation over days far apart kept: $got"

# ---- Data folders whose names a URI would misread. "a%41b" read as a URI is "aAb", which
# holds another game.
play "$work/aAb" "2026-07-01 09:00:00" 1
play "$work/aAb" "2026-07-02 09:00:00" 2
for name in 'a#b' 'a?b' 'a%41b' 'a b'; do
  f=$work/$name
  play "$f" "2026-07-01 09:00:00" 41
  play "$f" "2026-07-02 09:00:00" 42  # the day's backup holds 41
  listing=$("$zandorix" --list-saves --data-dir "$f")
  [[ "$listing" != *damaged* ]] && printf '%s\n' "$listing" | grep -Eq "^2026-07-02_090000 +day's start" ||
    fail "--list-saves in $name: $listing"
  "$zandorix" --restore-save 2026-07-02 --data-dir "$f" --clock "2026-07-02 10:00:00" 2>"$work/odd.err" ||
    fail "restore in $name: $(cat "$work/odd.err")"
  [ "$(diamonds_now "$f" "2026-07-02 11:00:00")" = 41 ] || fail "restore in $name did not put back its own game"
done
exit $failed
