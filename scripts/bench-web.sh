#!/usr/bin/env bash
# The web build's first load and frame cost in headless Chromium (bench/web-load.mjs), on the
# site in build/web (scripts/web.sh builds it). Extra arguments go to the benchmark:
# --runs N, --seconds S, --throttled-runs N (the mobile-data runs; targets in bench/web-load.mjs).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if [ ! -f build/web/index.html ]; then
  echo "bench-web: no build/web/index.html (build the site with scripts/web.sh)" >&2
  exit 1
fi
node tests/web/driver.mjs install >/dev/null
exec node bench/web-load.mjs --site build/web "$@"
