#!/usr/bin/env bash
# Soak: the bot plays many levels in the sanitizer build and the run fails on
# any AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer report.
# With SOAK_REPLAY=1 the session is recorded (--record) and then played back
# (--input) in a new process, which must end with the same stores (all but
# the wall-clock "Time"), the same analytics lines and the same last-frame
# digest (the bot acts only through taps, drags and keys, so the record holds
# every press). The test suite's short soak runs with it.
# Usage: scripts/soak.sh [LEVELS (default 100)] [SEED (default 1)]
# COPTERS=path picks the program (default build/asan/app/copters);
# SOAK_TIMEOUT=seconds bounds the run (default: 60 s a level: a guard against a
# hang, generous enough for a loaded two-core machine, not a speed test).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
levels="${1:-100}"
seed="${2:-1}"
copters="${COPTERS:-$root/build/asan/app/copters}"
limit="${SOAK_TIMEOUT:-$(( levels * 60 ))}"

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
  --data-dir "$work/data" --record "$work/input.txt" >"$work/out.txt" 2>"$work/err.txt" || status=$?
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

[[ "${SOAK_REPLAY:-0}" == 1 ]] || exit 0
dump() {  # both tables but the wall clock, then the analytics lines
  sqlite3 -readonly "$1/save.db" "SELECT 'settings', key, quote(value) FROM settings WHERE key <> 'Time'
    UNION ALL SELECT 'save', key, quote(value) FROM save ORDER BY 1, 2;"
  cat "$1/analytics.jsonl" 2>/dev/null || true
}
frames="$(sed -nE 's/^copters: the last frame, ([0-9]+),.*/\1/p' "$work/out.txt")"
[[ -n "$frames" ]] || { echo "soak: FAILED: the run did not tell its last frame" >&2; exit 1; }
status=0
# The record ends with the frame the session stopped on; the replay runs to it by itself.
timeout --signal=KILL "$limit" "$copters" --headless --input "$work/input.txt" --seed "$seed" \
  --data-dir "$work/replay" >"$work/replay-out.txt" 2>"$work/replay-err.txt" || status=$?
if (( status != 0 )); then
  echo "soak: FAILED: the replay ended with status $status" >&2
  tail -n 20 "$work/replay-err.txt" >&2
  exit 1
fi
if ! diff <(dump "$work/data") <(dump "$work/replay") >"$work/diff.txt"; then
  echo "soak: FAILED: the replay's stores or analytics differ:" >&2
  head -n 20 "$work/diff.txt" >&2
  exit 1
fi
want="$(grep '^copters: the last frame' "$work/out.txt")"
got="$(grep '^copters: the last frame' "$work/replay-out.txt")"
if [[ "$want" != "$got" ]]; then
  echo "soak: FAILED: the replay ended on another frame: '$got', not '$want'" >&2
  exit 1
fi
echo "soak: the replay of $frames frames ended the same (${want##* })"
