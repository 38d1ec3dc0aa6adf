#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh, in a release tree of its own under WORK),
# unpacks it and checks what a distribution checks: every file in place, lintian, the software
# centre's entry, the menu entry, the manual page against --help, the unpacked game starting
# headless and in a window drawn in memory, and that removing the package leaves the saved game.
# Usage: package_check.sh SOURCE_DIR WORK VERSION
set -euo pipefail
source_dir=$1
work=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() {
  echo "package check: $*" >&2
  exit 1
}
# shellcheck source=installed_game.sh
source "$here/installed_game.sh"
for tool in dpkg-deb lintian appstreamcli desktop-file-validate rsvg-convert man python3; do
  command -v "$tool" >/dev/null || fail "$tool not found (run scripts/setup.sh)"
done

deb=$(ZANDORIX_PACKAGE_JOBS=${ZANDORIX_PACKAGE_JOBS:-4} "$source_dir/scripts/package.sh" "$work/tree") ||
  fail "scripts/package.sh could not build the package"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "zandorix_${version}_${arch}.deb" ] || fail "the package is $(basename "$deb"), not zandorix_${version}_${arch}.deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version), not $version"

# Dependencies come from dpkg-shlibdeps (the libraries the program links), and the font.
depends=$(dpkg-deb -f "$deb" Depends)
for need in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 fonts-dejavu-core; do
  [[ ", $depends," == *", $need "* || ", $depends," == *", $need,"* ]] || fail "the package does not depend on $need: $depends"
done
# No maintainer scripts: installing and removing run nothing of the game's.
rm -rf "$work/control" && mkdir -p "$work/control"
dpkg-deb -e "$deb" "$work/control"
extra=$(cd "$work/control" && ls | grep -vx -e control -e md5sums || true)
[ -z "$extra" ] || fail "the package has maintainer scripts or control files beyond control and md5sums: $extra"

root=$work/unpacked
rm -rf "$root" && mkdir -p "$root"
dpkg-deb -x "$deb" "$root"
usr=$root/usr
game=$usr/games/zandorix
assets=$usr/share/zandorix/assets
entry=$usr/share/applications/zandorix.desktop
metainfo=$usr/share/metainfo/example.zandorix.Zandorix.metainfo.xml
manual=$usr/share/man/man6/zandorix.6.gz
docs=$usr/share/doc/zandorix
[ -x "$game" ] || fail "no program at /usr/games/zandorix"
[ -f "$assets/scene.json" ] && [ -d "$assets/scene" ] || fail "no scene in /usr/share/zandorix/assets"
[ -f "$assets/OwnGraphics/ICONS/AppIcon.png" ] || fail "the made pictures are not in the package"
ls "$assets"/Music/*.ogg "$assets"/Sounds/*.ogg >/dev/null 2>&1 || fail "the made tunes and sounds are not in the package"
[ -z "$(find "$assets" -name '.*')" ] || fail "the package carries the build's stamp files: $(find "$assets" -name '.*')"
for f in "$entry" "$metainfo" "$manual" "$docs/copyright" "$docs/changelog.gz"; do
  [ -f "$f" ] || fail "no ${f#"$root"} in the package"
done

# The icons: each PNG as large as its folder says, and the SVG the same drawing.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
for size in 48 64 128 256 512; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/zandorix.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the ${size}x${size} icon is no PNG"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
done
svg=$usr/share/icons/hicolor/scalable/apps/zandorix.svg
[ -f "$svg" ] || fail "no scalable icon"
rsvg-convert -w 256 -h 256 "$svg" -o "$work/svg-256.png" || fail "the scalable icon cannot be drawn"
python3 "$here/package_files.py" same-picture "$usr/share/icons/hicolor/256x256/apps/zandorix.png" "$work/svg-256.png" ||
  fail "the scalable icon is not the drawing of the PNG icons"

# The licences of what ships beside the game's own.
for licence in "Chart.js 4.5.1" "License: Expat" "MuseScore General Lite" "License: bitstream-vera" "fonts-dejavu-core"; do
  grep -qF "$licence" "$docs/copyright" || fail "the copyright file does not name $licence"
done

# What distributions run.
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt"; fail "lintian finds errors or warnings"; }
# The screenshots are links to the home page; the offline check leaves them unfetched.
appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; fail "appstreamcli refuses the software centre's entry"; }
python3 "$here/package_files.py" metainfo "$metainfo" "$version" || fail "the software centre's entry is incomplete"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the menu entry"

# The program as a packaged game: --version, --help, and a manual page that says the same.
[ "$("$game" --version)" = "zandorix $version" ] || fail "--version prints \"$("$game" --version)\", not \"zandorix $version\""
"$game" --help >"$work/help.txt" 2>"$work/help.err" || fail "--help does not exit 0"
[ ! -s "$work/help.err" ] && grep -q '^usage: zandorix' "$work/help.txt" || fail "--help does not print the usage alone"
MANWIDTH=100 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$manual" 2>"$work/man.err" | col -b >"$work/man.txt"
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "the manual page does not render cleanly"; }
flags() { grep -oE -- '(^|[^[:alnum:]-])--?[a-z][a-z-]*' "$1" | sed 's/^[^-]*//' | sort -u; }
flags "$work/help.txt" >"$work/help.flags"
flags "$work/man.txt" >"$work/man.flags"
diff -u "$work/help.flags" "$work/man.flags" >"$work/flags.diff" ||
  { cat "$work/flags.diff"; fail "the manual page and --help name different options (- only in --help, + only in the manual)"; }
grep -q '~/.local/share/zandorix' "$work/man.txt" || fail "the manual page does not say where the save lives"

# The unpacked game starts from the package's own assets.
rm -rf "$work/run" && mkdir -p "$work/run"
check_installed_game "$game" "$assets" "$work/run"

# Installed and removed by dpkg in a root of its own: the player's saved game stays as it was.
target=$work/target
rm -rf "$target" && mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates" "$target/var/lib/dpkg/triggers"
touch "$target/var/lib/dpkg/status" "$target/var/lib/dpkg/available"
dpkg_in_target() { dpkg --root="$target" --force-not-root --force-depends --log=/dev/null "$@" >"$work/dpkg.txt" 2>&1 ||
  { cat "$work/dpkg.txt"; fail "dpkg $* failed"; }; }
dpkg_in_target -i "$deb"
save=$target/home/player/.local/share/zandorix
mkdir -p "$save"
printf 'frames 10\nquit\n' >"$work/run/save.script"
env -u ZANDORIX_ASSETS -u ZANDORIX_GENERATED_ASSETS HOME="$target/home/player" \
  "$target/usr/games/zandorix" --headless --script "$work/run/save.script" --data-dir "$save" >"$work/run/out.txt" 2>&1 ||
  { cat "$work/run/out.txt"; fail "the installed game did not save"; }
[ -f "$save/prefs.sqlite3" ] || fail "the installed game wrote no saved game"
before=$(cd "$save" && find . -type f -exec sha256sum {} + | sort)
dpkg_in_target --purge zandorix
[ ! -e "$target/usr/games/zandorix" ] && [ ! -e "$target/usr/share/zandorix" ] || fail "removing the package left its files"
after=$(cd "$save" && find . -type f -exec sha256sum {} + | sort)
[ "$before" = "$after" ] || fail "removing the package changed the saved game"

echo "package check: $(basename "$deb") ($(stat -c %s "$deb") bytes) passes lintian, appstreamcli and desktop-file-validate; the unpacked game starts; removal keeps the save"
