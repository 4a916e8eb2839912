#!/usr/bin/env bash
# ./play --web [--no-serve] [--port N] [--lan]
# Builds the web page (build/web/site) and serves it on a local port, printed;
# --no-serve only builds and prints the folder, which any static host can serve.
# --lan serves on every interface so a phone on the same network can open it
# (the default is this machine only).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
serve=1
port=8080
host=127.0.0.1
while (($#)); do
  case "$1" in
    --no-serve) serve=0 ;;
    --port)
      if (($# < 2)); then echo "play --web: --port needs a number (default 8080)" >&2; exit 1; fi
      port="$2"; shift ;;
    --help|-h)
      echo "usage: ./play --web [--no-serve] [--port N] [--lan]"
      echo "  --no-serve   only build the page and print its folder"
      echo "  --port N     serve on port N (default 8080)"
      echo "  --lan        serve on every interface, for a phone on the same network (default: this machine only)"
      exit 0 ;;
    --lan) host=0.0.0.0 ;;
    *) echo "play --web: unknown option $1 (known: --no-serve, --port N, --lan)" >&2; exit 1 ;;
  esac
  shift
done
[[ "$port" =~ ^[0-9]+$ ]] || { echo "play --web: --port needs a number, not '$port'" >&2; exit 1; }

"$root/scripts/setup.sh" web
site="$root/build/web/site"
export NODE_PATH=/usr/share/nodejs
if [[ ! -f "$site/copters.wasm" ]]; then
  echo "play --web: building the web page for the first time; this takes a few minutes" >&2
fi
tty=0
[[ -t 2 ]] && tty=1
set +e
cmake --build "$root/build/web" --target copters_web 2>&1 | awk -v tty="$tty" -v label="play --web" -f "$root/scripts/build_progress.awk"
build_status=${PIPESTATUS[0]}
set -e
# The build's own status decides, so an older page is never served for a broken build.
if ((build_status != 0)) || [[ ! -f "$site/copters.wasm" || ! -f "$site/index.html" ]]; then
  echo "play --web: the build failed" >&2
  exit 1
fi
"$root/scripts/web_sizes.sh" "$site"

if ((serve == 0)); then
  echo "play --web: the page is in $site (serve the folder as it is from any static host)"
  exit 0
fi
shown=$host
[[ "$host" == 0.0.0.0 ]] && shown=$(hostname -I 2>/dev/null | awk '{print $1}')
echo "play --web: serving on http://${shown:-127.0.0.1}:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind "$host" --directory "$site"
