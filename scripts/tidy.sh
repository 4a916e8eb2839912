#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy's checks) over the project's own files in a
# build's compile database; exits 1 if it finds anything.
#   scripts/tidy.sh [BUILD_DIR] [FILE_REGEX]
# BUILD_DIR (build/release) must have been configured; FILE_REGEX narrows the
# files (default: every file of ours). JOBS sets the parallel runs (8).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
filter="${2:-$root/(app|bench|engine|fuzz|game|tests|web)/}"
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "tidy.sh: no compile database in $build (configure it first: scripts/setup.sh release)" >&2
  exit 2
fi
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [[ -z "$runner" || -z "$tidy" ]]; then
  echo "tidy.sh: clang-tidy is missing: sudo apt-get install clang-tidy" >&2
  exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The database holds GCC's flags; clang does not know a few of them.
"$runner" -p "$build" -clang-tidy-binary "$tidy" -j "${JOBS:-8}" -quiet \
  -extra-arg=-Wno-unknown-warning-option "$filter" >"$log" 2>&1 || true
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' | sort -u || true)
if [[ -n "$findings" ]]; then
  echo "$findings"
  echo "tidy.sh: $(echo "$findings" | wc -l) findings" >&2
  exit 1
fi
echo "tidy.sh: no findings" >&2
