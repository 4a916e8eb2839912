#!/bin/sh
# Plays one level with the headless bot on K seeds and prints the win rate and
# the median level time. A developer tool for tuning the content.
#   scripts/win_rate.sh [LAYOUT] [K] [FIRST_SEED] [JOBS]
# LAYOUT (0-9, default 0) is set up by writing "Level" and "LevelPassed" into a
# fresh save before the run; the release build must be built. PASSED sets the
# played level number instead of LAYOUT + 1 (it picks the enemy template and the
# tenth-level rule); CONTENT plays another content folder; SKILL (0-1, default
# 1) is the bot's skill; MONEY puts that much in the wallet, for the bot to buy
# copter upgrades with.
set -eu
layout=${1:-0}
k=${2:-30}
first=${3:-1}
jobs=${4:-4}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${COPTERS:-$root/build/release/app/copters}
passed=${PASSED:-$((layout + 1))}
content=${CONTENT:-$root/content}
skill=${SKILL:-1}
money=${MONEY:-0}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() {
    seed=$1
    dir=$out/$seed
    mkdir -p "$dir"
    if [ "$layout" -ne 0 ] || [ "$passed" -ne 1 ] || [ "$money" -ne 0 ]; then
        sqlite3 "$dir/save.db" "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value);
            CREATE TABLE save(key TEXT PRIMARY KEY NOT NULL, value);
            INSERT INTO settings VALUES('Level', $layout), ('LevelPassed', $passed), ('Money', $money);"
    fi
    "$bin" --headless --autoplay 1 --seed "$seed" --data-dir "$dir" --content "$content" --bot-skill "$skill" 2>/dev/null | grep '^level ' >"$out/$seed.line" || true
}

i=0
while [ $i -lt "$k" ]; do
    seed=$((first + i))
    run "$seed" &
    i=$((i + 1))
    if [ $((i % jobs)) -eq 0 ]; then wait; fi
done
wait

cat "$out"/*.line | sort -t' ' -k2,2n >"$out/all"
[ -n "${VERBOSE:-}" ] && cat "$out/all"
wins=$(grep -c ': won' "$out/all" || true)
played=$(wc -l <"$out/all")
median=$(sed -n 's/.*; \([0-9.]*\) s;.*/\1/p' "$out/all" | sort -n | awk '{a[NR]=$1} END {if (NR) print (NR % 2 ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2)}')
echo "layout $layout: won $wins of $played ($((played ? wins * 100 / played : 0))%), median time ${median:-?} s"
grep -o 'lost: [^;]*' "$out/all" | sort | uniq -c || true
