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
echo "test: building the web page (build/web)" >&2
# The build's own status decides: a page left from an earlier build must not pass for this one.
set +e
cmake --build "$root/build/web" --target copters_web | grep -v "^\[[0-9]*/[0-9]*\] \|^ninja: no work"
build_status=${PIPESTATUS[0]}
set -e
if ((build_status != 0)) || [[ ! -f "$root/build/web/site/copters.wasm" ]]; then
  echo "test: the web build failed" >&2
  exit 1
fi
"$root/scripts/web_sizes.sh" "$root/build/web/site"
timeout 600 node "$root/web/browser_test.mjs" "$root/build/web/site"
