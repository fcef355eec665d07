"""Turns the readable level designs of designs.py into the game's level files.

A design draws each board as rows of characters, one a cell; the grids below are
laid over each other. The board is centred in the 9 x 12 grid, so a design only
draws the cells it uses. Coordinates a design gives (portals, block areas) are
row, column within its own drawing.

  items   what stands on each cell (ITEMS below; '-' is no cell at all)
  floor   't' '2' '3' tile of 1..3 layers, 'c' carpet, 'i' 'I' ice cookie of 1..2
  top     'f' 'F' 'G' ice block of 1..3 layers, 'y' 'Y' pretzel tie of 1..2,
          'h' 'H' chain of group 1 or 2, 'K' curtain (its 3 x 3 from this cell),
          'A' block area (3 rows x 4 columns from this cell, goal from "areas")
  cells   'e' drop exit, 's' spawner, 'o' a hole candies fall through,
          'n' a cell that never makes candies, 'g' 'G' 'Q' ground of 1x1, 2x2,
          3x3 from this cell, belts '>' '<' 'v' '^' (straight) and
          the turns by their number in the level format: '5' bottom->left,
          '6' left->top, '7' top->right, '8' right->bottom, '9' left->bottom,
          'a' top->left, 'b' right->top, 'c' bottom->right
  walls   'u' wall on the upper side, 'l' on the left side, 'b' both
  rails   '=' '|' straight, 'r' '7' 'J' 'L' the turns drawn as the corners they look like
"""

import json

ROWS, COLS = 9, 12

# id, colour, level (layers, keys, charge, variant...) of the element a character puts on a cell
ITEMS = {
    '.': (0, 0, 0),
    '_': (255, 0, 0),
    '1': (1, 1, 0), '2': (1, 2, 0), '3': (1, 3, 0), '4': (1, 4, 0),
    '5': (1, 5, 0), '6': (1, 6, 0), '7': (1, 7, 0),
    'H': (8, 0, 0), 'V': (9, 0, 0), '*': (10, 0, 0), 'm': (7, 0, 0), 'R': (11, 0, 0),
    'F': (6, 8, 0),
    'k': (2, 0, 0), 'D': (34, 0, 2),
    'l': (4, 0, 0),      # balloon
    'a': (3, 0, 14),     # time bomb, 14 moves
    'I': (5, 0, 0),      # padlock
    's': (17, 0, 1), 'S': (17, 0, 2),
    'b': (13, 0, 1), 'B': (13, 0, 2),
    'p': (14, 0, 2),     # paper box, 2 layers
    'E': (15, 0, 2),     # paper box with a bear
    'c': (16, 0, 3),     # cup
    'z': (18, 0, 2),     # sculpture
    'o': (19, 0, 0),     # drop
    'M': (20, 0, 0),     # mirror
    'L': (21, 0, 0),     # lamp
    '+': (22, 0, 3),     # three extra moves
    'u': (23, 0, 0),     # bubble
    'X': (24, 0, 0),     # purple box
    'C': (25, 0, 0),     # candle
    'Q': (26, 0, 0),     # cuckoo clock
    'W': (27, 1, 6),     # lawnmower (colour, charge; facing from "face")
    'h': (28, 0, 0),     # harp
    't': (29, 0, 0),     # telephone
    'n': (30, 0, 1),     # button (group from "groups")
    'x': (31, 0, 2),     # mousebox, 2 layers, empty
    'y': (31, 0, 12),    # mousebox, 2 layers, a mouse inside
    'T': (33, 0, 1),     # table, 2 x 2
    'U': (35, 0, 51),    # umbrella, 2 x 2, opens when colours 1..5 have hit it
    'K': (36, 0, 0),     # marked candy
    'q': (37, 0, 0),     # ticket
    'A': (38, 0, 0),     # alternator
    'r': (32, 0, 1),     # locomotive
    'g': (32, 0, 3),     # wagon
    'Z': (32, 0, 2),     # station
    '#': None,           # covered by the 2 x 2 element up and to the left
}
BIG = {'D', 'T', 'U'}
FLOOR = {'t': 2, '2': 3, '3': 4, 'c': 1, 'i': 5, 'I': 6}
FROZEN = {'f': 1, 'F': 2, 'G': 3}
TIED = {'y': 1, 'Y': 2}
CHAIN = {'h': 1, 'H': 2}
BELTS = {'>': 1, '<': 2, 'v': 3, '^': 4, '5': 5, '6': 6, '7': 7, '8': 8, '9': 9, 'a': 10, 'b': 11, 'c': 12}
GROUNDS = {'g': 1, 'G': 2, 'Q': 3}
RAILS = {'=': 1, '|': 3, '7': 9, 'J': 10, 'L': 11, 'r': 12}
GRAVITY = {'down': 1, 'right': 2, 'up': 4, 'left': 8}  # the way candies fall
FACES = {'up': 1, 'left': 2, 'down': 4, 'right': 8}

