#!/usr/bin/env python3
"""The per-step table from the reports of scripts/upgrade_steps.sh in a folder
(damageN_fromL_seedS.csv, firerateN_...): for each step of each upgrade, the
plays, the share won, kills and money per level played, and the change from the
step before. A step meets the shop's target when kills or the win rate rise by
at least 3% over the step before and the money per level does not fall.
  scripts/upgrade_steps_table.py OUT [FROM_LEVEL ...]"""
import csv
import glob
import os
import re
import sys
from collections import defaultdict


def load(out, only_from):
    steps = defaultdict(list)
    for path in glob.glob(os.path.join(out, '*_from*_seed*.csv')):
        m = re.match(r'([a-z]+)(\d+)_from(\d+)_seed\d+\.csv', os.path.basename(path))
        if not m or (only_from and int(m.group(3)) not in only_from):
            continue
        steps[(m.group(1), int(m.group(2)))].extend(csv.DictReader(open(path)))
    return steps


def measure(rows):
    n = len(rows)
    won = sum(r['result'] == 'won' for r in rows)
    kills = sum(int(r['kills']) for r in rows)
    money = sum(int(r['money_after']) - int(r['money_before']) + int(r.get('upgrades_cost') or 0) for r in rows)
    return n, won / n, kills / n, money / n


def rise(new, old):
    return (new / old - 1) * 100 if old else float('inf') if new else 0.0


def main(out, only_from):
    steps = load(out, only_from)
    print(f'reports in {out}' + (f', sessions from levels {sorted(only_from)}' if only_from else ''))
    print('upgrade  step | plays   won  kills  money |   won  kills  money (% over the step before) | target')
    for upgrade in ('damage', 'firerate'):
        before = None
        for step in sorted(s for u, s in steps if u == upgrade):
            n, won, kills, money = measure(steps[(upgrade, step)])
            line = f'{upgrade:>8} {step:4d} | {n:5d} {100 * won:4.0f}% {kills:6.1f} {money:6.0f} |'
            if before:
                dw, dk, dm = rise(won, before[1]), rise(kills, before[2]), rise(money, before[3])
                ok = (dw >= 3 or dk >= 3) and dm >= 0
                line += f' {dw:+5.1f} {dk:+6.1f} {dm:+6.1f}                              | {"met" if ok else "MISSED"}'
            print(line)
            before = (n, won, kills, money)


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1], {int(a) for a in sys.argv[2:]})
