#!/bin/sh
# The balance measure: 200-level sessions from a fresh save, a few seeds, with
# the strong bot (skill 1), a middling one (0.5) and the random one (0), at
# most JOBS game processes at a time, then the tables of
# scripts/balance_table.py over all the seeds: per layout, per stretch of
# levels with what lost the runs, the tenth levels, the money and the wallet,
# and when the base's zones opened. A developer tool for tuning the content;
# the release build must be built.
#   scripts/balance.sh [LEVELS] [SEEDS] [JOBS] [OUT]
# LEVELS (200) levels per session, seeds 1 to SEEDS (3), JOBS (3) sessions at
# once; the CSV reports and the bot's lines are kept in OUT (a new temporary
# folder when not given). CONTENT plays another content folder; SKILLS lists
# the bot skills to play ("1 0.5 0").
set -eu
levels=${1:-200}
seeds=${2:-3}
jobs=${3:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${COPTERS:-$root/build/release/app/copters}
content=${CONTENT:-$root/content}
out=${4:-$(mktemp -d)}
mkdir -p "$out"
[ -x "$bin" ] || { echo "balance.sh: $bin is not built (cmake --build build/release)" >&2; exit 1; }

session() {
    seed=$1
    skill=$2
    dir=$(mktemp -d)
    "$bin" --headless --autoplay "$levels" --seed "$seed" --bot-skill "$skill" --content "$content" \
        --report "$out/skill${skill}_seed${seed}.csv" --data-dir "$dir" >"$out/skill${skill}_seed${seed}.txt" 2>&1 ||
        echo "balance.sh: the session of seed $seed at skill $skill ended with an error (see $out)" >&2
    rm -rf "$dir"
}

n=0
for skill in ${SKILLS:-1 0.5 0}; do
    seed=1
    while [ "$seed" -le "$seeds" ]; do
        session "$seed" "$skill" &
        n=$((n + 1))
        if [ $((n % jobs)) -eq 0 ]; then wait; fi
        seed=$((seed + 1))
    done
done
wait

python3 "$root/scripts/balance_table.py" "$out"
