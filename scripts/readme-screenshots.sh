#!/usr/bin/env bash
# Takes the README's screenshots (docs/screenshot.png in English with the crew tab open,
# docs/screenshot-ru.png in Russian with the offshore account open) from the dev build, in a
# window drawn in memory, on a store in memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/dev/zandorix}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for shot in crew-en offshore-ru; do
  if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --script "$root/docs/screenshots/$shot.script" \
    >"$shot.log" 2>&1; then
    cat "$shot.log" >&2
    exit 1
  fi
done
cp crew-en.png "$root/docs/screenshot.png"
cp offshore-ru.png "$root/docs/screenshot-ru.png"
echo "docs/screenshot.png and docs/screenshot-ru.png written"
