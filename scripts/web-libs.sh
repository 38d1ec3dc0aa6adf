#!/usr/bin/env bash
# Builds the libraries the browser front end links (SDL2, FreeType, SDL2_ttf, SDL2_image, SDL2_mixer,
# SQLite) for Emscripten from Debian's source packages, once, into the user's cache folder:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/zandorix/web-libs/<key by library versions>
# Prints the install prefix on its last line. A finished prefix carries a .complete stamp and is reused.
set -euo pipefail

# Upstream versions of Debian bookworm's source packages; the cache key is made of them.
sdl2_v=2.26.5
freetype_v=2.12.1
ttf_v=2.20.1
image_v=2.6.3
mixer_v=2.6.2
sqlite_v=3.40.1
emcc_v=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')

cache="${XDG_CACHE_HOME:-$HOME/.cache}/zandorix/web-libs"
key="emcc${emcc_v}-sdl${sdl2_v}-ft${freetype_v}-ttf${ttf_v}-img${image_v}-mix${mixer_v}-sqlite${sqlite_v}"
prefix="$cache/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

jobs="${WEB_LIBS_JOBS:-8}"
# Emscripten's optimiser runs on Node and needs Debian's acorn (node-acorn), which a Node from
# elsewhere does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
src="$cache/src"
work="$cache/work-$key"
mkdir -p "$src" "$work"
log() { echo "web-libs: $*" >&2; }

sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi

# --- sources: apt-get source through a deb-src entry of our own, removed again whatever happens ---
packages=(libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer sqlite3)
have_all=1
for p in "${packages[@]}"; do
  ls "$src/${p}_"*.dsc >/dev/null 2>&1 || have_all=0
done
if [ "$have_all" = 0 ]; then
  entry=/etc/apt/sources.list.d/zandorix-web-src.sources
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  remove_entry() { $sudo rm -f "$entry"; }
  trap remove_entry EXIT
  log "adding $entry for apt-get source"
  $sudo tee "$entry" >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $sudo apt-get update -qq >&2
  (cd "$src" && apt-get source --download-only -qq "${packages[@]}" >&2)
  remove_entry
  trap - EXIT
fi

# Unpacks a source package with its Debian patches applied; echoes the tree.
unpack() {
  local pkg="$1" dir="$work/$1"
  if [ ! -d "$dir" ]; then
    local dsc
    dsc=$(ls "$src/${pkg}_"*.dsc | tail -n 1)
    dpkg-source --no-check -x "$dsc" "$dir" >/dev/null 2>&1 ||
      { log "cannot unpack $dsc"; exit 1; }
  fi
  echo "$dir"
}

check_version() {
  local pkg="$1" want="$2" got
  got=$(sed -n 's/^Version: \([0-9.]*\).*/\1/p' "$(ls "$src/${pkg}_"*.dsc | tail -n 1)")
  if [ "$got" != "$want" ]; then
    log "$pkg is $got in the archive, this script pins $want: update the pins"
    exit 1
  fi
}
check_version libsdl2 "$sdl2_v"
check_version freetype "$freetype_v"
check_version libsdl2-ttf "$ttf_v"
check_version libsdl2-image "$image_v"
check_version libsdl2-mixer "$mixer_v"
check_version sqlite3 "$sqlite_v"

mkdir -p "$prefix"
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
  )

cmake_lib() {
  local name="$1" tree="$2"
  shift 2
  if [ -f "$work/$name.done" ]; then return; fi
  log "building $name"
  local b="$work/build-$name"
  emcmake cmake -S "$tree" -B "$b" "${common[@]}" "$@" >"$work/$name.log" 2>&1 ||
    { log "configure of $name failed, see $work/$name.log"; exit 1; }
  cmake --build "$b" -j "$jobs" >>"$work/$name.log" 2>&1 ||
    { log "build of $name failed, see $work/$name.log"; exit 1; }
  cmake --install "$b" >>"$work/$name.log" 2>&1 ||
    { log "install of $name failed, see $work/$name.log"; exit 1; }
  touch "$work/$name.done"
}

cmake_lib sdl2 "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib freetype "$(unpack freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BROTLI=ON
cmake_lib sdl2-ttf "$(unpack libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
cmake_lib sdl2-image "$(unpack libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
cmake_lib sdl2-mixer "$(unpack libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_CMD=OFF

# SQLite: the amalgamation is generated from the source tree by its own makefile (needs tclsh),
# then compiled single-threaded for the browser.
if [ ! -f "$work/sqlite.done" ]; then
  log "building sqlite"
  tree=$(unpack sqlite3)
  b="$work/build-sqlite"
  mkdir -p "$b"
  (cd "$b" && "$tree/configure" --disable-tcl >"$work/sqlite.log" 2>&1 &&
    make sqlite3.c >>"$work/sqlite.log" 2>&1) ||
    { log "amalgamation of sqlite failed, see $work/sqlite.log"; exit 1; }
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 >>"$work/sqlite.log" 2>&1 ||
    { log "compile of sqlite failed, see $work/sqlite.log"; exit 1; }
  mkdir -p "$prefix/lib" "$prefix/include"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$tree/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
    cp "$b/sqlite3.h" "$prefix/include/"
  touch "$work/sqlite.done"
fi

# The JSON library is header-only: the game's scene loader takes Debian's headers as they are.
rm -rf "$prefix/include/nlohmann"
cp -r /usr/include/nlohmann "$prefix/include/nlohmann"

touch "$prefix/.complete"
rm -rf "$work"
log "libraries ready in $prefix"
echo "$prefix"
