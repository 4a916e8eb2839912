#!/bin/sh
# The balance measure: 200-level sessions from a fresh save, a few seeds, with
# the strong bot (skill 1) and the random one (skill 0), at most JOBS game
# processes at a time, then one table per layout over all the seeds, and the
# money each level brought by stretch of levels. A developer tool for tuning
# the content; the release build must be built.
#   scripts/balance.sh [LEVELS] [SEEDS] [JOBS] [OUT]
# LEVELS (200) levels per session, seeds 1 to SEEDS (3), JOBS (3) sessions at
# once; the CSV reports and the bot's lines are kept in OUT (a new temporary
# folder when not given). CONTENT plays another content folder.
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
for skill in 1 0; do
    seed=1
    while [ "$seed" -le "$seeds" ]; do
        session "$seed" "$skill" &
        n=$((n + 1))
        if [ $((n % jobs)) -eq 0 ]; then wait; fi
        seed=$((seed + 1))
    done
done
wait

python3 - "$out" <<'EOF'
import csv, glob, os, statistics, sys
out = sys.argv[1]
rows = {1: [], 0: []}
for skill in rows:
    for path in sorted(glob.glob(os.path.join(out, f'skill{skill}_seed*.csv'))):
        rows[skill] += list(csv.DictReader(open(path)))

def summary(rs):
    if not rs:
        return '      -       -        -'
    wins = sum(r['result'] == 'won' for r in rs)
    secs = statistics.median(float(r['seconds']) for r in rs)
    return f'{len(rs):7d} {100 * wins / len(rs):6.0f}% {secs:7.1f} s'

print(f'strong bot: {len(glob.glob(os.path.join(out, "skill1_seed*.csv")))} sessions, random bot: {len(glob.glob(os.path.join(out, "skill0_seed*.csv")))}; reports in {out}')
print()
print('layout |  strong: levels   won   median |  random: levels   won   median')
for layout in range(10):
    s = [r for r in rows[1] if int(r['layout']) == layout]
    w = [r for r in rows[0] if int(r['layout']) == layout]
    print(f'{layout:6d} | {summary(s)}        | {summary(w)}')
print(f'   all | {summary(rows[1])}        | {summary(rows[0])}')

print()
# What a level earned, before the copter upgrades bought with it.
def earned(r):
    return int(r['money_after']) - int(r['money_before']) + int(r.get('upgrades_cost') or 0)

print('money a level brought (median, strong bot, before upgrades bought), by stretch of levels:')
bands = [(1, 10), (11, 50), (51, 100), (101, 150), (151, 200)]
for lo, hi in bands:
    gains = [earned(r) for r in rows[1] if lo <= int(r['level']) <= hi]
    won = [earned(r) for r in rows[1] if lo <= int(r['level']) <= hi and r['result'] == 'won']
    if gains:
        print(f'  levels {lo:3d}-{hi:3d}: {statistics.median(gains):6.0f} per level played, '
              f'{statistics.median(won) if won else 0:6.0f} per level won ({len(gains)} played)')
EOF
