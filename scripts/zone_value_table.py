#!/usr/bin/env python3
"""The zone value tables from the reports of scripts/zone_value.sh: what one
level of the win-bonus and kill-bonus zones returns over a session's plays,
from each start level, and, for each zone level the shop sells, what one unit
of load paid into it returns. Given the reports of scripts/balance.sh, the
table also says at which level the bot bought each zone level, and values the
level by the return measured from there, read between the start levels.
  scripts/zone_value_table.py OUT CONTENT [BALANCE_OUT]"""
import csv
import glob
import json
import os
import re
import statistics
import sys
from collections import defaultdict

ZONES = {'winbonus': 'WinBonus', 'killbonus': 'EnemyKillBonus'}


def money(rows):
    return sum(int(r['money_after']) - int(r['money_before']) + int(r.get('upgrades_cost') or 0) for r in rows)


def returns(out):
    """{zone: {start level: mean extra money a session's plays brought per level held}}"""
    sessions = defaultdict(dict)
    plays = defaultdict(list)
    for path in glob.glob(os.path.join(out, '*_from*_seed*.csv')):
        m = re.match(r'([a-z]+)(\d*)_from(\d+)_seed(\d+)\.csv', os.path.basename(path))
        rows = list(csv.DictReader(open(path)))
        sessions[(int(m.group(3)), int(m.group(4)))][m.group(1)] = (money(rows), int(m.group(2) or 0))
        plays[int(m.group(3))].append(len(rows))
    got = defaultdict(dict)
    for zone in ZONES:
        for start in sorted({s for s, _ in sessions}):
            # Over the levels held: the sessions' own drift is shared out among them.
            diffs = [(v[zone][0] - v['base'][0]) / v[zone][1]
                     for (s, _), v in sessions.items() if s == start and zone in v and 'base' in v]
            if diffs:
                got[zone][start] = statistics.mean(diffs)
    return got, {s: statistics.mean(p) for s, p in plays.items()}


def between(by_start, level):
    """The return at a level, linear between the start levels measured, flat past the ends."""
    starts = sorted(by_start)
    if level <= starts[0]:
        return by_start[starts[0]]
    for lo, hi in zip(starts, starts[1:]):
        if level <= hi:
            return by_start[lo] + (by_start[hi] - by_start[lo]) * (level - lo) / (hi - lo)
    return by_start[starts[-1]]


def bought_at(balance):
    """{record name: {zone level: [levels it was bought at]}} from balance.sh's strong-bot reports."""
    at = defaultdict(lambda: defaultdict(list))
    for path in glob.glob(os.path.join(balance, 'skill1_seed*.csv')):
        held = defaultdict(int)
        for r in csv.DictReader(open(path)):
            for name in ZONES.values():
                m = re.search(name + r' (?:opened, )?\+(\d+) levels?', r.get('upgrades') or '')
                for _ in range(int(m.group(1)) if m else 0):
                    held[name] += 1
                    at[name][held[name]].append(int(r['level']))
    return at


def main(out, content, balance=None):
    got, plays = returns(out)
    print(f'reports in {out}; a session plays {statistics.mean(plays.values()):.0f} levels')
    print('\nwhat one zone level returns over a session, by start level:')
    starts = sorted({s for z in got.values() for s in z})
    print('zone      | ' + ' | '.join(f'from {s:>3}' for s in starts))
    for zone in ZONES:
        print(f'{zone:9} | ' + ' | '.join(f'{got[zone].get(s, 0):8.0f}' for s in starts))

    at = bought_at(balance) if balance else {}
    print('\nper zone level: its price in load, where the strong bot bought it (median level), and what a unit of load returns:')
    print('zone      level  price  bought at  return  per unit')
    values = []
    for zone, name in ZONES.items():
        level = json.load(open(os.path.join(content, 'records', name + '.json')))['upgradeLevels'][0]
        most = max(at.get(name, {}).keys(), default=10)
        for k in range(1, most + 1):
            price = level['UpgradeCost'] + (k - 1) * level['IncrementUpgradeCost']
            where = at.get(name, {}).get(k)
            when = statistics.median(where) if where else None
            # A level bought at level n pays from n + 1: the return from there, read
            # between the two nearest start levels.
            ret = between(got[zone], when + 1 if when else starts[0])
            values.append(ret / price)
            print(f'{zone:9} {k:5d} {price:6d}  {f"{when:9.0f}" if when else "        -"}  {ret:6.0f}  {ret / price:8.2f}')
    if values:
        lo, hi = min(values), max(values)
        print(f'\nthe dearest level per unit against the cheapest: {hi / lo if lo > 0 else float("inf"):.2f} times')


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(*sys.argv[1:4])