# goal names of the designs and the game's goal ids
GOALS = {
    'firework': 8, 'bearbox': 9, 'balloon': 10, 'book': 11, 'candle': 12, 'mark': 13,
    'button': 14, 'cup': 15, 'music': 16, 'lamp': 17, 'lawnmower': 18, 'mouse': 19,
    'drop': 20, 'sculpture': 21, 'telephone': 22, 'cuckoo': 23, 'train': 24,
    'table': 25, 'door': 26, 'umbrella': 27, 'ground': 28, 'carpet': 29, 'tile': 30,
    'tie': 31, 'alternator': 32, 'timebomb': 33, 'blockarea': 34,
}
for _c in range(1, 8):
    GOALS['colour%d' % _c] = _c


# element id -> the goal that counts it, for the goals counted from the boards
COUNTED = {13: 11, 15: 9, 18: 21, 29: 22, 26: 23, 33: 25, 34: 26, 35: 27, 27: 18, 25: 12,
           30: 14, 21: 17, 3: 33, 38: 32}


def grid(text, rows=None, cols=None):
    lines = [ln.strip() for ln in text.strip('\n').split('\n')]
    lines = [ln for ln in lines if ln]
    if rows is not None and (len(lines) != rows or any(len(ln) != cols for ln in lines)):
        raise ValueError('a grid of %d x %d was expected:\n%s' % (rows, cols, text))
    if any(len(ln) != len(lines[0]) for ln in lines):
        raise ValueError('rows of different lengths:\n%s' % text)
    if len(lines) > ROWS or len(lines[0]) > COLS:
        raise ValueError('a board holds at most 9 rows of 12 cells:\n%s' % text)
    return lines


