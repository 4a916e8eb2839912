#!/usr/bin/env bash
# Installs the Debian packages the build needs, then configures the chosen preset.
# Usage: scripts/setup.sh [release|asan|web|tools]. Quick when nothing changed.
# `tools` installs only the developer tools that scripts/gallery.sh uses (no build).
# `web` also brings emscripten, chromium and the browser test's node modules,
# and builds Bullet for the web from Debian's source package (scripts/setup_web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libgl-dev libgles-dev libegl-dev libbullet-dev nlohmann-json3-dev
  libsqlite3-dev sqlite3 libglm-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format-14 clang-tidy-14)

# Not needed to build or play: the gallery's resizing, contact sheet and animation.
TOOL_PACKAGES=(imagemagick)

preset="${1:-release}"
if [[ "$preset" == tools ]]; then
  PACKAGES=("${TOOL_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "setup: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup: install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

if [[ "$preset" == tools ]]; then
  exit 0
fi
if [[ "$preset" == web ]]; then
  exec scripts/setup_web.sh
fi
if [[ ! -f "build/$preset/build.ninja" ]]; then
  echo "setup: configuring the $preset build (once)" >&2
  cmake --preset "$preset" >/dev/null
fi
