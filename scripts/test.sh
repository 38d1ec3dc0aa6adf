#!/usr/bin/env bash
# Sets up the machine, builds the game with sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset dev
cmake --build --preset dev
ctest --preset dev "$@"
