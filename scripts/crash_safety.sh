#!/usr/bin/env bash
# Crash safety of the real program: runs `copters --autoplay` on one data
# folder and kills it with SIGKILL at a random moment, round after round. After
# each kill it checks, with the sqlite3 client, that the store passes
# PRAGMA integrity_check, that the level counters never went backward, that
# the money of the last level the program reported finished is still stored,
# and that the next start gives no notice of a damaged file.
# Usage: scripts/crash_safety.sh [ROUNDS (default 300)] [MAX_MS before a kill (default 1500)]
# COPTERS=path picks the program (default: the release build, else the asan one).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-300}"
max_ms="${2:-1500}"
copters="${COPTERS:-}"
if [[ -z "$copters" ]]; then
  copters="$root/build/release/app/copters"
  [[ -x "$copters" ]] || copters="$root/build/asan/app/copters"
fi
[[ -x "$copters" ]] || { echo "crash-safety: no program at $copters" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "crash-safety: needs the sqlite3 client (apt-get install sqlite3)" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/copters-crash-XXXXXX")"
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
data="$work/data"
db="$data/save.db"
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"  # a killed process reports no leaks
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

setting() {  # the integer a settings key holds, or the default
  local v
  v="$(sqlite3 -readonly "$db" "SELECT value FROM settings WHERE key='$1';" 2>/dev/null || true)"
  [[ "$v" =~ ^-?[0-9]+$ ]] && echo "$v" || echo "$2"
}

failures=0
fail() {
  echo "crash-safety: round $round: $*" >&2
  failures=$(( failures + 1 ))
}

level=0 passed=1 acknowledged=0 killed=0 finished_levels=0 damaged_notices=0
start=$SECONDS
for (( round = 1; round <= rounds; round++ )); do
  : >"$work/out.txt"
  : >"$work/err.txt"
  "$copters" --headless --autoplay 1000 --seed "$round" --data-dir "$data" >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  # Kill at a random moment: start-up, mid-level, or while a level's result is written.
  sleep "$(( RANDOM % max_ms / 1000 )).$(printf '%03d' $(( RANDOM % max_ms % 1000 )))"
  if kill -KILL "$pid" 2>/dev/null; then killed=$(( killed + 1 )); fi
  wait "$pid" 2>/dev/null || true
  pid=""

  # The start of this round opened the store that the round before left behind.
  if grep -qiE 'damaged|Store: ' "$work/err.txt"; then
    damaged_notices=$(( damaged_notices + 1 ))
    fail "the start gave a store notice: $(grep -iE 'damaged|Store: ' "$work/err.txt" | head -n 1)"
  fi
  if compgen -G "$data/save.db.damaged-*" >/dev/null; then
    fail "a damaged copy was set aside: $(ls "$data" | grep damaged | head -n 1)"
    rm -f "$data"/save.db.damaged-*
  fi
  [[ -f "$db" ]] || { (( round == 1 )) || fail "save.db is gone"; continue; }

  check="$(sqlite3 -readonly "$db" 'PRAGMA integrity_check;' 2>&1 || true)"
  [[ "$check" == "ok" ]] || fail "integrity_check says: $check"

  now_level="$(setting Level 0)" now_passed="$(setting LevelPassed 1)" money="$(setting Money 0)"
  (( now_level >= level )) || fail "\"Level\" went back from $level to $now_level"
  (( now_passed >= passed )) || fail "\"LevelPassed\" went back from $passed to $now_passed"
  (( money >= 0 )) || fail "\"Money\" is negative: $money"
  # The money the last finished level reported (its line is complete) must be stored.
  ack="$(grep -E '^level .*money -?[0-9]+' "$work/out.txt" | tail -n 1 | sed -E 's/.*money (-?[0-9]+).*/\1/' || true)"
  if [[ -n "$ack" ]]; then
    finished_levels=$(( finished_levels + $(grep -c '^level ' "$work/out.txt") ))
    acknowledged="$ack"
    (( money >= acknowledged )) || fail "\"Money\" is $money after a level reported $acknowledged"
  fi
  level="$now_level" passed="$now_passed"
done

# One clean start after the last kill: no notice, and it runs.
if ! "$copters" --headless --frames 30 --data-dir "$data" >"$work/out.txt" 2>"$work/err.txt"; then
  fail "the start after the last kill failed: $(tail -n 1 "$work/err.txt")"
elif grep -qiE 'damaged|Store: ' "$work/err.txt"; then
  fail "the start after the last kill gave a store notice"
fi

echo "crash-safety: $rounds rounds, $killed killed mid-run, $finished_levels levels reported finished," \
  "$failures failures, $damaged_notices damaged-file notices, in $(( SECONDS - start )) s;" \
  "last Level $level, LevelPassed $passed, Money $(setting Money 0)"
(( failures == 0 ))
