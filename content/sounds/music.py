"""The game's three music loops, written as notes.

Each song is phrases of eight bars: chords (one or two a bar), a melody written
out by hand as "note/beats" tokens ("-" is a rest), and the accompaniment played
from the chords by fixed patterns. The last bar of every song leads back into
its first, and tools/sounds/make_sounds.py cuts the loop out of a second pass so
that the reverb and the ringing notes of the end carry over into the start.

A song's length is chosen so that it is a whole number of fluidsynth's 64-sample
blocks at 44100 Hz (a multiple of 16 s): 80 s, 96 s and 64 s.
"""

import random

# Chord symbols to pitch classes (C = 0), root first.
QUALITY = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "sus": (0, 5, 7)}
ROOTS = {"C": 0, "C#": 1, "Db": 1, "D": 2, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7, "Ab": 8, "A": 9,
         "Bb": 10, "B": 11}
NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def chord(symbol):
    root = symbol[:2] if symbol[:2] in ROOTS else symbol[:1]
    return ROOTS[root], QUALITY[symbol[len(root):]]


def pitch(token):
    name = token.rstrip("0123456789-")
    octave = int(token[len(name):])
    step = NOTE[name[0]] + name[1:].count("#") - name[1:].count("b")
    return 12 * (octave + 1) + step


def melody(track, start, text, vel=90, transpose=0, legato=0.95):
    """Plays "E5/1 G5/.5 -/.5 ..." from beat `start`; returns the beats it took."""
    t = 0.0
    for tok in text.split():
        note, beats = tok.split("/")
        beats = float(beats)
        if note != "-":
            accent = 8 if (t % 1.0) == 0 else 0
            track.note(start + t, beats * legato, pitch(note) + transpose, vel + accent)
        t += beats
    return t


def bars_of(progression):
    """"C | Am | Dm G | C" as one list a bar of (chord, beats) for 4/4."""
    out = []
    for bar in progression.split("|"):
        names = bar.split()
        out.append([(n, 4.0 / len(names)) for n in names])
    return out


def chord_tones(symbol, low):
    """The chord's notes from the first one at or above `low`, rising."""
    root, quality = chord(symbol)
    notes = []
    for octave in range(-1, 10):
        for q in quality:
            p = 12 * octave + root + q
            if p >= low:
                notes.append(p)
    return sorted(notes)


def arpeggio(track, start, bars, low, pattern, step, vel):
    """Broken chords: `pattern` indexes the chord tones from `low`, one every `step` beats."""
    t = start
    for bar in bars:
        for symbol, beats in bar:
            tones = chord_tones(symbol, low)
            n = int(round(beats / step))
            for i in range(n):
                track.note(t + i * step, step * 1.6, tones[pattern[i % len(pattern)]], vel - (6 if i % 2 else 0))
            t += beats


def pad(track, start, bars, low, vel):
    t = start
    for bar in bars:
        for symbol, beats in bar:
            for p in chord_tones(symbol, low)[:3]:
                track.note(t, beats * 0.98, p, vel)
            t += beats


def bass(track, start, bars, low, rhythm, vel):
    """Root and fifth on the beats of `rhythm` (beat, length, 0 root / 1 fifth / 2 octave)."""
    t = start
    for bar in bars:
        for symbol, beats in bar:
            root, quality = chord(symbol)
            r = low + (root - low) % 12
            for b, length, which in rhythm:
                if b < beats:
                    track.note(t + b, length, r + (0, 7, 12)[which], vel + (6 if b == 0 else 0))
            t += beats


def drums(track, start, nbars, pattern, vel):
    """`pattern`: (drum note, beats within the bar, velocity offset)."""
    for bar in range(nbars):
        for note, beats, dv in pattern:
            for b in beats:
                track.note(start + 4 * bar + b, 0.25, note, vel + dv)


class Song:
    def __init__(self, file, use, sound, bpm, bars, phrases):
        self.file, self.use, self.sound = file, use, sound
        self.bpm, self.bars, self.beats_per_bar = bpm, bars, 4
        self.phrases = phrases  # (progression, melody text, section name)
        assert sum(len(bars_of(p[0])) for p in phrases) == bars, file


# ------------------------------------------------------------------ the map: calm and bright

MAP_A = "C | Am | F | G | C | Am | Dm G | C"
MAP_A2 = "C | Am | F | G | C | Am | F G | C"
MAP_B = "F | G | Em | Am | Dm | G | F | G"
MAP_MELODY_A = ("E5/1 G5/1 C6/1.5 B5/.5 | A5/2 E5/2 | F5/1 A5/1 C6/1 A5/1 | G5/3 -/1 | "
                "E5/1 G5/1 C6/1 D6/1 | E6/2 C6/2 | D6/1 C6/1 B5/1 G5/1 | C6/3 -/1")
MAP_MELODY_A2 = ("E5/1 G5/1 C6/1.5 B5/.5 | A5/2 C6/2 | A5/1 C6/1 F6/1 E6/1 | D6/3 -/1 | "
                 "E6/1 D6/1 C6/1 G5/1 | A5/2 C6/2 | A5/1 F5/1 G5/1 B5/1 | C6/4")
