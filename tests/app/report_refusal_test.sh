#!/usr/bin/env bash
# The real program with a --report path it cannot write: status 1 and one line
# naming the path and why, before any level is played and with the save as it was.
# COPTERS=path to the program.
set -euo pipefail
copters="${COPTERS:?COPTERS names the program}"
work="$(mktemp -d "${TMPDIR:-/tmp}/copters-report-XXXXXX")"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
fail() { echo "report_refusal_test: $*" >&2; exit 1; }

mkdir -p "$work/data"
printf 'SQLite format 3\0 a save kept as it is' >"$work/data/save.db"
before="$(sha256sum "$work/data/save.db")"

check() {  # path, words the message must hold
  local status=0
  "$copters" --headless --autoplay 1 --data-dir "$work/data" --report "$1" >"$work/out" 2>"$work/err" || status=$?
  (( status == 1 )) || fail "--report $1: status $status, not 1"
  grep -qF "$1" "$work/err" || fail "--report $1: the message does not name it: $(cat "$work/err")"
  grep -qF "$2" "$work/err" || fail "--report $1: the message does not say '$2': $(cat "$work/err")"
  (( $(wc -l <"$work/err") == 1 )) || fail "--report $1: more than one line: $(cat "$work/err")"
  ! grep -q '^level ' "$work/out" || fail "--report $1: a level was played"
  [[ "$(sha256sum "$work/data/save.db")" == "$before" ]] || fail "--report $1: the save changed"
  [[ "$(ls -A "$work/data")" == "save.db" ]] || fail "--report $1: the data folder gained $(ls -A "$work/data")"
}
check "$work/no/such/folder/r.csv" "does not exist"
check "$work" "it is a folder"
check "$work/data/save.db" "is not a report"
echo "report_refusal_test: refused all three, save untouched"
