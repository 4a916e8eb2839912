#!/usr/bin/env bash
# Prepares the web build: Debian's emscripten and chromium, the browser test's
# node modules (web/package-lock.json), Bullet compiled for the web from
# Debian's source package, and the `web` CMake preset. Everything it makes is
# cached under build/ (build/web-deps), so a second run is quick.
# Run through `scripts/setup.sh web`.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
deps="$root/build/web-deps"
mkdir -p "$deps"

as_root() {
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup: the web build needs root for: $*" >&2
    echo "setup: run it with sudo, or run: sudo $*" >&2
    exit 1
  fi
  "$@"
}

PACKAGES=(emscripten node-acorn chromium npm dpkg-dev ccache)
missing=()
for p in "${PACKAGES[@]}"; do
  # npm may come with a node that is not Debian's; what matters is the command.
  if [[ "$p" == npm ]] && command -v npm >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Source packages need a deb-src entry beside the machine's own Debian entry:
# the same URIs and keyring, suite bookworm, component main.
src_list=/etc/apt/sources.list.d/copters-deb-src.sources
if ! grep -rqs "^Types:.*deb-src" /etc/apt/sources.list.d/ && ! grep -qs "^deb-src" /etc/apt/sources.list; then
  entry=$(awk '
    /^$/ { if (uris && keys && main) exit; uris = ""; keys = ""; main = 0 }
    /^URIs:/ { uris = $0 }
    /^Signed-By:/ { keys = $0 }
    /^Suites:.*bookworm([ ]|$)/ { main = 1 }
    END { if (uris && keys && main) { print uris; print keys } }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [[ -z "$entry" ]]; then
    echo "setup: found no Debian bookworm entry in /etc/apt/sources.list.d to add a deb-src entry beside" >&2
    exit 1
  fi
  echo "setup: adding a deb-src entry for Debian's source packages ($src_list)" >&2
  printf 'Types: deb-src\n%s\nSuites: bookworm\nComponents: main\n' "$entry" | as_root tee "$src_list" >/dev/null
  as_root apt-get update -qq
fi

# Bullet: only LinearMath and BulletCollision are used (collision queries,
# ghost objects and shapes), compiled once with em++ -Oz into two archives.
bullet_lib="$deps/bullet/lib/libBulletCollision.a"
if [[ ! -f "$bullet_lib" ]]; then
  mkdir -p "$deps/src"
  if ! compgen -G "$deps/src/bullet*/src/LinearMath" >/dev/null; then
    echo "setup: fetching Debian's bullet source package" >&2
    (cd "$deps/src" && apt-get source -qq bullet >/dev/null 2>&1 || apt-get source -qq --download-only bullet >/dev/null)
    if ! compgen -G "$deps/src/bullet*/src/LinearMath" >/dev/null; then
      (cd "$deps/src" && for d in bullet_*.dsc; do dpkg-source -x --no-check "$d" >/dev/null; done)
    fi
  fi
  bsrc=$(compgen -G "$deps/src/bullet*/src" | head -1)
  echo "setup: compiling Bullet for the web (once)" >&2
  export NODE_PATH=/usr/share/nodejs
  obj="$deps/bullet/obj"
  mkdir -p "$obj" "$deps/bullet/lib"
  for lib in LinearMath BulletCollision; do
    mkdir -p "$obj/$lib"
    (cd "$bsrc/$lib" && find . -name '*.cpp' ! -path '*Gimpact*' -printf '%P\0') |
      xargs -0 -P 4 -I{} sh -c 'o="$3/$(echo "$1" | tr / _ ).o"; [ -f "$o" ] || em++ -Oz -fno-exceptions -I"$2" -c "$2/$4/$1" -o "$o"' _ {} "$bsrc" "$obj/$lib" "$lib"
    rm -f "$deps/bullet/lib/lib$lib.a"
    emar rcs "$deps/bullet/lib/lib$lib.a" "$obj/$lib"/*.o
  done
  rm -rf "$deps/bullet/include"
  cp -r "$bsrc" "$deps/bullet/include"
fi

# Header-only libraries come from Debian's own packages; em++ must not see
# the rest of /usr/include, so they are linked into a folder of their own.
mkdir -p "$deps/include"
for h in glm nlohmann stb; do
  [[ -e "$deps/include/$h" ]] || ln -s "/usr/include/$h" "$deps/include/$h"
done

# The browser test's driver, from the lock file.
if [[ ! -d "$root/web/node_modules/playwright-core" ]]; then
  echo "setup: installing the browser test's node modules (web/package-lock.json)" >&2
  (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

# Once, and again when the folder was configured for another build type (the
# page used to be built for size).
if [[ ! -f "build/web/build.ninja" ]] || ! grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' build/web/CMakeCache.txt; then
  echo "setup: configuring the web build" >&2
  NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
fi
