#!/usr/bin/env bash
# Runs a scenario script as one or more launches of the headless game on a fresh data
# directory. Lines "#launch OPTIONS..." start a new launch with extra options (the clock, a
# screen size); "#expect-exit N" and "#expect-stderr TEXT" state how that launch must end
# (by default: exit 0). Every launch runs under a watchdog.
set -u
zandorix=$1 script=$2 work=$3
rm -rf "$work" && mkdir -p "$work/data" || exit 1
part=0 opts=() expect_exit=0 expect_err=""
file="$work/part0.script"; : > "$file"
run_part() {
  local out="$work/part$part.out" err="$work/part$part.err"
  timeout 100 "$zandorix" --headless --seed 1 --data-dir "$work/data" "${opts[@]}" --script "$file" >"$out" 2>"$err"
  local rc=$?
  cat "$out"
  if [ "$rc" != "$expect_exit" ]; then
    echo "launch $part of $(basename "$script") exited $rc, expected $expect_exit" >&2
    tail -20 "$err" >&2
    exit 1
  fi
  if [ -n "$expect_err" ] && ! grep -qF -- "$expect_err" "$err"; then
    echo "launch $part: standard error lacks: $expect_err" >&2
    tail -20 "$err" >&2
    exit 1
  fi
}
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    "#launch"*)
      if [ -s "$file" ] || [ "$part" -gt 0 ]; then run_part; fi
      part=$((part + 1)); file="$work/part$part.script"; : > "$file"
      eval "opts=(${line#\#launch})"; expect_exit=0; expect_err="" ;;
    "#expect-exit "*) expect_exit=${line#\#expect-exit }; printf '%s\n' "$line" >> "$file" ;;
    "#expect-stderr "*) expect_err=${line#\#expect-stderr }; printf '%s\n' "$line" >> "$file" ;;
    *) printf '%s\n' "$line" >> "$file" ;;
  esac
done < "$script"
run_part
echo "scenario $(basename "$script"): passed"
