#!/usr/bin/env bash
# The web build in headless Chromium, on the site in build/web (scripts/web.sh builds it):
# its first load and frame cost (bench/web-load.mjs), then what it costs idle at the main
# screen against a bare page that clears a canvas of the same size (bench/web-idle.mjs).
# Extra arguments go to the first: --runs N, --seconds S, --throttled-runs N (the mobile-data
# runs; targets in bench/web-load.mjs). IDLE_ARGS (e.g. "--runs 3 --seconds 10") go to the
# second.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if [ ! -f build/web/index.html ]; then
  echo "bench-web: no build/web/index.html (build the site with scripts/web.sh)" >&2
  exit 1
fi
node tests/web/driver.mjs install >/dev/null
node bench/web-load.mjs --site build/web "$@"
# shellcheck disable=SC2086 # IDLE_ARGS holds several arguments
exec node bench/web-idle.mjs --site build/web ${IDLE_ARGS:-}
