#!/usr/bin/env bash
# Sets up the machine, builds the optimised game and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/zandorix "$@"
