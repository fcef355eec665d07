#!/usr/bin/env python3
"""Draws docs/levels-overview.png: the first board of every level, as the game draws it.

    python3 tools/levels/overview.py [--jobs 6] [--frames 240]

Each level is started from the map by the game itself (glimmerby --headless --level N,
which opens the map and starts the level there), a tap closes its tutorial step, and
its frame after the opening is kept; the pictures are laid out 15 to a row, one row a chapter, with the level
numbers, and drawn into one PNG by rsvg-convert.
"""
import argparse
import base64
import concurrent.futures as cf
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GAME = os.path.join(ROOT, 'build', 'test', 'src', 'app', 'glimmerby')  # --game PATH for another build
SHOTS = os.path.join(ROOT, 'build', 'levels-overview')


def shot(game, n, frames):
    out = os.path.join(SHOTS, '%d.png' % n)
    settings = os.path.join(SHOTS, 'settings-%d' % n)
    # the tap closes a tutorial's information step (it is not passed on to the board);
    # on a level without one it taps a corner cell, which no level uses
    args = [game, '--headless', '--level', str(n), '--seed', '1', '--frames', str(frames),
            '--moves', 'wait:0.5 8,11,T',
            '--size', '640x360', '--screenshot', out, '--settings', settings]
    done = subprocess.run(args, capture_output=True, text=True, check=False)
    if done.returncode != 0 or not os.path.exists(out):
        raise RuntimeError('level %d: %s' % (n, done.stderr.strip()[:300]))
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('--jobs', type=int, default=6)
    p.add_argument('--frames', type=int, default=700)
    p.add_argument('--game', default=GAME)
    o = p.parse_args()
    os.makedirs(SHOTS, exist_ok=True)
    with open(os.path.join(ROOT, 'assets', 'match_data', 'level', 'levels.txt')) as f:
        count = len(json.load(f)['levels'])
    with cf.ThreadPoolExecutor(o.jobs) as pool:
        paths = list(pool.map(lambda n: shot(o.game, n, o.frames), range(1, count + 1)))
    tw, th, per_row, pad = 256, 144, 15, 22
    rows = (count + per_row - 1) // per_row
    w, h = per_row * tw, rows * (th + pad)
    svg = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           'width="%d" height="%d" font-family="sans-serif" font-size="16">' % (w, h),
           '<rect width="100%" height="100%" fill="#222"/>']
    for i, path in enumerate(paths):
        x, y = (i % per_row) * tw, (i // per_row) * (th + pad)
        data = base64.b64encode(open(path, 'rb').read()).decode()
        svg.append('<image x="%d" y="%d" width="%d" height="%d" xlink:href="data:image/png;base64,%s"/>'
                   % (x + 2, y + pad, tw - 4, th - 2, data))
        svg.append('<text x="%d" y="%d" fill="white">%d</text>' % (x + 6, y + 17, i + 1))
    svg.append('</svg>')
    svg_path = os.path.join(SHOTS, 'overview.svg')
    with open(svg_path, 'w') as f:
        f.write('\n'.join(svg))
    subprocess.run(['rsvg-convert', svg_path, '-o', os.path.join(ROOT, 'docs', 'levels-overview.png')],
                   check=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