class Board:
    def __init__(self, items, floor=None, top=None, cells=None, walls=None, rails=None,
                 gravity='down', portals=(), areas=(), groups=None, face=None, legend=None,
                 link=False, exits=()):
        self.items = grid(items)
        r, c = len(self.items), len(self.items[0])
        self.floor = grid(floor, r, c) if floor else None
        self.top = grid(top, r, c) if top else None
        self.cells = grid(cells, r, c) if cells else None
        self.walls = grid(walls, r, c) if walls else None
        self.rails = grid(rails, r, c) if rails else None
        self.gravity = gravity
        self.portals = list(portals)
        self.exits = list(exits)      # drop exits (row, col), besides the 'e' of "cells"
        self.areas = list(areas)      # (goal name, count) per 'A' in top, in board order
        self.groups = groups or {}    # (row, col) -> button group
        self.face = face or {}        # (row, col) -> lawnmower facing
        self.legend = legend or {}
        self.link = link
        self.dr = (ROWS - r) // 2
        self.dc = (COLS - c) // 2

    def chars(self, layer):
        g = getattr(self, layer)
        if not g:
            return
        for r, row in enumerate(g):
            for c, ch in enumerate(row):
                yield r + self.dr, c + self.dc, ch

    def item(self, ch):
        return self.legend.get(ch, ITEMS.get(ch))

    def encode(self):
        m = [[0] * COLS for _ in range(ROWS)]
        lay = [[0] * COLS for _ in range(ROWS)]
        map2, lay2 = {}, {}
        covered = set()
        for r, c, ch in self.chars('items'):
            if ch == '-':
                continue
            # falling down is the default: its code 1 is left out (0 reads as 1)
            m[r][c] = 1 | ((GRAVITY[self.gravity] if self.gravity != 'down' else 0) << 20)
            if ch in BIG or (ch in self.legend and self.legend[ch][0] in (33, 34, 35)):
                covered |= {(r, c + 1), (r + 1, c), (r + 1, c + 1)}
        for r, c, ch in self.chars('items'):
            if ch == '-' or (r, c) in covered:
                if ch not in '-#' and (r, c) in covered:
                    raise ValueError('cell %d,%d is under a 2 x 2 element' % (r, c))
                continue
            kind = self.item(ch)
            if kind is None:
                raise ValueError('unknown item %r' % ch)
            i, colour, level = kind
            lay[r][c] = i | (colour << 8) | (level << 24)
            if i == 30:
                lay2[(r, c)] = lay2.get((r, c), 0) | self.groups.get((r - self.dr, c - self.dc), 1)
            if i == 27:
                side = self.face.get((r - self.dr, c - self.dc), 'up')
                lay2[(r, c)] = lay2.get((r, c), 0) | (FACES[side] << 16)
        for r, c, ch in self.chars('floor'):
            if ch in FLOOR:
                lay[r][c] |= FLOOR[ch] << 12
        areas = list(self.areas)
        for r, c, ch in self.chars('top'):
            if ch in FROZEN:
                lay[r][c] |= FROZEN[ch] << 16
            elif ch in TIED:
                lay[r][c] |= TIED[ch] << 18
            elif ch in CHAIN:
                lay[r][c] |= 1 << 20
                lay2[(r, c)] = lay2.get((r, c), 0) | (CHAIN[ch] << 8)
            elif ch == 'K':
                lay[r][c] |= 1 << 21
            elif ch == 'A':
                goal, count = areas.pop(0)
                lay[r][c] |= 1 << 23
                map2[(r, c)] = map2.get((r, c), 0) | (GOALS[goal] << 8) | (count << 16)
        for r, c, ch in self.chars('cells'):
            if ch == 'e':
                m[r][c] |= 8
            elif ch == 's':
                m[r][c] |= 4
            elif ch == 'o':
                m[r][c] = 2 | (m[r][c] & ~1)
                lay[r][c] = 0
            elif ch == 'n':
                m[r][c] = (m[r][c] & ~(15 << 20)) | (15 << 20)
            elif ch in GROUNDS:
                # an envelope opens when the ice cookies below it are gone: cells of
                # it without a floor of their own get a cookie of one layer
                m[r][c] |= GROUNDS[ch] << 24
                size = {'g': 1, 'G': 2, 'Q': 3}[ch]
                for rr in range(r, r + size):
                    for cc in range(c, c + size):
                        if not (lay[rr][cc] >> 12) & 15:
                            lay[rr][cc] |= 5 << 12
            elif ch in BELTS:
                m[r][c] |= BELTS[ch] << 28
        for r, c, ch in self.chars('walls'):
            if ch in 'ub':
                m[r][c] |= 16
            if ch in 'lb':
                m[r][c] |= 32
        for r, c, ch in self.chars('rails'):
            if ch in RAILS:
                map2[(r, c)] = map2.get((r, c), 0) | (RAILS[ch] << 4)
        for r, c in self.exits:
            m[r + self.dr][c + self.dc] |= 8
        for n, ((r1, c1), (r2, c2)) in enumerate(self.portals, 1):
            m[r1 + self.dr][c1 + self.dc] |= n << 8
            m[r2 + self.dr][c2 + self.dc] |= n << 14
        out = {'map': m, 'layout': lay}
        if map2:
            out['map2'] = [v for (r, c), x in sorted(map2.items()) for v in (r, c, x)]
        if lay2:
            out['layout2'] = [v for (r, c), x in sorted(lay2.items()) for v in (r, c, x)]
        if self.link:
            out['link'] = 1
        return out

    def count(self, goal):
        """Goal units the boards hold at the start."""
        want = GOALS[goal]
        n = 0
        for _, _, ch in self.chars('items'):
            kind = self.item(ch) if ch not in '-#' else None
            if not kind:
                continue
            i, _, level = kind
            if COUNTED.get(i) == want:
                n += level if i == 13 else 1  # a book of level n sends n books
            elif want == 19 and i == 31 and level > 10:
                n += 1                        # a mousebox with a mouse inside
            elif want == 24 and i == 32 and level == 1:
                n += 1                        # a locomotive
        if goal == 'tile':
            n = sum(1 for _, _, ch in self.chars('floor') if ch in 't23')
        if goal == 'tie':
            n = sum(TIED.get(ch, 0) for _, _, ch in self.chars('top'))
        if goal == 'ground':
            n = sum(1 for _, _, ch in self.chars('cells') if ch in GROUNDS)
        if goal == 'blockarea':
            n = len(self.areas)
        return n

    def cells_of(self, chars):
        found = []
        for layer in ('items', 'floor', 'top', 'cells', 'walls', 'rails'):
            for r, c, ch in self.chars(layer):
                if ch in chars and (r, c) not in found:
                    found.append((r, c))
        return found


