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

. "$root/scripts/held_steps_sessions.sh"
# run NAME, the held steps, the start level, the seed.
run() { run_held upgrade_steps.sh "$1" "$2,$zones" "$3" "$4"; }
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
