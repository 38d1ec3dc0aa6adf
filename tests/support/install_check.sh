#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install` and checks what a desktop
# finds there: the program, its assets, the menu entry and the icon; then starts the installed
# game headless (and in a window drawn in memory, when it has one) from the installed assets.
# Usage: install_check.sh CMAKE BUILD_DIR
set -euo pipefail
cmake_bin=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "install check: $*" >&2
  exit 1
}
# shellcheck source=installed_game.sh
source "$(dirname "$0")/installed_game.sh"

"$cmake_bin" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
game=$prefix/bin/zandorix
assets=$prefix/share/zandorix/assets
entry=$prefix/share/applications/zandorix.desktop
icon=$prefix/share/icons/hicolor/256x256/apps/zandorix.png

[ -x "$game" ] || fail "no program at bin/zandorix"
[ -f "$assets/scene.json" ] || fail "no scene in share/zandorix/assets"
[ -d "$assets/scene" ] || fail "no scene parts in share/zandorix/assets/scene"
[ -f "$assets/OwnGraphics/ICONS/AppIcon.png" ] || fail "the made pictures are not installed"
ls "$assets"/Music/* >/dev/null 2>&1 || fail "the made tunes are not installed"
[ -f "$entry" ] || fail "no menu entry at share/applications/zandorix.desktop"
grep -qx 'Exec=zandorix' "$entry" || fail "the menu entry does not start zandorix"
grep -qx 'Icon=zandorix' "$entry" || fail "the menu entry names no zandorix icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the menu entry"
else
  echo "install check: desktop-file-validate not found; the menu entry is checked by hand only"
fi
[ -f "$icon" ] || fail "no icon at share/icons/hicolor/256x256/apps/zandorix.png"
[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the icon is no PNG"

# The display probe the window starts on a display it has not seen, where the game finds it.
if [ -x "$build/zandorix-glprobe" ]; then
  [ -x "$prefix/libexec/zandorix/zandorix-glprobe" ] || fail "no display probe at libexec/zandorix/zandorix-glprobe"
  [ ! -e "$prefix/bin/zandorix-glprobe" ] || fail "the display probe is no command: not in bin"
fi

work=$prefix/work
mkdir -p "$work"
check_installed_game "$game" "$assets" "$work"
echo "install check: bin, assets, menu entry and icon in place; the installed game starts"
