#!/usr/bin/env bash
# The window's cost against a bare SDL window (bench/window.cpp), on an optimised build.
# Without a display a virtual one (Xvfb, whose OpenGL is Mesa's software rasterizer) is started
# for the run. Extra arguments go to the benchmark: --seconds S, --renderer software|accelerated|both,
# --screens idle,popup,crew,scroll.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if [ ! -f build/release/build.ninja ]; then
  cmake --preset release >/dev/null
fi
cmake --build --preset release --target bench_window >/dev/null
bench="$root/build/release/bench/bench_window"
export ZANDORIX_GENERATED_ASSETS="${ZANDORIX_GENERATED_ASSETS:-$root/build/release/assets}"
cmake --build --preset release --target zandorix_art >/dev/null 2>&1 || true

xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "bench-window: no display and no Xvfb (scripts/setup.sh installs it)" >&2; exit 1; }
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 10 number <"$fifo" || { echo "bench-window: Xvfb did not start" >&2; rm -f "$fifo"; exit 1; }
  rm -f "$fifo"
  export DISPLAY=":$number"
fi
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
"$bench" "$@"
