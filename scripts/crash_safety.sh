#!/usr/bin/env bash
# Crash safety of the real program: runs `copters --autoplay` on one data
# folder and kills it with SIGKILL at a random moment, round after round. After
# each kill it checks, with the sqlite3 client, that the store passes
# PRAGMA integrity_check, that the level counters never went backward, that
# the money of the last level the program reported finished is still stored,
# and that the next start gives no notice of a damaged file.
# Usage: scripts/crash_safety.sh [ROUNDS (default 300)] [MAX_MS before a kill (default 1500)]
#        scripts/crash_safety.sh --self-test   (the checks catch doctored stores)
# COPTERS=path picks the program (default: the release build, else the asan one).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
self_test=0
if [[ "${1:-}" == "--self-test" ]]; then self_test=1; shift; fi
rounds="${1:-300}"
max_ms="${2:-1500}"
copters="${COPTERS:-}"
if [[ -z "$copters" ]]; then
  copters="$root/build/release/app/copters"
  [[ -x "$copters" ]] || copters="$root/build/asan/app/copters"
fi
(( self_test )) || [[ -x "$copters" ]] || { echo "crash-safety: no program at $copters" >&2; exit 2; }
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

setting() {  # the integer settings key $2 holds in store $1, or the default $3
  local v
  v="$(sqlite3 -readonly "$1" "SELECT value FROM settings WHERE key='$2';" 2>/dev/null || true)"
  [[ "$v" =~ ^-?[0-9]+$ ]] && echo "$v" || echo "$3"
}

# Checks the store at $1 against the counters seen before and the money the
# last complete level line in $2 (the program's output) acknowledged.
check_store() {
  local out="$2" check now_level now_passed money ack db="$work/check/save.db"
  # A kill mid-write leaves a hot journal, which the next opener rolls back;
  # the checks open a copy as the game would, so the real files stay as left.
  rm -rf "$work/check"
  mkdir -p "$work/check"
  cp "$1" "$db"
  for side in -journal -wal -shm; do [[ -f "$1$side" ]] && cp "$1$side" "$db$side"; done
  check="$(sqlite3 "$db" 'PRAGMA integrity_check;' 2>&1 || true)"
  [[ "$check" == "ok" ]] || fail "integrity_check says: $(echo "$check" | head -n 1)"
  now_level="$(setting "$db" Level 0)" now_passed="$(setting "$db" LevelPassed 1)" money="$(setting "$db" Money 0)"
  # The layout moves only with a won level; past the tenth the next one is
  # drawn at random, so only until then must the layout keep rising.
  if (( now_passed == passed )); then
    (( now_level == level )) || fail "\"Level\" changed from $level to $now_level with no level won"
  elif (( now_passed < 10 )); then
    (( now_level >= level )) || fail "\"Level\" went back from $level to $now_level"
  fi
  (( now_passed >= passed )) || fail "\"LevelPassed\" went back from $passed to $now_passed"
  (( money >= 0 )) || fail "\"Money\" is negative: $money"
  # The money the last finished level reported (its line is complete) must be
  # stored, less what the bot announced it taps to buy since (the announcement
  # comes before the click, so a kill just after a purchase is no loss).
  ack="$(awk -v ack="$acknowledged" '
    /^level .*money -?[0-9]+/ { s = $0; sub(/.*money /, "", s); sub(/[^-0-9].*/, "", s); ack = s + 0 }
    /^bot: taps to buy .* for [0-9]+$/ { ack -= $NF }
    END { print ack }' "$out")"
  finished_levels=$(( finished_levels + $(grep -c '^level ' "$out" || true) ))
  acknowledged="$ack"
  (( money >= acknowledged )) || fail "\"Money\" is $money after a level and the purchases since left $acknowledged"
  (( acknowledged >= 0 )) || acknowledged=0
  level="$now_level" passed="$now_passed"
}

failures=0
fail() {
  echo "crash-safety: round $round: $*" >&2
  failures=$(( failures + 1 ))
}

