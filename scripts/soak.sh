#!/usr/bin/env bash
# Soak: the bot plays many levels in the sanitizer build and the run fails on
# any AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer report.
# Usage: scripts/soak.sh [LEVELS (default 100)] [SEED (default 1)]
# COPTERS=path picks the program (default build/asan/app/copters);
# SOAK_TIMEOUT=seconds bounds the run (default: 10 s a level, at least 60).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
levels="${1:-100}"
seed="${2:-1}"
copters="${COPTERS:-$root/build/asan/app/copters}"
limit="${SOAK_TIMEOUT:-$(( levels * 10 > 60 ? levels * 10 : 60 ))}"

if [[ ! -x "$copters" ]]; then
  echo "soak: no program at $copters (build it: cmake --build build/asan --target copters)" >&2
  exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/copters-soak-XXXXXX")"
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=23${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

start=$SECONDS
status=0
timeout --signal=KILL "$limit" "$copters" --headless --autoplay "$levels" --seed "$seed" \
  --data-dir "$work/data" >"$work/out.txt" 2>"$work/err.txt" || status=$?
elapsed=$(( SECONDS - start ))
played=$(grep -c '^level ' "$work/out.txt" || true)

fail=""
if (( status == 137 )); then
  fail="did not finish within ${limit} s"
elif (( status != 0 )); then
  fail="exit status $status"
fi
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer' "$work/err.txt"; then
  fail="${fail:+$fail; }a sanitizer report"
fi

echo "soak: $played of $levels levels in ${elapsed} s (seed $seed)"
if [[ -n "$fail" ]]; then
  echo "soak: FAILED: $fail; the last lines of the program's output:" >&2
  tail -n 60 "$work/err.txt" >&2
  tail -n 5 "$work/out.txt" >&2
  exit 1
fi
echo "soak: no sanitizer report, no leak"
