#!/usr/bin/env bash
# The browser test: builds the web page (build/web, Bullet cached under
# build/web-deps, objects through ccache) and drives it in Debian's chromium
# (web/browser_test.mjs). Skipped, saying why, only when emscripten or the
# browser cannot be installed here.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if ! "$root/scripts/setup.sh" web; then
  echo "test: SKIPPED the browser test: emscripten or chromium could not be installed (scripts/setup.sh web failed above)" >&2
  exit 0
fi
export NODE_PATH=/usr/share/nodejs
# The page's own server first: it needs no build, and a server that dies on a bad request fails everything after.
node "$root/web/static_server_test.mjs"
echo "test: building the web page (build/web)" >&2
# The build's own status decides: a page left from an earlier build must not pass for this one.
tty=0
[[ -t 2 ]] && tty=1
set +e
cmake --build "$root/build/web" --target copters_web 2>&1 | awk -v tty="$tty" -v label=test -f "$root/scripts/build_progress.awk"
build_status=${PIPESTATUS[0]}
set -e
if ((build_status != 0)) || [[ ! -f "$root/build/web/site/copters.wasm" ]]; then
  echo "test: the web build failed" >&2
  exit 1
fi
"$root/scripts/web_sizes.sh" "$root/build/web/site"
timeout 600 node "$root/web/browser_test.mjs" "$root/build/web/site"