level=0 passed=1 acknowledged=0 killed=0 finished_levels=0 damaged_notices=0 seen_db=0
if (( self_test )); then
  # Each doctored store must be caught, and a sound one must pass.
  round="self-test" missed=0
  make_store() {
    rm -f "$work/t.db"
    sqlite3 "$work/t.db" "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value);
      CREATE TABLE save(key TEXT PRIMARY KEY NOT NULL, value); $1"
  }
  expect() {  # $1: caught or passes, $2: what
    local before=$failures
    level=3 passed="${seen_passed:-5}" acknowledged=0
    check_store "$work/t.db" "$work/t.out" 2>/dev/null
    if [[ "$1" == caught ]] && (( failures == before )); then echo "crash-safety: self-test: $2 was not caught" >&2; missed=1; fi
    if [[ "$1" == passes ]] && (( failures != before )); then echo "crash-safety: self-test: $2 did not pass" >&2; missed=1; fi
    failures=$before
  }
  sound="INSERT INTO settings VALUES('Level', 3), ('LevelPassed', 5), ('Money', 250);"
  echo "level 4 (layout 3): won; 3 copters; money 250 (+50); 40.0 s" >"$work/t.out"
  make_store "$sound"; expect passes "a sound store"
  make_store "INSERT INTO settings VALUES('Level', 2), ('LevelPassed', 5), ('Money', 250);"; expect caught "Level going back"
  make_store "INSERT INTO settings VALUES('Level', 3), ('LevelPassed', 4), ('Money', 250);"; expect caught "LevelPassed going back"
  seen_passed=12
  make_store "INSERT INTO settings VALUES('Level', 2), ('LevelPassed', 13), ('Money', 250);"; expect passes "a layout drawn at random past the tenth level"
  make_store "INSERT INTO settings VALUES('Level', 2), ('LevelPassed', 12), ('Money', 250);"; expect caught "the layout changing with no level won"
  seen_passed=5
  make_store "INSERT INTO settings VALUES('Level', 3), ('LevelPassed', 5), ('Money', 200);"; expect caught "acknowledged money lost"
  echo "bot: taps to buy damage step 2 for 50" >>"$work/t.out"
  make_store "INSERT INTO settings VALUES('Level', 3), ('LevelPassed', 5), ('Money', 200);"; expect passes "money spent on an announced purchase"
  make_store "INSERT INTO settings VALUES('Level', 3), ('LevelPassed', 5), ('Money', 199);"; expect caught "more than the announced purchase lost"
  : >"$work/t.out"
  make_store "INSERT INTO settings VALUES('Level', 3), ('LevelPassed', 5), ('Money', -1);"; expect caught "negative money"
  # A torn page: the table's b-tree overwritten in the middle of the file.
  make_store "$sound WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
    INSERT INTO save SELECT 'key' || i, hex(randomblob(40)) FROM n;"
  dd if=/dev/urandom of="$work/t.db" bs=4096 seek=3 count=2 conv=notrunc status=none
  expect caught "a damaged file"
  (( missed == 0 )) && echo "crash-safety: self-test: every doctored store was caught, the sound one passed"
  exit "$missed"
fi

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
  # A loaded machine can kill the first rounds before the store was ever made;
  # only a store that existed and vanished is a loss.
  [[ -f "$db" ]] || { (( seen_db == 0 )) || fail "save.db is gone"; continue; }
  seen_db=1

  check_store "$db" "$work/out.txt"
done

# One clean start after the last kill: no notice, and it runs.
if ! "$copters" --headless --frames 30 --data-dir "$data" >"$work/out.txt" 2>"$work/err.txt"; then
  fail "the start after the last kill failed: $(tail -n 1 "$work/err.txt")"
elif grep -qiE 'damaged|Store: ' "$work/err.txt"; then
  fail "the start after the last kill gave a store notice"
fi

echo "crash-safety: $rounds rounds, $killed killed mid-run, $finished_levels levels reported finished," \
  "$failures failures, $damaged_notices damaged-file notices, in $(( SECONDS - start )) s;" \
  "last Level $level, LevelPassed $passed, Money $(setting "$db" Money 0)"
(( failures == 0 ))
