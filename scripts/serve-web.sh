#!/usr/bin/env bash
# Serves the browser site in build/web (scripts/web.sh builds it) on every address of this
# machine, sending each file's precompressed copy (.br or .gz) as a phone's browser asks:
#   scripts/serve-web.sh [PORT]        (default 8080)
# Over plain http a phone on the home network plays online only (no offline start, no install
# button: browsers keep those for https and localhost).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
command -v node >/dev/null || { echo "serve-web: node is missing: run scripts/setup.sh" >&2; exit 1; }
exec node "$root/scripts/serve-web.mjs" --site "$root/build/web" --port "${1:-8080}"
