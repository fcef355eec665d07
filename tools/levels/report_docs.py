"""Writes the tables of docs/levels.md and the difficulty curve from the tuner's games.

Run by tune.py at its end; `python3 tools/levels/report_docs.py` writes them again
from build/levels-results.json (the last tuning run's games).
"""
import json
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import build  # noqa: E402
import designs  # noqa: E402
import encode  # noqa: E402

ROOT = build.ROOT
DOC = os.path.join(ROOT, 'docs', 'levels.md')
BEGIN, END = '<!-- tables: written by tools/levels/tune.py -->', '<!-- end of the tables -->'
PLAN_BEGIN, PLAN_END = '<!-- plan: written from tools/levels/designs.py -->', '<!-- end of the plan -->'

TYPES = ['', 'plain candy', 'marked candy', 'key', 'time bomb', 'balloon', 'padlock', 'lawnmower',
         'small bomb', 'horizontal striped candy', 'vertical striped candy', 'bomb', 'rainbow',
         'firework', 'book', 'paper box', 'bear box', 'cup', 'stone', 'sculpture', 'drop',
         'mirror', 'lamp', 'extra moves', 'bubble', 'purple box', 'candle', 'cuckoo clock',
         'harp', 'telephone', 'button', 'mousebox', 'train', 'wagon', 'station', 'ticket',
         'carpet roll', 'alternator', 'music note', 'mouse', 'mark', 'table', 'door',
         'umbrella', 'ground (envelope)', 'carpet', 'tile', 'ice cookie', 'ice block',
         'pretzel tie', 'chain', 'curtain', 'block area']
# layout element id -> element type
ID_TYPE = {0: 1, 1: 1, 2: 3, 3: 4, 4: 5, 5: 6, 6: 13, 7: 8, 8: 9, 9: 10, 10: 11, 11: 12, 12: 36,
           13: 14, 14: 15, 15: 16, 16: 17, 17: 18, 18: 19, 19: 20, 20: 21, 21: 22, 22: 23,
           23: 24, 24: 25, 25: 26, 26: 27, 27: 7, 28: 28, 29: 29, 30: 30, 31: 31, 33: 41,
           34: 42, 35: 43, 36: 2, 37: 35, 38: 37}
# (shift, mask, element type) of the layout code's overlays and areas: ice block,
# pretzel tie, chain, curtain, block area
LAYOUT_BITS = [(16, 3, 48), (18, 3, 49), (20, 1, 50), (21, 3, 51), (23, 1, 52)]
# goal id -> the element types the game brings in for it
GOAL_FEEDS = {8: [13], 10: [5], 13: [2, 40], 15: [17], 16: [38], 19: [39], 20: [20], 24: [35],
              26: [3], 29: [36, 45], 32: [37]}
GOAL_NAMES = {v: k for k, v in encode.GOALS.items()}


def level_types(level):
    """The element types a level file puts on its boards or brings in, and how."""
    found = {}

    def add(t, how):
        found.setdefault(t, how)
    for b in level['boards']:
        for r in range(9):
            for c in range(12):
                m, lay = b['map'][r][c] & 0xFFFFFFFF, b['layout'][r][c] & 0xFFFFFFFF
                if not m & 1:
                    continue
                i = lay & 255
                if i == 32:
                    add({1: 32, 2: 34}.get(lay >> 24, 33), 'placed')
                elif i != 255:
                    add(ID_TYPE.get(i, 1), 'placed')
                floor = (lay >> 12) & 15
                if floor:
                    add({1: 45, 2: 46, 3: 46, 4: 46, 5: 47, 6: 47}[floor], 'placed')
                for shift, mask, ty in LAYOUT_BITS:
                    if (lay >> shift) & mask:
                        add(ty, 'placed')
                if (m >> 24) & 15:
                    add(44, 'placed')
    colours = level['colors']
    if 8 in colours[0::2]:
        add(13, 'refill')
    for t in level['targets'][:3]:
        for ty in GOAL_FEEDS.get(t['target'], []):
            add(ty, 'refill' if ty not in (38, 39, 40, 45) else 'in play')
    if any(b['layout'][r][c] & 255 == 31 and (b['layout'][r][c] >> 24) > 10
           for b in level['boards'] for r in range(9) for c in range(12)):
        add(39, 'placed')
    for ty in (8, 9, 10, 11, 12):
        add(ty, 'matches')
    add(1, 'placed')
    return found


