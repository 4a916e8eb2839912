#!/usr/bin/env bash
# Game folders are layers: a folder includes only folders below it, and the way
# back up is a signal or a small interface declared in the lower folder. This
# fails when two folders under game/ include each other, or when includes run
# round a longer circle of folders, naming the files that do it.
# Usage: scripts/check_folder_cycles.sh [GAME_DIR (default game/)]
#        scripts/check_folder_cycles.sh --self-test   (plants a two-way and a three-way circle)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# Lines "FROM TO FILE HEADER" for each include of another game folder; files directly
# in game/ (the type registration) sit above every folder and are left out.
edges() {
  local game="$1"
  (cd "$game" && grep -rEH '^[[:space:]]*#[[:space:]]*include[[:space:]]+"game/[^/"]+/' --include='*.h' --include='*.cpp' . || true) |
    sed -nE 's|^\./([^/:]+)/([^:]*):[[:space:]]*#[[:space:]]*include[[:space:]]+"(game/([^/"]+)/[^"]*)".*$|\1 \4 \1/\2 \3|p' |
    awk '$1 != $2' | sort -u
}

check() {
  local game="$1" status=0
  local all pairs
  all="$(edges "$game")"
  pairs="$(awk '{print $1, $2}' <<<"$all" | sort -u)"
  while read -r from to; do
    [[ -z "$from" || "$from" > "$to" ]] && continue
    if grep -qx "$to $from" <<<"$pairs"; then
      status=1
      echo "folder cycle: game/$from and game/$to include each other:" >&2
      awk -v a="$from" -v b="$to" '($1 == a && $2 == b) || ($1 == b && $2 == a) {print "  game/" $3 " includes " $4}' \
        <<<"$all" >&2
    fi
  done <<<"$pairs"
  # Longer circles: the folders cannot be put in one order.
  if ((status == 0)) && [[ -n "$pairs" ]] && ! tsort <<<"$pairs" >/dev/null 2>&1; then
    status=1
    echo "folder cycle: includes between game folders run in a circle:" >&2
    tsort <<<"$pairs" 2>&1 >/dev/null | grep -v 'input contains a loop' | sed 's|^tsort: |  game/|' >&2 || true
  fi
  return "$status"
}

self_test() {
  local tmp
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' RETURN
  mkdir -p "$tmp/game/low" "$tmp/game/mid" "$tmp/game/high"
  echo '#include "game/low/a.h"' >"$tmp/game/mid/b.h"
  echo '#include "game/mid/b.h"' >"$tmp/game/high/c.cpp"
  echo '#include "game/high/c.h"' >"$tmp/game/game_types.cpp"
  check "$tmp/game" 2>/dev/null || { echo "self-test: a layered tree was refused" >&2; return 1; }
  echo '  #include "game/mid/b.h"  // back up' >"$tmp/game/low/a.cpp"
  if check "$tmp/game" 2>"$tmp/out"; then echo "self-test: a two-way include passed" >&2; return 1; fi
  grep -q 'game/low/a.cpp includes game/mid/b.h' "$tmp/out" || { echo "self-test: the file was not named" >&2; return 1; }
  rm "$tmp/game/low/a.cpp"
  echo '#include "game/high/c.h"' >"$tmp/game/low/a.cpp"
  if check "$tmp/game" 2>/dev/null; then echo "self-test: a three-folder circle passed" >&2; return 1; fi
  echo "self-test: two-way and circular includes are caught"
}

if [[ "${1:-}" == --self-test ]]; then
  self_test
else
  check "${1:-$root/game}" && echo "game folders: no include cycles"
fi
