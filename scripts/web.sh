#!/usr/bin/env bash
# Builds the game for the browser into build/web/, a static site: index.html (with page.js in it), sw.js
# (the service worker that keeps the site for offline starts), zandorix.js, zandorix.wasm,
# zandorix.data (the packed scene, pictures, sounds and the fonts cut to the game's glyphs),
# music/ (the tunes, fetched after the first frame), manifest.webmanifest and the icons, each
# with a .gz and a .br copy beside it. Serve it with scripts/serve-web.sh.
# The libraries are built once (scripts/web-libs.sh) and kept in the user's cache folder.
# Exits 0 only when the whole site is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs="${WEB_JOBS:-8}"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
for tool in emcc emcmake cmake ninja pyftsubset pngquant optipng brotli python3; do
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

# What goes into zandorix.data, made smaller: the pictures through pngquant and optipng,
# the fonts cut to the characters the game's texts use (keeping the kerning table the font
# library reads), and the tunes (all but the logo's short one) left for the page to fetch after
# the first frame.
stage=build/web-stage
made=build/web-tools/assets
echo "web: shrinking the pictures and cutting the fonts" >&2
mkdir -p "$stage"
rm -rf "$stage/generated.new" "$stage/late.new" "$stage/fonts.new"
mkdir -p "$stage/generated.new" "$stage/late.new/Music" "$stage/fonts.new"
cp -r "$made/." "$stage/generated.new/"
rm -rf "$stage/generated.new/Site"
for tune in "Espionage LOOP STILL" "Item Store 2 LOOP"; do
  mv "$stage/generated.new/Music/$tune.ogg" "$stage/late.new/Music/$tune.ogg"
done
# Pictures: the same made pictures give the same small ones, so they are kept by content.
pictures="$stage/pictures"
mkdir -p "$pictures"
while IFS= read -r -d '' png; do
  key=$(sha256sum "$png" | cut -c1-32)
  if [ ! -s "$pictures/$key.png" ]; then
    # pngquant leaves a picture it cannot keep at this quality alone (exit 99): then only optipng.
    if ! pngquant --quality 65-95 --speed 1 --strip --force --output "$pictures/$key.tmp" -- "$png" 2>/dev/null; then
      cp "$png" "$pictures/$key.tmp"
    fi
    optipng -quiet -o2 -strip all "$pictures/$key.tmp"
    if [ "$(stat -c%s "$pictures/$key.tmp")" -ge "$(stat -c%s "$png")" ]; then cp "$png" "$pictures/$key.tmp"; fi
    mv "$pictures/$key.tmp" "$pictures/$key.png"
  fi
  cp "$pictures/$key.png" "$png"
done < <(find "$stage/generated.new" -name '*.png' -print0)
python3 scripts/font-glyphs.py "$root" > "$stage/glyphs.txt"
for font in DejaVuSans DejaVuSans-Bold; do
  pyftsubset "/usr/share/fonts/truetype/dejavu/$font.ttf" --text-file="$stage/glyphs.txt" --layout-features='*' --legacy-kern \
    --output-file="$stage/fonts.new/$font.ttf" 2> >(grep -v 'FFTM NOT subset' >&2)
done
for part in generated late fonts; do
  rm -rf "${stage:?}/$part"
  mv "$stage/$part.new" "$stage/$part"
done

echo "web: building the game for the browser" >&2
emcmake cmake -S . -B build/web-obj -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDORIX_WEB_LIBS="$libs" \
  -DZANDORIX_WEB_ASSETS="$root/$stage/generated" -DZANDORIX_WEB_FONTS="$root/$stage/fonts" "${launcher[@]}" >/dev/null
cmake --build build/web-obj -j "$jobs" --target zandorix

site=build/web
rm -rf "$site.new"
mkdir -p "$site.new/music"
for f in index.html page.js sw.js manifest.webmanifest zandorix.js zandorix.wasm zandorix.data; do
  if [ ! -s "build/web-obj/$f" ]; then
    echo "web: build/web-obj/$f was not made" >&2
    exit 1
  fi
  cp "build/web-obj/$f" "$site.new/$f"
done
cp "$made/OwnGraphics/ICONS/AppIcon.png" "$site.new/icon.png"
for icon in icon-192 icon-512 icon-maskable-512; do cp "$made/Site/$icon.png" "$site.new/$icon.png"; done
# The README's screenshots, for the package's software centre entry (the page never loads them).
if [ -d build/web-obj/screenshots ]; then cp -r build/web-obj/screenshots "$site.new/screenshots"; fi
# The list of the site's files with their sizes and hashes goes into the page and the service
# worker; then every file gets its compressed copies.
python3 scripts/web-site.py "$site.new" "$stage/late"
rm -rf "$site"
mv "$site.new" "$site"
echo "web: the site is in $root/$site" >&2
