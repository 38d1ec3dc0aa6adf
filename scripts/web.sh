#!/usr/bin/env bash
# Builds the game for the browser into build/web/, a static site: index.html, page.js,
# zandorix.js, zandorix.wasm, zandorix.data (the packed scene, pictures, sounds and fonts),
# manifest.webmanifest and icon.png. Serve it with, for example:
#   python3 -m http.server -d build/web 8080
# The libraries are built once (scripts/web-libs.sh) and kept in the user's cache folder.
# Exits 0 only when the whole site is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs="${WEB_JOBS:-8}"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
for tool in emcc emcmake cmake ninja; do
  command -v "$tool" >/dev/null || { echo "web: $tool is missing: run scripts/setup.sh" >&2; exit 1; }
done
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

libs=$(scripts/web-libs.sh | tail -n 1)

# The pictures and sounds are made by the game's own tools, built natively.
echo "web: making the pictures and sounds" >&2
cmake -S . -B build/web-tools -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDORIX_DESKTOP=OFF "${launcher[@]}" >/dev/null
cmake --build build/web-tools -j "$jobs" --target zandorix_art zandorix_clips >/dev/null

echo "web: building the game for the browser" >&2
emcmake cmake -S . -B build/web-obj -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDORIX_WEB_LIBS="$libs" \
  -DZANDORIX_WEB_ASSETS="$root/build/web-tools/assets" "${launcher[@]}" >/dev/null
cmake --build build/web-obj -j "$jobs" --target zandorix

site=build/web
rm -rf "$site.new"
mkdir -p "$site.new"
for f in index.html page.js manifest.webmanifest icon.png zandorix.js zandorix.wasm zandorix.data; do
  if [ ! -s "build/web-obj/$f" ]; then
    echo "web: build/web-obj/$f was not made" >&2
    exit 1
  fi
  cp "build/web-obj/$f" "$site.new/$f"
done
rm -rf "$site"
mv "$site.new" "$site"
echo "web: the site is in $root/$site" >&2
