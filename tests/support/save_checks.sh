#!/usr/bin/env bash
# What the game saves and loads, its save tools take, through the command line of the real game:
#   - a price bought past the largest float, a language the game has no texts for and owned
#     counts at the largest int are exported, imported, kept as a dated backup and restored,
#     also after a launch has played them;
#   - a refusal quotes a few dozen bytes of a key or value, control bytes escaped, on one line;
#   - a backup holding a value far longer than any the game writes is refused without reading
#     it whole, and listed as damaged.
set -u
zandorix=$1 work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
failed=0
fail() { echo "$*" >&2; failed=1; }
dump() { sqlite3 "$1/prefs.sqlite3" "SELECT key, kind, quote(value) FROM prefs WHERE key NOT LIKE 'R_%' ORDER BY key"; }
launch() {  # DIR CLOCK SCRIPT-TEXT
  printf '%b' "$3" > "$work/launch.script"
  timeout 100 "$zandorix" --headless --seed 1 --data-dir "$1" --clock "$2" --script "$work/launch.script" \
    2>>"$work/launch.err"
}
field() { launch "$1" "$2" "print field $3\nquit\n"; }
# The whole way a game can travel: exported and imported on a fresh folder, then, the next
# day, kept as that day's backup and put back from it.
travel() {  # NAME DIR DAY (the game was last played the day before)
  local name=$1 dir=$2 day=$3 out
  out=$("$zandorix" --export-save "$work/$name.txt" --data-dir "$dir" 2>&1) || fail "$name: export: $out"
  rm -rf "$work/$name-copy"
  out=$("$zandorix" --import-save "$work/$name.txt" --data-dir "$work/$name-copy" 2>&1) || fail "$name: import: $out"
  [ "$(dump "$dir")" = "$(dump "$work/$name-copy")" ] || fail "$name: the imported game differs from the exported one"
  launch "$dir" "$day 08:00:00" "quit\n" >/dev/null || fail "$name: the launch on $day failed"
  [ -n "$(ls "$dir/backups" | grep "^${day}_")" ] || fail "$name: no backup of $day: $(ls "$dir/backups")"
  out=$("$zandorix" --restore-save "$day" --data-dir "$dir" --clock "$day 09:00:00" 2>&1) ||
    fail "$name: restore of the backup of $day: $out"
}

# ---- The first crew member bought 206 times with money at 1e300: its next price is past the
# largest float, and the game saves it so.
price=$work/price
buys=$(for _ in $(seq 206); do printf 'call BuyLogic.BuyProperty 1\\n'; done)
launch "$price" "2026-05-01 10:00:00" "frames 2\nset GlobalVariables.Money 1e300\n${buys}frames 20\nquit\n" >/dev/null
[ "$(field "$price" "2026-05-01 10:05:00" "GlobalVariables.PropertyOwn[0]")" = 206 ] || fail "price: not 206 crew bought"
[ "$(field "$price" "2026-05-01 10:06:00" "GlobalVariables.PropertyCostNew[0]")" = inf ] ||
  fail "price: the price is not past the largest float"
travel price "$price" 2026-05-02
[ "$(field "$price" "2026-05-02 10:00:00" "GlobalVariables.PropertyOwn[0]")" = 206 ] ||
  fail "price: the restored game has lost its crew"

# ---- A language edited to DE: the load keeps it and the game saves it back as it is.
lang=$work/lang
launch "$lang" "2026-05-01 10:00:00" "frames 2\nset GlobalVariables.Money 777\nframes 20\nquit\n" >/dev/null
sqlite3 "$lang/prefs.sqlite3" "UPDATE prefs SET value = 'DE' WHERE key = 'PrefferedLanguage'"
launch "$lang" "2026-05-01 11:00:00" "frames 20\nquit\n" >/dev/null
travel lang "$lang" 2026-05-02
[ "$(field "$lang" "2026-05-02 10:00:00" "LanguageController.PrefferedLanguage")" = DE ] ||
  fail "lang: the restored game's language is not DE"
[ "$(field "$work/lang-copy" "2026-05-02 10:00:00" "LanguageController.PrefferedLanguage")" = DE ] ||
  fail "lang: the imported game's language is not DE"

