#!/bin/sh
# What one unit of load paid into a base zone returns, measured from play.
# From a few start levels and seeds the bot plays PLAYS levels three times over
# with the same seed: with the win-bonus and kill-bonus zones held at level 0,
# with the win bonus LEVELS (10) levels up, and with the kill bonus LEVELS
# levels up (the copter steps held too, and the base skipped). The sessions
# start alike, but the money's flights draw on the game's random source, so
# their play drifts apart: the many levels make what the zone pays stand out
# of that drift. What one level returns is the money of its session less the
# base session's, over LEVELS; scripts/zone_value_table.py
# divides it by what each zone level costs and, given the reports of
# scripts/balance.sh, says where the bot bought each level.
#   scripts/zone_value.sh [PLAYS] [SEEDS] [JOBS] [OUT] [BALANCE_OUT]
# PLAYS (20) levels played per session, restarts included; seeds 1 to SEEDS
# (6); JOBS (6) sessions at once; reports kept in OUT (a new temporary folder
# when not given); BALANCE_OUT, a folder of scripts/balance.sh, adds the levels
# each zone level was bought at. Settings:
#   SKILL (1)   the bot's skill
#   LEVELS (10) the zone levels held above 0
#   FROM ("11:4:5 31:4:7 61:4:9 101:4:11 151:4:13")  start level:damage step:fire-rate step held there
#   CONTENT     another content folder
set -eu
plays=${1:-20}
seeds=${2:-6}
jobs=${3:-6}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${COPTERS:-$root/build/release/app/copters}
content=${CONTENT:-$root/content}
out=${4:-$(mktemp -d)}
balance=${5:-}
skill=${SKILL:-1}
levels_up=${LEVELS:-10}
starts=${FROM:-11:4:5 31:4:7 61:4:9 101:4:11 151:4:13}
mkdir -p "$out"
[ -x "$bin" ] || { echo "zone_value.sh: $bin is not built (cmake --build build/release)" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "zone_value.sh: needs sqlite3 to set up the start level" >&2; exit 1; }

. "$root/scripts/held_steps_sessions.sh"
# run NAME, the held zone levels, the start level, the copter steps, the seed.
run() { run_held zone_value.sh "$1" "$4,$2" "$3" "$5"; }
for start in $starts; do
    from=${start%%:*}
    rest=${start#*:}
    steps="damage=${rest%%:*},firerate=${rest#*:}"
    seed=1
    while [ "$seed" -le "$seeds" ]; do
        run base "winbonus=0,killbonus=0" "$from" "$steps" "$seed"
        run "winbonus$levels_up" "winbonus=$levels_up,killbonus=0" "$from" "$steps" "$seed"
        run "killbonus$levels_up" "winbonus=0,killbonus=$levels_up" "$from" "$steps" "$seed"
        seed=$((seed + 1))
    done
done
wait

python3 "$root/scripts/zone_value_table.py" "$out" "$content" $balance