MAP_MELODY_B = ("A5/1.5 C6/.5 A5/1 F5/1 | G5/1.5 B5/.5 D6/2 | E6/1.5 D6/.5 B5/1 G5/1 | A5/3 -/1 | "
                "F5/1 A5/1 D6/1 C6/1 | B5/2 G5/2 | A5/1 C6/1 F6/1 E6/1 | D6/2 B5/1 G5/1")


def compose_map(song, start):
    box = song.track(0, program=10, volume=96, pan=56, reverb=70)  # music box: the tune
    guitar = song.track(1, program=24, volume=78, pan=80, reverb=50)  # nylon guitar: broken chords
    strings = song.track(2, program=49, volume=52, pan=64, reverb=80)  # slow strings: the bed
    low = song.track(3, program=32, volume=82, pan=64, reverb=30)  # acoustic bass
    flute = song.track(4, program=73, volume=60, pan=40, reverb=70)  # flute: the second voice in B
    perc = song.track(9, volume=46, reverb=40)
    t = start
    for prog, tune, name in MAP_PHRASES:
        bars = bars_of(prog)
        melody(box, t, tune.replace("|", ""), vel=88)
        if name == "B":
            melody(flute, t, tune.replace("|", ""), vel=70, transpose=-12, legato=1.0)
        arpeggio(guitar, t, bars, 55, [0, 2, 3, 1, 4, 2, 3, 1], 0.5, 70)
        pad(strings, t, bars, 60, 58)
        bass(low, t, bars, 36, [(0, 1.8, 0), (2, 1.8, 1)], 78)
        drums(perc, t, len(bars), [(70, [1, 3], -10), (70, [0.5, 1.5, 2.5, 3.5], -20), (81, [0], -14)], 70)
        t += 4 * len(bars)


MAP_PHRASES = [(MAP_A, MAP_MELODY_A, "A"), (MAP_A2, MAP_MELODY_A2, "A2"), (MAP_B, MAP_MELODY_B, "B"),
               (MAP_A2, MAP_MELODY_A2, "A2")]

# ------------------------------------------------------------------ play: lively

PLAY_A = "G | Em | C | D | G | Em | Am D | G"
PLAY_B = "C | D | Bm | Em | C | D | G | D"
PLAY_C = "Em | C | G | D | Em | C | Am | D"
PLAY_MELODY_A = ("D5/.5 G5/.5 B5/.5 G5/.5 A5/.5 B5/.5 D6/1 | B5/.5 A5/.5 G5/.5 E5/.5 G5/1 -/1 | "
                 "E5/.5 G5/.5 C6/.5 B5/.5 A5/.5 G5/.5 E5/1 | F#5/.5 A5/.5 D6/1 C6/.5 A5/.5 F#5/1 | "
                 "D5/.5 G5/.5 B5/.5 D6/.5 E6/.5 D6/.5 B5/1 | G5/.5 B5/.5 E6/1 D6/.5 B5/.5 G5/1 | "
                 "A5/.5 C6/.5 E6/1 D6/.5 C6/.5 A5/.5 F#5/.5 | G5/1.5 B5/.5 G5/1 -/1")
PLAY_MELODY_B = ("E6/1 D6/.5 C6/.5 G5/1 E5/1 | F#5/.5 A5/.5 D6/.5 E6/.5 F#6/1 D6/1 | "
                 "D6/1 B5/.5 A5/.5 F#5/1 B5/1 | G5/.5 A5/.5 B5/1 E6/2 | "
                 "E6/.5 D6/.5 C6/.5 B5/.5 C6/1 G5/1 | A5/.5 B5/.5 C6/.5 D6/.5 F#6/1 A6/1 | "
                 "G6/1 D6/.5 B5/.5 G5/1 B5/1 | A5/1 F#5/.5 A5/.5 D6/2")
PLAY_MELODY_C = ("B5/2 G5/1 E5/1 | C6/2 G5/1 E5/1 | D6/2 B5/1 G5/1 | A5/3 -/1 | "
                 "E6/2 D6/1 B5/1 | C6/2 E6/1 G6/1 | E6/1 C6/1 A5/1 C6/1 | D6/2 F#5/1 A5/1")
PLAY_PHRASES = [(PLAY_A, PLAY_MELODY_A, "A"), (PLAY_B, PLAY_MELODY_B, "B"), (PLAY_A, PLAY_MELODY_A, "A"),
                (PLAY_C, PLAY_MELODY_C, "C"), (PLAY_B, PLAY_MELODY_B, "B"), (PLAY_A, PLAY_MELODY_A, "A")]


