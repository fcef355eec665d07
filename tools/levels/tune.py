#!/usr/bin/env python3
"""Tunes the designed levels with the bot and rewrites the figures.

    python3 tools/levels/tune.py [--levels 13-105] [--probe 300] [--runs 1000]
                                 [--jobs 6] [--policy lookahead] [--measure-only] [--reprobe]
                                 [--sim PATH]

For each level (the starter levels 1-12 too: their boards and swap steps stay as they
were made by hand, their moves and star scores are tuned like the others'):
1. probe (only levels that tools/levels/tuning.json has no moves for yet, or all of
   them with --reprobe): PROBE games with many moves (three times the design's guess, at most 99).
   The game plays the same moves whatever the limit until it is won, so a probe
   game won on move k is won with any limit of k moves or more: the pass rate of
   every move limit comes out of one run (a low estimate: games with a limit of k
   are won on their last move more often than the same games with more moves).
   The moves are the fewest whose estimated pass rate reaches the band's middle.
2. measure: RUNS games with those moves; when the pass rate falls outside the band,
   fewer moves (read off the same games) or a tenth more, and measure again (at most
   six times), keeping the moves that came closest. Star scores come from the
   winning scores of those games:
   one star at the 5th percentile, two at the 50th, three at the 85th.
Then tools/levels/tuning.json, the level files, the report of glimmerby-sim report
(docs/level-report/) and the tables of docs/levels.md are written anew, and the
difficulty curve docs/levels-curve.png is drawn.
--measure-only skips the probes and keeps the moves: it re-measures after a change
of rules and rewrites the star scores, the report and the tables.
"""
import argparse
import concurrent.futures as cf
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import build  # noqa: E402
import designs  # noqa: E402
import encode  # noqa: E402

ROOT = build.ROOT
SIM = os.path.join(ROOT, 'build', 'test', 'tools', 'sim', 'glimmerby-sim')


def play(path, runs, policy, seed=1):
    """Per-game results of the bot on the level file at path."""
    args = [SIM, 'bot', path, '--worker', '0:%d' % runs, '--seed', str(seed), '--policy', policy]
    done = subprocess.run(args, capture_output=True, text=True, check=False)
    games = [json.loads(ln) for ln in done.stdout.splitlines() if ln.strip()]
    bad = [g for g in games if 'error' in g]
    if done.returncode != 0 or len(games) != runs or bad:
        raise RuntimeError('%s: exit %d, %d of %d games: %s %s' % (
            path, done.returncode, len(games), runs, bad[:1], done.stderr.strip()[:300]))
    return games


