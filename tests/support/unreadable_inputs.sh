#!/usr/bin/env bash
# A script or scene that is not a regular file of sound size (a folder, a pipe, a device, a
# huge file) stops the game at once: exit 1 and one line on standard error, never a hang.
set -u
zandorix=$1 work=$2
rm -rf "$work" && mkdir -p "$work/folder" || exit 1
mkfifo "$work/pipe" || exit 1
head -c $((17 << 20)) /dev/zero | tr '\0' '#' > "$work/huge.script"
printf 'frames 1\n' > "$work/ok.script"
failed=0
check() {  # what, then the arguments
  local what=$1; shift
  timeout 20 "$zandorix" --headless --seed 1 "$@" >"$work/out" 2>"$work/err"
  local rc=$? lines
  lines=$(wc -l < "$work/err")
  if [ "$rc" != 1 ] || [ "$lines" != 1 ] || ! grep -q -- "$what" "$work/err"; then
    echo "zandorix $*: exit $rc, $lines lines, expected exit 1 and one line with \"$what\":" >&2
    head -5 "$work/err" >&2
    failed=1
  fi
}
for f in "$work/folder" "$work/pipe" /dev/zero "$work/huge.script"; do
  check "cannot read the script $f (" --script "$f"
  check "$f: cannot read the scene file (" --scene "$f" --script "$work/ok.script"
done
exit $failed
