#!/usr/bin/env python3
"""The balance tables from the bot's CSV reports in a folder (skillK_seedS.csv),
as scripts/balance.sh prints them: per layout, per stretch of levels, the tenth
levels, what lost the runs, what the wallet held and when the base's zones opened.
  scripts/balance_table.py OUT"""
import csv
import glob
import os
import re
import statistics
import sys

BANDS = [(1, 10), (11, 50), (51, 100), (101, 150), (151, 200)]
ZONES = ['WinBonus', 'EnemyKillBonus', 'OfflineBonus', 'FreemoneyZone_1', 'FreemoneyZone_2']


def load(out):
    sessions = {}
    for path in sorted(glob.glob(os.path.join(out, 'skill*_seed*.csv'))):
        m = re.match(r'skill(.+)_seed(\d+)\.csv', os.path.basename(path))
        rows = list(csv.DictReader(open(path)))
        sessions.setdefault(float(m.group(1)), []).append(rows)
    return sessions


def earned(r):
    """What a level brought, before the copter upgrades bought with it."""
    return int(r['money_after']) - int(r['money_before']) + int(r.get('upgrades_cost') or 0)


def first_tries(rows):
    """The first play of each level number: a lost level is played again until won."""
    seen, out = set(), []
    for r in rows:
        if r['level'] not in seen:
            seen.add(r['level'])
            out.append(r)
    return out


def pct(part, whole):
    return f'{100 * part / whole:5.0f}%' if whole else '     -'


def med(values, fmt='{:7.0f}'):
    return fmt.format(statistics.median(values)) if values else '      -'


def summary(rs):
    if not rs:
        return '      -       -        -'
    wins = sum(r['result'] == 'won' for r in rs)
    secs = statistics.median(float(r['seconds']) for r in rs)
    return f'{len(rs):7d} {100 * wins / len(rs):6.0f}% {secs:7.1f} s'


def main(out):
    sessions = load(out)
    skills = sorted(sessions, reverse=True)
    rows = {k: [r for s in sessions[k] for r in s] for k in skills}
    print('sessions: ' + ', '.join(f'{len(sessions[k])} at skill {k:g}' for k in skills) + f'; reports in {out}')

    print('\nplays per layout, won, median s (restarts included):')
    print('layout | ' + ' | '.join(f'skill {k:<4g}  plays   won   median' for k in skills))
    for layout in list(range(10)) + ['all']:
        line = f'{layout:>6} |'
        for k in skills:
            rs = rows[k] if layout == 'all' else [r for r in rows[k] if int(r['layout']) == layout]
            line += f' {summary(rs)}      |'
        print(line)

    print('\nfirst-try wins by stretch of levels, and what lost the lost plays (obstacle / rider / boss):')
    for k in skills:
        firsts = [r for s in sessions[k] for r in first_tries(s)]
        for lo, hi in BANDS:
            f = [r for r in firsts if lo <= int(r['level']) <= hi]
            lost = [r for r in rows[k] if lo <= int(r['level']) <= hi and r['result'] == 'lost']
            if not f:
                continue
            causes = {c: sum(r.get('lost_to') == c for r in lost) for c in ('obstacle', 'rider', 'boss')}
            print(f'  skill {k:<4g} levels {lo:3d}-{hi:3d}: {len(f):4d} levels {pct(sum(r["result"] == "won" for r in f), len(f))} '
                  f'first try; {len(lost):3d} lost plays: ' +
                  ' / '.join(f'{pct(causes[c], len(lost))}' for c in causes))

    strong = skills[0]
    print(f'\nskill {strong:g}, levels 11 to 150 by layout: first-try wins, median s, median pay of a won level:')
    firsts = [r for s in sessions[strong] for r in first_tries(s) if 11 <= int(r['level']) <= 150]
    won = [r for r in rows[strong] if 11 <= int(r['level']) <= 150 and r['result'] == 'won']
    for layout in range(1, 10):
        f = [r for r in firsts if int(r['layout']) == layout and int(r['level']) % 10]
        w = [earned(r) for r in won if int(r['layout']) == layout and int(r['level']) % 10]
        secs = [float(r['seconds']) for r in f]
        print(f'  layout {layout}: {len(f):4d} levels {pct(sum(r["result"] == "won" for r in f), len(f))} '
              f'{med(secs, "{:6.1f}")} s {med(w)} a win')
    f = [r for r in firsts if int(r['level']) % 10 == 0]
    w = [earned(r) for r in won if int(r['level']) % 10 == 0]
    print(f'  tenth levels: {len(f):4d} levels {pct(sum(r["result"] == "won" for r in f), len(f))} '
          f'{med([float(r["seconds"]) for r in f], "{:6.1f}")} s {med(w)} a win')

    print(f'\nskill {strong:g}, money by stretch of levels (median): brought per level played, per level won, '
          'and the wallet left after the pre-run shopping in levels of income:')
    for lo, hi in BANDS:
        rs = [r for r in rows[strong] if lo <= int(r['level']) <= hi]
        if not rs:
            continue
        gains = [earned(r) for r in rs]
        wins = [earned(r) for r in rs if r['result'] == 'won']
        income = statistics.median(gains) or 1
        left = [(int(r['money_before']) - int(r.get('upgrades_cost') or 0)) / income for r in rs]
        print(f'  levels {lo:3d}-{hi:3d}: {statistics.median(gains):6.0f} per level played, '
              f'{med(wins, "{:6.0f}")} per level won, wallet {med(left, "{:5.1f}")} levels ({len(rs)} played)')

    print(f'\nskill {strong:g}, the level each zone opened, by session (- never):')
    for i, s in enumerate(sessions[strong]):
        opened = {}
        for r in s:
            for z in ZONES:
                if z + ' opened' in (r.get('upgrades') or '') and z not in opened:
                    opened[z] = r['level']
        print(f'  session {i + 1}: ' + ', '.join(f'{z} {opened.get(z, "-")}' for z in ZONES))


if __name__ == '__main__':
    main(sys.argv[1])