def wilson(k, n, z=1.96):
    p = k / n
    d = 1 + z * z / n
    c = (p + z * z / (2 * n)) / d
    h = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return c - h, c + h


def curve_svg(rows, policy):
    w, h, left, top, bottom = 1400, 470, 60, 30, 60
    n = len(rows)
    sx = (w - left - 20) / n
    sy = h - top - bottom

    def y(v):
        return top + (1 - v) * sy
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" '
           'font-size="12"><rect width="100%%" height="100%%" fill="white"/>' % (w, h)]
    for v in (0, 0.25, 0.5, 0.75, 1):
        out.append('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="#ddd"/>' % (left, w - 20, y(v), y(v)))
        out.append('<text x="%d" y="%.1f" text-anchor="end">%.2f</text>' % (left - 6, y(v) + 4, v))
    for ch in range(7):
        x = left + ch * 15 * sx
        out.append('<line x1="%.1f" x2="%.1f" y1="%d" y2="%d" stroke="#999" stroke-dasharray="4 3"/>'
                   % (x, x, top, h - bottom))
        out.append('<text x="%.1f" y="%d">%s</text>' % (x + 4, top - 10, designs.CHAPTERS[ch]))
    pts = []
    for i, r in enumerate(rows):
        x = left + (i + 0.5) * sx
        if r['band']:
            lo, hi = r['band']
            out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#cde4ff"/>'
                       % (x - sx / 2 + 1, y(hi), sx - 2, y(lo) - y(hi)))
        lo, hi = r['interval']
        out.append('<line x1="%.1f" x2="%.1f" y1="%.1f" y2="%.1f" stroke="#555"/>' % (x, x, y(hi), y(lo)))
        pts.append('%.1f,%.1f' % (x, y(r['rate'])))
        if r['number'] % 5 == 0 or r['number'] == 1:
            out.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>' % (x, h - bottom + 16, r['number']))
    out.append('<polyline points="%s" fill="none" stroke="#d33" stroke-width="1.5"/>' % ' '.join(pts))
    for p in pts:
        out.append('<circle cx="%s" cy="%s" r="2.5" fill="#d33"/>' % tuple(p.split(',')))
    out.append('<text x="%d" y="%d" text-anchor="end">level</text>' % (w - 20, h - bottom + 34))
    out.append('<text x="%d" y="%d">pass rate of the %s bot (red, with its 95 %% interval); '
               'each designed level\'s target band (blue)</text>' % (left, h - 8, policy))
    out.append('</svg>')
    return '\n'.join(out)


def plan_tables():
    by_number = {d['number']: d for d in designs.LEVELS}
    lines = []
    for ch, name in enumerate(designs.CHAPTERS):
        lines.append('\n### Chapter %d: %s (levels %d-%d)\n' % (ch + 1, name, ch * 15 + 1, ch * 15 + 15))
        lines.append('| # | Name | Brings in | Tag | Band |')
        lines.append('|---|---|---|---|---|')
        for n in range(ch * 15 + 1, ch * 15 + 16):
            d = by_number[n]
            lines.append('| %d | %s | %s%s | %s | %s |' % (
                n, d['name'], d['teaches'], ' (tutorial)' if d['tutorial'] or d['steps'] else '', d['tag'],
                '%.2f-%.2f' % d['band'] if d['band'] else '(tuned by hand)'))
    return lines


def replace_between(text, begin, end, lines):
    a, b = text.index(begin) + len(begin), text.index(end)
    return text[:a] + '\n' + '\n'.join(lines) + '\n' + text[b:]