# ---- Every owned count at 2^31 - 1, imported: after one launch (which works the prices out as
# past the largest float) the game still exports, and its backup restores.
counts=$work/counts
launch "$counts" "2026-05-01 10:00:00" "frames 2\nframes 20\nquit\n" >/dev/null
most=Af///3////9/////f////3////9/////f////3////9/////f////3////9/////f////3////9/////f////3////9/////f////3////9/////f////3////9/////f////3////9/////f////3////9/////fw==
sqlite3 "$counts/prefs.sqlite3" "UPDATE prefs SET value = '$most' WHERE key IN ('PropertyOwn', 'ClicksOwn', 'VaultAOwn', 'VaultBOwn')"
"$zandorix" --export-save "$work/counts-edited.txt" --data-dir "$counts" 2>/dev/null || fail "counts: export of the edit"
rm -rf "$counts" && "$zandorix" --import-save "$work/counts-edited.txt" --data-dir "$counts" 2>/dev/null ||
  fail "counts: import of the edit"
launch "$counts" "2026-05-01 12:00:00" "frames 20\nquit\n" >/dev/null || fail "counts: the launch failed"
travel counts "$counts" 2026-05-02
[ "$(field "$counts" "2026-05-02 10:00:00" "GlobalVariables.VaultBOwn[29]")" = 2147483647 ] ||
  fail "counts: the restored game has other counts"

# ---- Refusals quote a little, safely. A save text whose unknown key is made of escape
# sequences and whose lines end CRLF: the content is Base64 under a checksum, so it is made
# with the game's own export and then edited in the store.
quote=$work/quote
launch "$quote" "2026-05-01 10:00:00" "frames 2\nframes 20\nquit\n" >/dev/null
mkdir -p "$quote/backups"
keep="$quote/backups/2026-05-01_100000.sqlite3"
sqlite3 "$quote/prefs.sqlite3" ".backup '$keep'"
sqlite3 "$keep" "PRAGMA journal_mode=DELETE; INSERT INTO prefs VALUES ('Tutorial' || char(27) || '[2J' || char(27) || ']0;pwned' || char(7) || char(13), 'int', 1)" >/dev/null
out=$("$zandorix" --restore-save 2026-05-01 --data-dir "$quote" --clock "2026-05-01 11:00:00" 2>&1)
rc=$?
want='unknown key "Tutorial\x1b[2J\x1b]0;pwned\x07\x0d"'
[ $rc = 1 ] && [[ "$out" == *"$want"* ]] && [ "$(printf '%s' "$out" | tr -d '\n' | tr -d '[:print:]')" = "" ] &&
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "restore of a backup with an escape-sequence key: $(printf '%q' "$out")"

# A backup whose language is a 300 MB text: refused in one short line, from the length the
# file gives, before the text is read.
big=$work/big
launch "$big" "2026-05-01 10:00:00" "frames 2\nframes 20\nquit\n" >/dev/null
mkdir -p "$big/backups"
keep="$big/backups/2026-05-01_100000.sqlite3"
sqlite3 "$big/prefs.sqlite3" ".backup '$keep'"
sqlite3 "$keep" "PRAGMA journal_mode=DELETE; UPDATE prefs SET value = printf('%.*c', 300000000, 'E') WHERE key = 'PrefferedLanguage'" >/dev/null
before=$(dump "$big")
start=$(date +%s)
out=$("$zandorix" --restore-save 2026-05-01 --data-dir "$big" --clock "2026-05-01 11:00:00" 2>&1)
rc=$?
[ $rc = 1 ] && [ "${#out}" -lt 400 ] && [[ "$out" == *"far longer than any the game writes"* ]] ||
  fail "restore of a backup with a 300 MB language: exit $rc: ${out:0:400}"
[ "$(dump "$big")" = "$before" ] || fail "the refused restore changed the saved game"
listing=$("$zandorix" --list-saves --data-dir "$big")
[[ "$listing" == *"(damaged)"* ]] && [ "${#listing}" -lt 400 ] || fail "--list-saves of the 300 MB backup: ${listing:0:400}"
echo "the 300 MB backup was refused in $(($(date +%s) - start)) s"
exit $failed