def text_place(cells, d):
    """Where an information step puts its text: at the bottom (2) unless that would
    hide more of the lit cells than the box at the top of the screen (1) does. The
    bottom box covers the board rows from 6 down, the top one the rows 0 and 1."""
    if d.get('fixed'):
        return 2  # the starter levels keep the place they were made with
    under_bottom = sum(1 for r, _ in cells if r >= 6)
    under_top = sum(1 for r, _ in cells if r <= 1)
    return 1 if under_bottom > under_top else 2


# the most cells an information step lights: beyond a few rows of them the veil
# has more holes than cover
MAX_LIT = 24


def colour_list(colours):
    if isinstance(colours, int):
        colours = list(range(1, colours + 1))
    out = []
    for c in colours:
        if isinstance(c, tuple):
            out += [c[0], c[1]]
        else:
            out += [c, 10]
    return out


def encode_level(d, tuned):
    """d: one design (designs.py); tuned: its moves and star scores, or None."""
    boards = d['boards']
    targets = []
    for name, count in d['goals']:
        if count is None:
            count = sum(b.count(name) for b in boards)
            if count < 1:
                raise ValueError('level %d: nothing on the boards for the %s goal' % (d['number'], name))
        targets.append({'target': GOALS[name], 'count': count})
    while len(targets) < 3:
        targets.append({'target': 0, 'count': 0})
    if tuned:
        moves, scores = tuned['moves'], tuned['scores']
    elif d.get('fixed'):
        moves, scores = d['fixed']
    else:
        moves, scores = d['moves'], [1000, 2000, 3000]
    out = {
        'movecount': moves,
        'targets': targets,
        'scores': scores,
        'colors': colour_list(d.get('colours', 5)),
    }
    if d.get('gen'):
        out['genkinds'] = [v for g in d['gen'] for v in g]
    out['boards'] = [b.encode() for b in boards]
    tut = []
    if d.get('tutorial'):
        text, where = d['tutorial'][:2]
        # an information step (kind 0): the first touch closes it. It lights the cells
        # where the new thing stands: those of the given characters, or the cells
        # written out as (row, column) of the drawing, where the thing has no character
        # of its own (portals, the cells the refill brings cups and marks in through)
        if isinstance(where, str):
            cells = boards[0].cells_of(where)
        else:
            cells = [(r + boards[0].dr, c + boards[0].dc) for r, c in where]
        # the starter levels keep the six cells they were made with
        cells = cells[:6 if d.get('fixed') else MAX_LIT]
        num = [0, text_place(cells, d)] + [v for rc in cells for v in rc]
        tut.append({'num': num, 'key': text.replace('\n', '\\n')})
    for kind, placement, cells, text in d.get('steps') or []:
        b = boards[0]
        num = [kind, placement] + [v for r, c in cells for v in (r + b.dr, c + b.dc)]
        tut.append({'num': num, 'key': text.replace('\n', '\\n')})
    if tut:
        out['tutorials'] = tut
    return out


def dump(level):
    """The level as JSON laid out like the hand-made files: one board row a line."""
    lines = ['{']
    keys = list(level)
    for k in keys:
        v = level[k]
        end = ',' if k != keys[-1] else ''
        if k == 'targets':
            lines.append('  "targets": [')
            lines += ['    %s%s' % (json.dumps(t), ',' if i < len(v) - 1 else '') for i, t in enumerate(v)]
            lines.append('  ]' + end)
        elif k == 'boards':
            lines.append('  "boards": [')
            for bi, b in enumerate(v):
                lines.append('    {')
                bkeys = list(b)
                for bk in bkeys:
                    bend = ',' if bk != bkeys[-1] else ''
                    if bk in ('map', 'layout'):
                        lines.append('      "%s": [' % bk)
                        lines += ['        %s%s' % (json.dumps(row), ',' if i < len(b[bk]) - 1 else '')
                                  for i, row in enumerate(b[bk])]
                        lines.append('      ]' + bend)
                    else:
                        lines.append('      "%s": %s%s' % (bk, json.dumps(b[bk]), bend))
                lines.append('    }' + (',' if bi < len(v) - 1 else ''))
            lines.append('  ]' + end)
        elif k == 'tutorials':
            lines.append('  "tutorials": [')
            lines += ['    %s%s' % (json.dumps(t), ',' if i < len(v) - 1 else '')
                      for i, t in enumerate(v)]
            lines.append('  ]' + end)
        else:
            lines.append('  "%s": %s%s' % (k, json.dumps(v), end))
    lines.append('}')
    return '\n'.join(lines) + '\n'
