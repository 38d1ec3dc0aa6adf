#!/usr/bin/env bash
# The window without an audio device: the game plays silently, says so in one log line, and
# its players keep time (the logo's sting "plays" as it would be heard).
set -u
zandorix=$1
printf 'seconds 0.5\nexpect audio MusicController Music/Item Store 2 END playing\n' > noaudio.script
out=$(SDL_AUDIODRIVER=none "$zandorix" --script noaudio.script --data-dir noaudio-data 2>&1)
rc=$?
echo "$out"
test "$rc" = 0 || { echo "exited $rc"; exit 1; }
test "$(printf '%s\n' "$out" | grep -c 'No audio device')" = 1 || { echo "not one line about the device"; exit 1; }
printf '%s' "$out" | grep -q 'plays silently'
