#!/usr/bin/env bash
# Builds the Debian package from a release tree of its own: zandorix_VERSION_ARCH.deb in the
# tree (default build/package), and prints its path.
# Usage: scripts/package.sh [BUILD_DIR]   (ZANDORIX_PACKAGE_JOBS: parallel compile jobs)
# The compiler takes Debian's hardening flags (dpkg-buildflags); the program goes to /usr/games,
# as Debian keeps games; tests and benchmarks are left out of the tree. A ccache on PATH is used unless a compiler launcher is already set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/package}")
jobs=${ZANDORIX_PACKAGE_JOBS:-$(nproc)}
cd "$root"
for tool in dpkg-buildflags dpkg-shlibdeps cpack; do
  command -v "$tool" >/dev/null || { echo "package: $tool not found (run scripts/setup.sh)" >&2; exit 1; }
done

mkdir -p "$build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  # CMake reads no CPPFLAGS: the fortify and date-time flags go with the compiler's own.
  export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
  launcher=()
  if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_BINDIR=games -DZANDORIX_TESTS=OFF "${launcher[@]}" >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log" >&2; rm -f "$build/CMakeCache.txt"; exit 1; }
fi
cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1 || { tail -40 "$build/build.log" >&2; exit 1; }
rm -f "$build"/zandorix_*.deb
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
shopt -s nullglob
debs=("$build"/zandorix_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "package: cpack made ${#debs[@]} packages in $build" >&2; exit 1; }
echo "${debs[0]}"
