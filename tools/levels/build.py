#!/usr/bin/env python3
"""Writes assets/match_data/level/N.txt and levels.txt from the designs.

    python3 tools/levels/build.py            write every designed level
    python3 tools/levels/build.py --check    exit 1 when a written file differs

Moves and star scores come from tools/levels/tuning.json (written by tune.py); a
level not tuned yet gets the design's first guess. Levels 1-12, the starter
levels made by hand before the generator, are listed in the catalogue as they stand.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import encode  # noqa: E402
import designs  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
LEVELS = os.path.join(ROOT, 'assets', 'match_data', 'level')
TUNING = os.path.join(HERE, 'tuning.json')


def load_tuning():
    if os.path.exists(TUNING):
        with open(TUNING) as f:
            return {int(k): v for k, v in json.load(f).items()}
    return {}


def files():
    """(file name, text) of every file the generator owns."""
    tuned = load_tuning()
    out = []
    names = []
    for d in designs.LEVELS:
        if d['number'] != len(names) + 1:
            raise SystemExit('design of level %d follows level %d' % (d['number'], len(names)))
        names.append({'name': d['name'], 'chapter': (d['number'] - 1) // 15 + 1})
        out.append(('%d.txt' % d['number'], encode.dump(encode.encode_level(d, tuned.get(d['number'])))))
    cat = '{\n  "levels": [\n' + ',\n'.join('    ' + json.dumps(n) for n in names) + '\n  ]\n}\n'
    out.append(('levels.txt', cat))
    return out


def main():
    check = '--check' in sys.argv[1:]
    stale = []
    for name, text in files():
        path = os.path.join(LEVELS, name)
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            stale.append(name)
            if not check:
                with open(path, 'w') as f:
                    f.write(text)
    if check and stale:
        print('build.py: out of date: ' + ' '.join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
