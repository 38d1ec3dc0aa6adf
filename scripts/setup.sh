#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing the game needs.
# Safe to run again: it installs only what is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsqlite3-dev sqlite3
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core libpng-dev
  fluidsynth musescore-general-soundfont-small vorbis-tools
  clang libclang-rt-14-dev clang-format clang-tidy
  python3 procps
  chromium nodejs
  xvfb xauth libgl1-mesa-dri libegl-mesa0 libegl1 libgl1 libglx-mesa0
  desktop-file-utils lintian appstream librsvg2-bin man-db bsdextrautils file
  emscripten node-acorn tcl dpkg-dev debian-archive-keyring ccache
  fonttools pngquant optipng brotli
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser tests' driver comes from the npm registry through npm, which some Node.js
# packages carry themselves and Debian's keeps apart.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