def percentile(sorted_values, p):
    """Nearest rank, as the report has it."""
    if not sorted_values:
        return 0
    k = max(1, -(-p * len(sorted_values) // 100))
    return sorted_values[int(k) - 1]


def star_scores(games):
    wins = sorted(g['score'] for g in games if g['won'])
    if not wins:
        return [1000, 2000, 3000]
    s = [percentile(wins, 5), percentile(wins, 50), percentile(wins, 85)]
    s = [max(1, v // 10 * 10) for v in s]  # round to tens, as a designer writes them
    for i in (1, 2):
        if s[i] <= s[i - 1]:
            s[i] = s[i - 1] + 10
    return s


def stars_of(score, won, scores):
    if not won:
        return 0
    return sum(1 for s in scores if score >= s)


def write_level(d, tuned, folder):
    path = os.path.join(folder, '%d.txt' % d['number'])
    with open(path, 'w') as f:
        f.write(encode.dump(encode.encode_level(d, tuned)))
    return path


def tune_one(d, o, tmp):
    lo, hi = d['band']
    mid = (lo + hi) / 2
    probe_moves = min(99, max(30, 3 * d['moves']))
    path = write_level(d, {'moves': probe_moves, 'scores': [1000, 2000, 3000]}, tmp)
    games = play(path, o.probe, o.policy)
    won_at = sorted(g['movesUsed'] for g in games if g['won'])
    moves = probe_moves
    for m in range(3, probe_moves + 1):
        if sum(1 for k in won_at if k <= m) / len(games) >= mid:
            moves = m
            break
    return moves, len(won_at) / len(games)


def measure(path, runs, policy):
    """The games of the level at path, their star scores read off the winning scores."""
    games = play(path, runs, policy)
    scores = star_scores(games)
    for g in games:
        g['stars'] = stars_of(g['score'], g['won'], scores)
        g['starScores'] = scores
    return games, scores


def parse_levels(text):
    out = set()
    for part in text.split(','):
        a, _, b = part.partition('-')
        out |= set(range(int(a), int(b or a) + 1))
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('--levels', default='1-%d' % designs.LEVELS[-1]['number'])
    p.add_argument('--probe', type=int, default=300)
    p.add_argument('--runs', type=int, default=1000)
    p.add_argument('--jobs', type=int, default=6)
    p.add_argument('--policy', default='lookahead')
    p.add_argument('--measure-only', action='store_true')
    p.add_argument('--reprobe', action='store_true',
                   help='probe the levels that tuning.json has moves for too')
    p.add_argument('--sim', default=None,
                   help='the simulator to play with (a copy, so that a rebuild cannot change it mid-run)')
    o = p.parse_args()
    if o.sim:
        global SIM
        SIM = os.path.abspath(o.sim)
    if not os.path.exists(SIM):
        print('tune.py: no simulator at %s (build it first)' % SIM, file=sys.stderr)
        return 2
    wanted = parse_levels(o.levels)
    tuning = build.load_tuning()
    by_number = {d['number']: d for d in designs.LEVELS}
    tmp = tempfile.mkdtemp(prefix='levels-tune-', dir=os.path.join(ROOT, 'build'))
    pool = cf.ThreadPoolExecutor(o.jobs)
    if not o.measure_only:
        todo = [by_number[n] for n in sorted(wanted) if o.reprobe or n not in tuning]
        for d, (moves, probe_rate) in zip(todo, pool.map(lambda d: tune_one(d, o, tmp), todo)):
            tuning[d['number']] = {'moves': moves, 'scores': [1000, 2000, 3000]}
            print('level %d: %d moves (probe pass rate %.2f)' % (d['number'], moves, probe_rate),
                  file=sys.stderr)
    # measure every level of the catalogue; the designed ones get new star scores
    numbers = [d['number'] for d in designs.LEVELS]

    def measure_one(n):
        d = by_number[n]
        lo, hi = d['band']
        moves = (tuning.get(n) or {}).get('moves', d['moves'])
        tried = {}  # moves -> (pass rate, games, star scores)
        for _ in range(6):
            games, scores = measure(write_level(d, {'moves': moves, 'scores': [1000, 2000, 3000]}, tmp),
                                    o.runs, o.policy)
            rate = sum(g['won'] for g in games) / len(games)
            tried[moves] = (rate, games, scores)
            if o.measure_only or lo <= rate <= hi:
                break
            if rate > hi:
                # Fewer moves, read off the same games: a game won on move k would be won
                # with any limit of k or more. More games are won on their very last move
                # than the same games with more moves win there, so this underestimates:
                # take the most moves whose estimate is at most the middle of the band.
                won_at = [g['movesUsed'] for g in games if g['won']]
                mid = (lo + hi) / 2
                below = [m for m in range(1, moves) if sum(1 for k in won_at if k <= m) / len(games) <= mid]
                m = max(below or [moves - 1])
            else:
                m = moves + max(1, moves // 10)
            m = min(max(m, 1), 99)
            while m in tried and m != moves:
                m += 1 if m < moves else -1
            if m in tried:
                break
            moves = m

        def miss(item):
            rate = item[1][0]
            return max(lo - rate, rate - hi, 0)
        moves, (rate, games, scores) = min(tried.items(), key=miss)
        tuning[n] = dict(tuning.get(n) or {}, moves=moves)
        return n, games, scores

    results = {}
    for n, games, scores in pool.map(measure_one, numbers):
        results[n] = games
        tuning[n]['scores'] = scores
        print('level %d: pass rate %.3f' % (n, sum(g['won'] for g in games) / len(games)),
              file=sys.stderr)
    with open(build.TUNING, 'w') as f:
        json.dump({str(k): tuning[k] for k in sorted(tuning)}, f, indent=1, sort_keys=True)
        f.write('\n')
    build.main()
    # the report of the designer tools, from the same games
    out = os.path.join(ROOT, 'docs', 'level-report')
    os.makedirs(out, exist_ok=True)
    paths = ['assets/match_data/level/%d.txt' % n for n in numbers]
    games_file = os.path.join(tmp, 'games.jsonl')
    with open(games_file, 'w') as f:
        for n in numbers:
            for g in results[n]:
                g['level'], g['policy'] = paths[n - 1], o.policy
                f.write(json.dumps(g, separators=(',', ':')) + '\n')
    subprocess.run([SIM, 'report', *paths, '--runs', str(o.runs), '--policies', o.policy,
                    '--seed', '1', '--games', games_file, '--out', out], check=True, cwd=ROOT)
    with open(os.path.join(ROOT, 'build', 'levels-results.json'), 'w') as f:
        json.dump({'runs': o.runs, 'policy': o.policy,
                   'games': {n: [[g['won'], g['movesUsed'], g['score'], g['stars']] for g in results[n]]
                             for n in numbers}}, f)
    import report_docs
    report_docs.write()
    return 0


if __name__ == '__main__':
    sys.exit(main())