def write():
    with open(os.path.join(ROOT, 'build', 'levels-results.json')) as f:
        res = json.load(f)
    games = {int(k): v for k, v in res['games'].items()}
    runs, policy = res['runs'], res['policy']
    by_number = {d['number']: d for d in designs.LEVELS}
    levels = {}
    for n in games:
        with open(os.path.join(build.LEVELS, '%d.txt' % n)) as f:
            levels[n] = json.load(f)
    rows = []
    for n in sorted(games):
        g = games[n]
        wins = sum(1 for x in g if x[0])
        d = by_number[n]
        stars = [sum(1 for x in g if x[3] == s) for s in range(4)]
        rows.append(dict(number=n, rate=wins / len(g), interval=wilson(wins, len(g)),
                         band=d['band'], stars=stars, tag=d['tag'],
                         moves=levels[n]['movecount'], scores=levels[n]['scores'],
                         wins=wins))
    svg = curve_svg(rows, policy)
    svg_path = os.path.join(ROOT, 'build', 'levels-curve.svg')
    with open(svg_path, 'w') as f:
        f.write(svg)
    subprocess.run(['rsvg-convert', svg_path, '-o', os.path.join(ROOT, 'docs', 'levels-curve.png')],
                   check=True)
    t = []
    t.append('Measured with `python3 tools/levels/tune.py`: %d games a level, the `%s` policy, '
             'seeds 1..%d. Band: the target pass rate of the design. In band: the measured '
             'rate lies in it.\n' % (runs, policy, runs))
    t.append('| # | Name | Tag | Moves | Goals | Band | Pass rate (95 %) | In band | '
             'Stars 0 / 1 / 2 / 3 | Star scores |')
    t.append('|---|---|---|---|---|---|---|---|---|---|')
    inband = 0
    for r in rows:
        lv = levels[r['number']]
        goals = ', '.join('%s %d' % (GOAL_NAMES.get(x['target'], x['target']), x['count'])
                          for x in lv['targets'][:3] if x['target'])
        name = by_number[r['number']]['name']
        ok = ''
        if r['band']:
            ok = 'yes' if r['band'][0] <= r['rate'] <= r['band'][1] else 'no'
            inband += ok == 'yes'
        t.append('| %d | %s | %s | %d | %s | %s | %.3f (%.2f-%.2f) | %s | %s | %s |' % (
            r['number'], name, r['tag'], r['moves'], goals,
            '%.2f-%.2f' % r['band'] if r['band'] else '', r['rate'], r['interval'][0],
            r['interval'][1], ok, ' / '.join(map(str, r['stars'])), ' / '.join(map(str, r['scores']))))
    t.append('\n%d of the %d levels with a band lie in it.\n' % (
        inband, sum(1 for d in designs.LEVELS if d['band'])))
    # element types
    uses = {}
    for n in sorted(levels):
        for ty, how in level_types(levels[n]).items():
            uses.setdefault(ty, []).append((n, how))
    t.append('### Element types\n')
    t.append('"placed": on a board at the start; "refill": brought in by the game for a goal '
             'or the colour list; "in play": made by another element (a harp\'s notes, a '
             'mousebox\'s mouse, a marked candy\'s mark, the carpet a roll lays); "matches": '
             'made by lines and shapes in every level.\n')
    t.append('| Type | Name | First level | Levels |')
    t.append('|---|---|---|---|')
    missing = []
    for ty in range(1, 53):
        u = uses.get(ty, [])
        if not u:
            missing.append(ty)
            t.append('| %d | %s | — | none |' % (ty, TYPES[ty]))
            continue
        if len(u) == len(levels):
            lst = 'every level (%s)' % u[0][1]
        else:
            lst = ', '.join('%d%s' % (n, '' if how == 'placed' else ' (%s)' % how) for n, how in u)
        t.append('| %d | %s | %d | %s |' % (ty, TYPES[ty], u[0][0], lst))
    t.append('\n%d of the 52 element types are used%s.\n' % (52 - len(missing),
             '' if not missing else '; missing: ' + ', '.join(TYPES[m] for m in missing)))
    gused = {}
    for n in sorted(levels):
        for x in levels[n]['targets'][:3]:
            if x['target']:
                gused.setdefault(x['target'], []).append(n)
    t.append('### Goal kinds\n')
    t.append('| Goal | Levels |')
    t.append('|---|---|')
    for gid in range(1, 35):
        t.append('| %d %s | %s |' % (gid, GOAL_NAMES[gid], ', '.join(map(str, gused.get(gid, []))) or 'none'))
    with open(DOC) as f:
        text = f.read()
    text = replace_between(text, PLAN_BEGIN, PLAN_END, plan_tables())
    text = replace_between(text, BEGIN, END, [''] + t)
    with open(DOC, 'w') as f:
        f.write(text)


if __name__ == '__main__':
    write()