def compose_play(song, start):
    lead = song.track(0, program=12, volume=100, pan=60, reverb=40)  # marimba: the tune
    glock = song.track(1, program=9, volume=58, pan=76, reverb=50)  # glockenspiel: doubles the B tune
    pizz = song.track(2, program=45, volume=74, pan=84, reverb=40)  # pizzicato strings: the off-beats
    low = song.track(3, program=33, volume=90, pan=64, reverb=20)  # fingered bass
    vibes = song.track(4, program=11, volume=70, pan=44, reverb=60)  # vibraphone: the bridge's tune
    pad_t = song.track(5, program=89, volume=40, pan=64, reverb=70)  # warm pad under the bridge
    kit = song.track(9, volume=70, reverb=25)
    t = start
    for prog, tune, name in PLAY_PHRASES:
        bars = bars_of(prog)
        text = tune.replace("|", "")
        if name == "C":
            melody(vibes, t, text, vel=92, legato=1.0)
            pad(pad_t, t, bars, 55, 60)
        else:
            melody(lead, t, text, vel=92, legato=0.8)
        if name == "B":
            melody(glock, t, text, vel=70, transpose=12, legato=0.6)
        arpeggio(pizz, t, bars, 62, [1, 2, 0, 2], 0.5, 66)
        bass(low, t, bars, 31, [(0, 0.45, 0), (1, 0.45, 2), (1.5, 0.45, 1), (2, 0.45, 0), (3, 0.45, 2),
                                (3.5, 0.45, 1)], 84)
        hats = [i * 0.5 for i in range(8)]
        pattern = [(36, [0, 2, 2.5], 0), (39, [1, 3], -6), (42, hats, -22), (54, [1.5, 3.5], -24)]
        if name == "C":
            pattern = [(36, [0, 2], -8), (42, hats, -26), (75, [1.5, 3.5], -20)]
        drums(kit, t, len(bars), pattern, 84)
        t += 4 * len(bars)


# ------------------------------------------------------------------ the spare track: a light, bouncy tune

SPARE_A = "D | Bm | G | A | D | Bm | Em A | D"
SPARE_B = "G | A | F#m | Bm | G | A | G A | D"


def tune_from_chords(rng, bars, rhythm, low, high):
    """A tune of chord tones moving mostly by small steps, one rhythm a bar."""
    out = []
    last = None
    for bar in bars:
        symbol = bar[0][0]
        tones = [p for p in chord_tones(symbol, low) if p <= high]
        for beats in rhythm:
            if last is None:
                p = tones[len(tones) // 2]
            else:
                near = sorted(tones, key=lambda x: abs(x - last))[:3]
                p = rng.choice(near)
            out.append((p, beats))
            last = p
    return out


def compose_spare(song, start):
    steel = song.track(0, program=114, volume=92, pan=60, reverb=50)  # steel drums: the tune
    uke = song.track(1, program=24, volume=74, pan=84, reverb=40)  # nylon guitar, strummed eighths
    low = song.track(2, program=32, volume=84, pan=64, reverb=20)
    kal = song.track(3, program=108, volume=64, pan=40, reverb=60)  # kalimba: the answer
    kit = song.track(9, volume=60, reverb=25)
    rng = random.Random(76)  # fixed: the same tune on every run
    t = start
    for prog in (SPARE_A, SPARE_B, SPARE_A, SPARE_B):
        bars = bars_of(prog)
        tune = tune_from_chords(rng, bars, [1, 0.5, 0.5, 1.5, 0.5], 62, 86)
        b = t
        for p, beats in tune:
            steel.note(b, beats * 0.8, p, 90)
            b += beats
        answer = tune_from_chords(rng, bars, [2.5, 0.5, 1], 69, 93)
        b = t
        for i, (p, beats) in enumerate(answer):
            if i % 3 == 1:
                kal.note(b, beats * 0.9, p, 70)
            b += beats
        arpeggio(uke, t, bars, 57, [0, 1, 2, 1], 0.5, 68)
        bass(low, t, bars, 38, [(0, 0.9, 0), (1.5, 0.45, 1), (2, 0.9, 2), (3.5, 0.45, 1)], 80)
        drums(kit, t, len(bars), [(36, [0, 2], 0), (39, [1, 3], -10), (70, [0.5, 1.5, 2.5, 3.5], -18),
                                   (60, [3.5], -16)], 78)
        t += 4 * len(bars)


class _Song(Song):
    def __init__(self, compose, **kw):
        super().__init__(**kw)
        self._compose = compose

    def compose(self, song, start):
        self._compose(song, start)


SONGS = [
    _Song(compose_map, file="(2).ogg", use="the level map (music 0)",
          sound="calm and bright: music box over nylon-guitar arpeggios, soft strings and bass, C major, 96 bpm",
          bpm=96, bars=32, phrases=MAP_PHRASES),
    _Song(compose_play, file="(31).ogg", use="the play scene (music 1)",
          sound="lively: marimba tune, pizzicato off-beats, bass and a light drum kit, a vibraphone bridge, "
                "G major, 120 bpm",
          bpm=120, bars=48, phrases=PLAY_PHRASES),
    _Song(compose_spare, file="(76).ogg", use="music 2: in the table, no part of the game plays it",
          sound="light and bouncy: steel drums and kalimba over strummed guitar, D major, 120 bpm",
          bpm=120, bars=32, phrases=[(SPARE_A, "", "A"), (SPARE_B, "", "B"), (SPARE_A, "", "A"), (SPARE_B, "", "B")]),
]
