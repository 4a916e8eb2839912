#!/bin/sh
# What each copter upgrade step is worth, measured from play: for every step
# of one upgrade the bot plays short sessions with both upgrades held
# (--upgrade-steps) from a few start levels and seeds, then
# scripts/upgrade_steps_table.py prints win rate, kills and money per level for
# each step beside the step before. The base's zones are held too (the bot then
# skips the base), so that a step's money is what its play brought. A
# developer tool for tuning the shop; the release build must be built.
#   scripts/upgrade_steps.sh [PLAYS] [SEEDS] [JOBS] [OUT]
# PLAYS (10) levels played per session, restarts included; SEEDS (6) seeds
# from FIRST_SEED (1); JOBS (6) sessions at once; the reports are kept in OUT (a new temporary
# folder when not given). Settings:
#   SKILL (0.9)          the bot's skill
#   FROM ("2 11 31 61")  the levels the sessions start at
#   DAMAGE ("1 2 3 4 5") the damage steps swept, fire rate held at FIRERATE_AT (1)
#   FIRERATE ("1 2 ... 27") the fire-rate steps swept, damage held at DAMAGE_AT (4)
#   WINBONUS_AT, KILLBONUS_AT (0, 0) the zone levels held
#   CONTENT              another content folder
set -eu
plays=${1:-10}
seeds=${2:-6}
jobs=${3:-6}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${COPTERS:-$root/build/release/app/copters}
content=${CONTENT:-$root/content}
out=${4:-$(mktemp -d)}
skill=${SKILL:-0.9}
from_levels=${FROM:-2 11 31 61}
damage_steps=${DAMAGE:-1 2 3 4 5}
firerate_steps=${FIRERATE:-$(seq -s ' ' 1 27)}
damage_at=${DAMAGE_AT:-4}
firerate_at=${FIRERATE_AT:-1}
zones="winbonus=${WINBONUS_AT:-0},killbonus=${KILLBONUS_AT:-0}"
mkdir -p "$out"
[ -x "$bin" ] || { echo "upgrade_steps.sh: $bin is not built (cmake --build build/release)" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "upgrade_steps.sh: needs sqlite3 to set up the start level" >&2; exit 1; }

# One session: NAME, the held steps, the start level, the seed.
session() {
    name=$1 steps=$2 from=$3 seed=$4
    dir=$(mktemp -d)
    if [ "$from" -gt 1 ]; then
        # Levels past the tenth draw their layout; a start level gets one of layouts 1 to 9 by its seed.
        layout=$(( from <= 10 ? from - 1 : 1 + (seed + from) % 9 ))
        sqlite3 "$dir/save.db" "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value);
            CREATE TABLE save(key TEXT PRIMARY KEY NOT NULL, value);
            INSERT INTO settings VALUES('Level', $layout), ('LevelPassed', $from);"
    fi
    "$bin" --headless --autoplay "$plays" --seed "$seed" --bot-skill "$skill" --content "$content" \
        --upgrade-steps "$steps,$zones" --data-dir "$dir" \
        --report "$out/${name}_from${from}_seed${seed}.csv" >"$out/${name}_from${from}_seed${seed}.txt" 2>&1 ||
        echo "upgrade_steps.sh: the session $name from level $from, seed $seed ended with an error (see $out)" >&2
    rm -rf "$dir"
}

n=0
run() {
    session "$@" &
    n=$((n + 1))
    if [ $((n % jobs)) -eq 0 ]; then wait; fi
}
first=${FIRST_SEED:-1}
for from in $from_levels; do
    seed=$first
    while [ "$seed" -lt $((first + seeds)) ]; do
        for s in $damage_steps; do run "damage$s" "damage=$s,firerate=$firerate_at" "$from" "$seed"; done
        for s in $firerate_steps; do run "firerate$s" "damage=$damage_at,firerate=$s" "$from" "$seed"; done
        seed=$((seed + 1))
    done
done
wait

python3 "$root/scripts/upgrade_steps_table.py" "$out"
