#!/usr/bin/env bash
# Bad command lines of the balancing run: each ends with one line on standard error and its
# exit code (2 usage, 1 a file that cannot be written), and leaves no file behind.
set -u
zandorix=$1 work=$2
rm -rf "$work" && mkdir -p "$work/folder.html" || exit 1
failed=0
expect() {
  local code=$1 text=$2
  shift 2
  local err
  err=$("$zandorix" "$@" 2>&1 >/dev/null)
  local rc=$?
  # The usage text follows a usage error; the reason is the first line.
  local first=${err%%$'\n'*}
  if [ "$rc" != "$code" ] || [[ "$first" != *"$text"* ]]; then
    echo "zandorix $*: exit $rc, expected $code; said: $first" >&2
    failed=1
  fi
  if [ "$code" = 1 ] && [ "$(printf '%s\n' "$err" | wc -l)" != 1 ]; then
    echo "zandorix $*: more than one line: $err" >&2
    failed=1
  fi
}
expect 2 "unknown option" --simulate 1 --report "$work/r.html" --fast
expect 2 "--strategy takes cheapest, best-return or tools-first" --simulate 1 --strategy random --report "$work/r.html"
expect 2 "--simulate needs a number of hours above 0" --simulate -3 --report "$work/r.html"
expect 2 "--simulate needs a number of hours above 0" --simulate 100000 --report "$work/r.html"
expect 2 "--simulate needs --report FILE.html or FILE.csv" --simulate 1
expect 2 "--simulate needs --report FILE.html or FILE.csv" --simulate 1 --report "$work/r.pdf"
expect 1 "cannot write the report $work/missing/r.html: No such file or directory" \
  --simulate 1 --report "$work/missing/r.html"
expect 1 "cannot write the report $work/folder.html: it is a folder" --simulate 1 --report "$work/folder.html"
chmod 500 "$work"
if [ "$(id -u)" != 0 ]; then
  expect 1 "cannot write the report $work/r.csv: Permission denied" --simulate 1 --report "$work/r.csv"
fi
chmod 700 "$work"
left=$(ls -A "$work" | grep -v '^folder.html$')
if [ -n "$left" ]; then
  echo "files left behind: $left" >&2
  failed=1
fi
exit $failed
