#!/usr/bin/env bash
# Lays out the project's own C++ files by .clang-format (version 14, Debian 12's).
#   scripts/format.sh           formats them in place
#   scripts/format.sh --check   lists the files whose layout differs; exits 1 if any
# Files are the ones git knows or would add (build folders are ignored by git).
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

tool=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [[ -z "$tool" ]]; then
  echo "format.sh: clang-format is missing: sudo apt-get install clang-format" >&2
  exit 2
fi

# Outside a git checkout (an unpacked source archive) the same set, found by name.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    while read -r f; do [[ -f "$f" ]] && echo "$f"; done)
else
  mapfile -t files < <(find . \( -path ./build -o -path ./.cache -o -path ./.git \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi

if ((!check)); then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$tool" -i --style=file
  exit 0
fi

# One line per file that would change; clang-format's own check would print every difference.
differ=$(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" sh -c \
  '"$0" --style=file "$1" | cmp -s - "$1" || echo "$1"' "$tool" | sort)
if [[ -n "$differ" ]]; then
  echo "$differ"
  echo "format.sh: $(echo "$differ" | wc -l) files differ from .clang-format (run scripts/format.sh)" >&2
  exit 1
fi
