#!/usr/bin/env bash
# Takes the README's screenshots from the dev build, in a window drawn in memory, on a store in
# memory: the main screen in English and Russian (docs/screenshot-main.png, -main-ru.png), the
# crew list buying ten at a press (docs/screenshot.png), the tools list buying ten in Russian
# (docs/screenshot-list-ru.png) and the offshore account open in Russian (docs/screenshot-ru.png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/dev/zandorix}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for shot in crew-en offshore-ru main-en main-ru tools-ru; do
  if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --script "$root/docs/screenshots/$shot.script" \
    >"$shot.log" 2>&1; then
    cat "$shot.log" >&2
    exit 1
  fi
done
cp crew-en.png "$root/docs/screenshot.png"
cp offshore-ru.png "$root/docs/screenshot-ru.png"
cp main-en.png "$root/docs/screenshot-main.png"
cp main-ru.png "$root/docs/screenshot-main-ru.png"
cp tools-ru.png "$root/docs/screenshot-list-ru.png"
echo "docs/screenshot.png, screenshot-ru.png, screenshot-main.png, screenshot-main-ru.png and screenshot-list-ru.png written"
