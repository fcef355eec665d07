"""The game's sound effects, as recipes: what each one is made of.

Every effect is a list of layers mixed together: notes (rendered by fluidsynth
through the General MIDI sound font; `program` is the General MIDI instrument
counted from 0, `drums` plays the drum kit, where the note is the drum) or a sox
`synth` line, each with its own sox effects (`fx`), delay (`at`, seconds) and
gain (dB). The mix goes through the effect's own `fx`, is cut to `length`
seconds and brought to the common loudness by tools/sounds/make_sounds.py.

One palette for all of them: bright tuned percussion (celesta, glockenspiel,
marimba, vibraphone) in C major, soft sine pops, filtered noise for whooshes and
swishes, deep sines for booms; nothing harsh, nothing long.

`use` says where the game plays the effect ("" for an effect that no part of the
game plays: it still has a file, since the table is loaded whole); `sound` says
what it should sound like. Both go into docs/sounds.md.
"""

EFFECTS = []
UNUSED = ""  # the `use` of an effect that no part of the game plays


def eff(id_, file, use, sound, length, layers, fx=""):
    """Adds effect `id_`: its file, where it plays, what it sounds like, its length
    in seconds, its layers and the sox effects of the whole mix."""
    d = {"id": id_, "file": file, "use": use, "sound": sound, "length": length, "layers": layers}
    if fx:
        d["fx"] = fx
    EFFECTS.append(d)


def hz(name):
    """The frequency of a note name ("C5", "F#4", "Bb3"; A4 is 440 Hz)."""
    steps = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    step = steps[name[0]] + {"#": 1, "b": -1}.get(name[1:2], 0)
    midi = 12 * (int(name[-1]) + 1) + step
    return 440 * 2 ** ((midi - 69) / 12)


def num(i):
    """The file of effect i: the numbers 0..80 without the music's 2, 31 and 76, then the three jingles."""
    if i < 2:
        return f"({i}).mp3"
    if i <= 29:
        return f"({i + 1}).mp3"
    if i <= 73:
        return f"({i + 2}).mp3"
    if i <= 77:
        return f"({i + 3}).mp3"
    return ["Pop-BonusTime.mp3", "Pop-Complete.mp3", "Pop-Failed.mp3"][i - 78]


def notes(program, seq, bpm=120, reverb=40, gain=0, at=0, fx="", drums=False):
    """A layer of notes: `seq` holds [beat, beats, note, velocity]; with `drums` the
    note is the General MIDI drum and `program` is not used."""
    d = {"notes": seq, "bpm": bpm, "reverb": reverb}
    if drums:
        d["drums"] = True
    else:
        d["program"] = program
    if gain:
        d["gain"] = gain
    if at:
        d["at"] = at
    if fx:
        d["fx"] = fx
    return d


def synth(line, fx="", gain=0, at=0):
    """A layer made by `sox -n ... synth LINE`, then shaped by `fx`."""
    d = {"synth": line}
    if fx:
        d["fx"] = fx
    if gain:
        d["gain"] = gain
    if at:
        d["at"] = at
    return d


def pop(note, length=0.2, program=12, gain=0):
    """A round pop: a sine falling through the note's octave, under a marimba note."""
    f = hz(note)
    fall = length * 0.6
    return [synth(f"{fall:.3f} sine {f * 1.9:.0f}-{f * 0.9:.0f}", f"fade q 0.001 {fall:.3f} {length * 0.55:.3f}",
                  gain=-4 + gain),
            notes(program, [[0, 0.25, note, 100]], bpm=240)]


def whoosh(length, center, up, down, tone=None, gain=0):
    """Pink noise through a band round `center` Hz that bends `up` and then `down`
    cents, swelling in and fading out; `tone` adds a faint sine sweep ("300-1200")."""
    bends = [f"0,{c},{d:.3f}" for c, d in ((up, length * 0.5), (down, length * 0.45)) if c]
    layers = [synth(f"{length} pinknoise",
                    f"bandpass {center} 0.8q lowpass 7000 bend {' '.join(bends)} "
                    f"fade q {length * 0.3:.3f} {length} {length * 0.6:.3f}", gain=gain)]
    if tone:
        layers.append(synth(f"{length * 0.8:.3f} sine {tone}",
                            f"fade q {length * 0.2:.3f} {length * 0.8:.3f} {length * 0.5:.3f}", gain=-14))
    return layers


def boom(length, f0, f1, gain=0):
    """A sine falling from f0 to f1 Hz, warmed by a little overdrive, over low rumble and a kick."""
    return [synth(f"{length} sine {f0}-{f1}", f"fade q 0.004 {length} {length * 0.92:.3f} overdrive 4", gain=gain),
            synth(f"{length} brownnoise", f"lowpass 500 fade q 0.002 {length} {length * 0.9:.3f}", gain=-4 + gain),
            notes(0, [[0, 0.5, 36, 120], [0, 0.5, 49, 50]], drums=True, gain=-2)]


def click(note=76, vel=110, tick=2400):
    """A wood block with a short, round tone under it, so that it is not only a transient."""
    return [notes(0, [[0, 0.1, note, vel]], drums=True, bpm=240, reverb=10),
            synth(f"0.02 sine {tick}", "fade q 0.0005 0.02 0.018", gain=-10),
            synth(f"0.07 sine {tick * 0.6:.0f}-{tick * 0.45:.0f}", "fade q 0.002 0.07 0.06", gain=-6)]


un = UNUSED
eff(0, num(0), "a telephone starts ringing (it can then be broken)", "a soft two-note vibraphone trill, like a toy phone ringing", 0.9,
    [notes(11, [[i * 0.25, 0.3, "E6" if i % 2 else "C6", 84 - 3 * (i % 4)] for i in range(12)], bpm=240, reverb=30)],
    fx="lowpass 6000")
eff(1, num(1), "a balloon reaches the top of the board and floats away, lost", "a slide whistle drifting up, ending in a soft pop", 0.7,
    [synth("0.55 sine 500-1500", "tremolo 12 30 fade q 0.05 0.55 0.15"), synth("0.08 sine 2000-700", "fade q 0.001 0.08 0.07", at=0.55, gain=-3)])
eff(2, num(2), "every button press (dialog buttons, pause, boosters, the map's buttons, play)", "a short, soft wooden click", 0.12,
    click())
eff(3, num(3), un, "a soft tick", 0.12, click(75, 90, 2000))
eff(4, num(4), "a cuckoo clock is broken (hit while open, or by a lawnmower)", "the cuckoo's two-note call and a little wooden crack", 0.8,
    [notes(79, [[0, 0.3, "E6", 100], [0.4, 0.6, "C6", 100]]), notes(0, [[0, 0.2, 77, 100]], drums=True, gain=-4)])
eff(5, num(5), "a cuckoo clock's door closes at the start of a turn", "a soft wooden clack", 0.25,
    [notes(0, [[0, 0.2, 77, 110]], drums=True), synth("0.06 sine 500-300", "fade q 0.001 0.06 0.05", gain=-8)])
eff(6, num(6), "a cuckoo clock's door opens when it is hit", "a wooden click and a short 'cu' note", 0.4,
    [notes(0, [[0, 0.2, 76, 100]], drums=True), notes(79, [[0.3, 0.3, "E6", 90]], bpm=240)])
eff(7, num(7), un, "a single marimba note", 0.3, [notes(12, [[0, 0.4, "G5", 100]])])
eff(8, num(8), un, "a single vibraphone note", 0.5, [notes(11, [[0, 0.6, "E5", 100]])])
eff(9, num(9), un, "a single celesta note", 0.5, [notes(8, [[0, 0.6, "C6", 100]])])
eff(10, num(10), "a firework bursts into a row", "a rocket's whoosh across with a light crackle", 0.7,
    whoosh(0.6, 1400, 700, 300) + [notes(0, [[0.8, 0.2, 39, 70], [0.9, 0.2, 39, 60]], drums=True, gain=-8)])
eff(11, num(11), "a firework bursts into a column", "the rocket's whoosh a little higher", 0.7,
    whoosh(0.6, 1700, 900, 200) + [notes(0, [[0.8, 0.2, 39, 70], [0.9, 0.2, 39, 60]], drums=True, gain=-8)])
eff(12, num(12), "a firework bursts into a row and a column", "two rockets' whooshes, one after the other", 0.9,
    whoosh(0.45, 1400, 700, 200) + [dict(l, at=0.3) for l in whoosh(0.5, 1800, 900, 300)])
eff(13, num(13), un, "a soft rising chime", 0.5, [notes(9, [[0, 0.3, "C6", 90], [0.25, 0.4, "G6", 90]])])
eff(14, num(14), "the board has no moves left and is shuffled", "a quick swish and a run of marimba notes tumbling down and up", 1.0,
    whoosh(0.8, 900, 400, -400, gain=-4) + [notes(12, [[i*0.25, 0.3, n, 85] for i, n in enumerate(["G5","E5","C5","A4","C5","E5","G5"])], bpm=240, at=0.05)])
eff(15, num(15), "a harp plays (and makes a music token where the level wants one)", "a harp glissando up a bright major chord", 1.0,
    [notes(46, [[i*0.1, 1.2, n, 90] for i, n in enumerate(["C5","E5","G5","C6","E6","G6","C7"])], bpm=120, reverb=60)])
eff(16, num(16), un, "a soft double tick", 0.25, click(76, 90) + [dict(click(76, 70)[0], at=0.1)])
eff(17, num(17), "a key flies to a door; a lock on a door is taken off", "a small metallic key jingle and unlock click", 0.45,
    [notes(0, [[0, 0.3, 83, 90]], drums=True), notes(9, [[0.3, 0.4, "A6", 80]], bpm=240, gain=-2), notes(0, [[0.5, 0.1, 75, 100]], drums=True, bpm=240)])
eff(18, num(18), "a door opens when its last lock is gone (it leaves the board)", "a bright rising arpeggio as the door swings open", 0.8,
    [notes(11, [[i*0.12, 0.8, n, 95] for i, n in enumerate(["C5","E5","G5","C6"])], reverb=50)] + whoosh(0.5, 700, 500, 0, gain=-10))
eff(19, num(19), un, "a soft glockenspiel ping", 0.4, [notes(9, [[0, 0.4, "E6", 90]])])
eff(20, num(20), "a lamp turns on; a candle's wick is lit", "a warm vibraphone 'ding' with a soft glow rising under it", 0.6,
    [notes(11, [[0, 0.8, "A5", 100]], reverb=50), synth("0.5 sine 440-880", "fade q 0.1 0.5 0.3", gain=-14)])
eff(21, num(21), un + " (the cascade pops start one step above it)", "a cascade pop one step below the first", 0.22, pop("A4"))
for k, n in enumerate(["C5","D5","E5","G5","A5","C6","D6","E6"]):
    eff(22+k, num(22+k), f"a cascade's {'first' if k==0 else ['second','third','fourth','fifth','sixth','seventh','eighth or later'][k-1]} wave of matches clears (the combo count {k+1}{'+' if k==7 else ''})",
        f"a round, bubbly pop on {n}; each wave a step higher up the scale", 0.22, pop(n))
eff(30, num(30), "a book is hit (it gives up one of its books)", "a quick page flip", 0.3,
    [synth("0.25 whitenoise", "highpass 2000 lowpass 7000 tremolo 40 90 fade q 0.01 0.25 0.2"), notes(12, [[0, 0.2, "E5", 60]], bpm=240, gain=-8)])
eff(31, num(31), "a paper box or a mousebox loses a layer", "a soft cardboard thud", 0.25,
    [synth("0.2 brownnoise", "lowpass 900 fade q 0.002 0.2 0.18"), notes(0, [[0, 0.2, 77, 90]], drums=True, gain=-4)])
eff(32, num(32), "an extra-moves piece is collected (it flies to the moves counter)", "a bright two-note 'bling' going up, with a sparkle", 0.7,
    [notes(9, [[0, 0.4, "G5", 100], [0.25, 0.8, "C6", 110]], bpm=150, reverb=50), notes(8, [[0.5, 0.5, "G6", 70], [0.6, 0.5, "C7", 70]], bpm=150, gain=-6)])
eff(33, num(33), "a carpet roll unrolls along its row", "a soft fabric swish rolling out", 0.8,
    [synth("0.8 pinknoise", "lowpass 2500 highpass 200 tremolo 9 40 fade q 0.15 0.8 0.5")])
eff(34, num(34), "ice is hit (ice blocks and ice layers), a chain opens, a button is pressed", "a crisp, glassy clink of ice", 0.35,
    [notes(9, [[0, 0.4, "B6", 90]], reverb=40), synth("0.08 whitenoise", "highpass 4000 fade q 0.001 0.08 0.07", gain=-8)])
eff(35, num(35), "a bubble bursts; a mirror is hit", "a light bubble 'bloop'", 0.2,
    [synth("0.14 sine 500-1600", "fade q 0.002 0.14 0.1"), synth("0.05 sine 1800-900", "fade q 0.001 0.05 0.045", at=0.12, gain=-6)])
eff(36, num(36), "a mouse runs to the next box", "a few tiny squeaky steps", 0.45,
    [synth(f"0.05 sine {f}-{f*1.3:.0f}", "fade q 0.002 0.05 0.04", at=t, gain=-2) for t, f in ((0, 2400), (0.11, 2600), (0.22, 2500), (0.33, 2800))])
eff(37, num(37), un, "a soft pluck", 0.3, [notes(45, [[0, 0.3, "G5", 100]])])
eff(38, num(38), un, "a soft low pluck", 0.3, [notes(45, [[0, 0.3, "C5", 100]])])
eff(39, num(39), "a candy is cleared by a blast (line, bomb, rainbow); a time bomb counts down a step", "a small, soft tock, quiet enough to repeat quickly", 0.15,
    [notes(12, [[0, 0.2, "C6", 80]], bpm=240, reverb=10), synth("0.05 sine 1400-700", "fade q 0.001 0.05 0.045", gain=-8)])
eff(40, num(40), "a cup is hit (it loses a stage, then breaks)", "a porcelain clink", 0.4,
    [notes(9, [[0, 0.4, "E7", 90]], reverb=40), notes(13, [[0, 0.2, "B6", 70]], gain=-4)])
eff(41, num(41), un, "a soft xylophone note", 0.3, [notes(13, [[0, 0.3, "C6", 100]])])
eff(42, num(42), "the level is failed: the out-of-moves dialog opens", "a soft falling phrase on vibraphone and flute, gentle, not a buzzer", 1.8,
    [notes(11, [[0, 0.9, "E5", 90], [0.5, 0.9, "D5", 85], [1.0, 0.9, "C5", 80], [1.5, 1.6, "A4", 80]], bpm=100, reverb=60),
     notes(73, [[0, 0.45, "E5", 60], [0.5, 0.45, "D5", 55], [1.0, 0.45, "C5", 55], [1.5, 1.2, "A4", 55]], bpm=100, gain=-8)])
eff(43, num(43), "a swap is made that lines up four (r = 4)", "a quick swish with a bright tick on top", 0.3,
    whoosh(0.25, 1200, 500, 0) + [notes(13, [[0.1, 0.2, "G6", 80]], bpm=240, gain=-4)])
eff(44, num(44), "a swap is made that lines up three (r = 3); a special is tapped twice to set it off", "a quick swish", 0.28,
    whoosh(0.25, 1000, 400, 0) + [notes(13, [[0.1, 0.2, "E6", 70]], bpm=240, gain=-6)])
eff(45, num(45), "any other swap that is made (specials swapped together and the like)", "a quick swish with a small chime", 0.35,
    whoosh(0.25, 1300, 600, 0) + [notes(9, [[0.1, 0.3, "C7", 80]], bpm=240, gain=-4)])
eff(46, num(46), "two rainbows swapped together clear the whole board", "a grand sparkle: celesta and glockenspiel rushing up and down over a shimmer", 2.0,
    [notes(8, [[i*0.08, 0.6, n, 95] for i, n in enumerate(["C6","E6","G6","C7","E7","G7","E7","C7","G6","E6","C6"])], bpm=120, reverb=70),
     notes(9, [[0.6+i*0.1, 0.8, n, 70] for i, n in enumerate(["G6","C7","E7","G7"])], reverb=70, gain=-4),
     synth("1.9 pinknoise", "highpass 5000 lowpass 11000 tremolo 18 60 fade q 0.3 1.9 1.2", gain=-26)])
eff(47, num(47), "two bombs swapped together blow up", "a big, deep boom with a long rumble", 1.3, boom(1.3, 120, 30), fx="lowpass 6000 reverb 30")
eff(48, num(48), "a bomb blows up (also two small bombs swapped together)", "a round boom, deep but short", 0.9, boom(0.9, 140, 40), fx="lowpass 6000 reverb 20")
eff(49, num(49), "a striped candy's line blast (rows; columns pick 49, 50 or 51 at random); a bomb's line blasts", "a whoosh sweeping across", 0.6,
    whoosh(0.55, 1100, 800, -300, tone="300-1200"))
eff(50, num(50), "a column blast (one of three at random); the rainbow's hum while its beams fly (stopped when they end)", "a whoosh that leaves a soft shimmering tail", 1.6,
    whoosh(0.55, 1300, 700, -300, tone="350-1300") + [synth("1.4 pinknoise", "highpass 6000 lowpass 11000 tremolo 14 60 fade q 0.3 1.4 0.9", gain=-26, at=0.2),
     notes(8, [[0.4+i*0.15, 0.5, n, 60] for i, n in enumerate(["E6","G6","C7","G6","E6"])], reverb=60, gain=-8)])
eff(51, num(51), "a column blast (one of three at random); each rainbow beam; a candle's flame takes off; the bonus streaks fly", "a bright zap-whoosh", 0.5,
    whoosh(0.45, 1600, 1000, 0, tone="600-2400"))
eff(52, num(52), "a small bomb blows up (one of three at random); a bomb and a striped candy together; a candle's flame lands", "a small, tight boom", 0.55, boom(0.55, 200, 60), fx="lowpass 7000 reverb 15")
eff(53, num(53), "a small bomb blows up (one of three at random)", "a small boom, a little higher", 0.55, boom(0.55, 230, 70), fx="lowpass 7000 reverb 15")
eff(54, num(54), "a small bomb blows up (one of three at random); a purple box is charged and when it bursts", "a small boom, a little lower", 0.55, boom(0.55, 180, 50), fx="lowpass 7000 reverb 15")
eff(55, num(55), "a paper box opens (and shows its bear)", "a cardboard pop-open with a little bell", 0.5,
    [synth("0.15 brownnoise", "lowpass 1200 fade q 0.002 0.15 0.13"), notes(112, [[0.1, 0.6, "C6", 90]], bpm=240, gain=-4)])
eff(56, num(56), "a stone or a sculpture loses a layer (a stone's last breaks with it)", "a dry stone crack", 0.35,
    [synth("0.25 brownnoise", "lowpass 1800 highpass 150 fade q 0.001 0.25 0.23"), notes(0, [[0, 0.2, 77, 100], [0.15, 0.2, 75, 60]], drums=True, bpm=240, gain=-4)])
eff(57, num(57), "a stone loses a layer; an alternator is broken", "stones crumbling", 0.6,
    [synth("0.55 brownnoise", "lowpass 1500 tremolo 25 80 fade q 0.002 0.55 0.45"), notes(0, [[0, 0.2, 41, 90], [0.3, 0.2, 77, 70]], drums=True, bpm=240, gain=-4)])
eff(58, num(58), "a swap that makes nothing (it swings back) or cannot be made", "a soft, dull double bump going down, never a buzzer", 0.35,
    [notes(12, [[0, 0.3, "E4", 100], [0.45, 0.4, "C4", 90]], bpm=240, reverb=20), synth("0.1 sine 220-160", "fade q 0.002 0.1 0.09", gain=-10)])
eff(59, num(59), "a dish on a table is hit", "a plate clink", 0.3,
    [notes(9, [[0, 0.3, "C7", 90]]), synth("0.05 whitenoise", "highpass 5000 fade q 0.001 0.05 0.045", gain=-10)])
eff(60, num(60), "a table loses its last dish and leaves", "a bright little clatter of plates", 0.7,
    [notes(9, [[i*0.12, 0.4, n, 90-5*i] for i, n in enumerate(["E7","C7","G6","C7"])], bpm=240), synth("0.3 whitenoise", "highpass 4000 tremolo 30 80 fade q 0.001 0.3 0.25", gain=-10)])
for i, n in zip(range(61, 65), ["C5", "D5", "E5", "G5"]):
    eff(i, num(i), un, f"a soft kalimba note on {n}", 0.4, [notes(108, [[0, 0.5, n, 100]])])
eff(65, num(65), "a tie is cut; a floor tile loses a layer", "a short string snap", 0.3,
    [notes(45, [[0, 0.3, "A5", 110]], reverb=20), notes(0, [[0, 0.1, 75, 80]], drums=True, gain=-6)])
eff(66, num(66), "a train jolts before it drives, or is stopped by what stands ahead", "a small steam puff and a toy train's toot", 0.5,
    [synth("0.25 pinknoise", "highpass 800 lowpass 5000 fade q 0.01 0.25 0.2", gain=-4), notes(72, [[0.2, 0.5, "A5", 80], [0.2, 0.5, "C#6", 80]], bpm=240, gain=-6)])
eff(67, num(67), "a train drives a step", "a short chug-chug of steam", 0.8,
    [synth("0.12 pinknoise", "highpass 500 lowpass 4000 fade q 0.005 0.12 0.1", at=t, gain=-2) for t in (0, 0.2, 0.4, 0.6)])
eff(68, num(68), "a curtain closes; an alternator closes", "a soft swish going down", 0.45, whoosh(0.45, 900, -200, -600))
eff(69, num(69), "a curtain opens; an alternator opens", "a soft swish going up", 0.45, whoosh(0.45, 700, 500, 400))
eff(70, num(70), "an umbrella opens and sweeps the board", "a big soft pop and a sparkle raining down", 1.1,
    [synth("0.2 sine 300-120", "fade q 0.002 0.2 0.18")] + [notes(8, [[0.2+i*0.07, 0.5, n, 85] for i, n in enumerate(["G7","E7","C7","G6","E6","C6"])], reverb=60)])
eff(71, num(71), "an umbrella takes one of the colours it needs", "a single bright chime", 0.5, [notes(9, [[0, 0.6, "G6", 100]], reverb=50)])
eff(72, num(72), "a lawnmower's tank fills a step", "a watery glug", 0.45,
    [synth(f"0.09 sine {a}-{b}", "fade q 0.003 0.09 0.07", at=t) for t, a, b in ((0, 300, 700), (0.12, 350, 800), (0.25, 400, 900))])
eff(73, num(73), "a full lawnmower starts and drives across", "a small toy motor starting up and buzzing", 1.0,
    [synth("1.0 sawtooth 60-110", "lowpass 1200 tremolo 25 60 fade q 0.1 1.0 0.25", gain=-4), synth("0.2 pinknoise", "lowpass 2000 fade q 0.002 0.2 0.15", gain=-8)])
eff(74, num(74), "a turn scores 20000 or more: \"Brilliant!\"", "a bright rising arpeggio with a sparkling top", 1.3,
    [notes(8, [[i*0.12, 1.0, n, 100] for i, n in enumerate(["C6","E6","G6","C7","E7"])], reverb=60), notes(11, [[0, 1.6, "C5", 80], [0, 1.6, "E5", 80], [0, 1.6, "G5", 80]], gain=-6)])
eff(75, num(75), "a turn scores 15000 or more: \"Excellent!\"", "a rising arpeggio", 1.1,
    [notes(8, [[i*0.12, 1.0, n, 100] for i, n in enumerate(["C6","E6","G6","C7"])], reverb=60), notes(11, [[0, 1.4, "C5", 75], [0, 1.4, "G5", 75]], gain=-6)])
eff(76, num(76), "a turn scores 10000 or more: \"Luxurious!\"", "a short rising arpeggio", 0.9,
    [notes(8, [[i*0.12, 0.9, n, 100] for i, n in enumerate(["C6","E6","G6"])], reverb=60), notes(11, [[0, 1.2, "C5", 70]], gain=-6)])
eff(77, num(77), "the bonus phase starts: the moves left turn into specials", "a sparkling run racing up, with a rising whoosh", 1.5,
    [notes(9, [[i*0.06, 0.5, n, 90] for i, n in enumerate(["C5","D5","E5","G5","A5","C6","D6","E6","G6","A6","C7"])], bpm=120, reverb=60)] + whoosh(1.0, 900, 1200, 0, gain=-8))
eff(78, num(78), "the level is won: the goals are done and the level-end banner shows", "a short, happy fanfare: brass chord, timpani and glockenspiel", 2.2,
    [notes(61, [[0, 0.3, "G4", 100], [0.33, 0.3, "C5", 105], [0.66, 0.3, "E5", 110], [1.0, 2.0, "G5", 115], [1.0, 2.0, "E5", 100], [1.0, 2.0, "C5", 100]], bpm=150, reverb=50),
     notes(47, [[0, 0.3, "C3", 90], [0.33, 0.3, "C3", 80], [0.66, 0.3, "G2", 80], [1.0, 1.0, "C3", 110]], bpm=150, gain=-4),
     notes(9, [[1.0, 1.0, "C7", 90], [1.0, 1.0, "G6", 80]], bpm=150, gain=-6)])
eff(79, num(79), un, "a shorter fanfare: two brass chords", 1.6,
    [notes(61, [[0, 0.3, "C5", 100], [0.0, 0.3, "E5", 100], [0.5, 1.5, "G5", 110], [0.5, 1.5, "C5", 100], [0.5, 1.5, "E5", 100]], bpm=150, reverb=50),
     notes(9, [[0.5, 1.0, "C7", 90]], bpm=150, gain=-6)])
eff(80, num(80), un, "a soft falling phrase on marimba", 1.6,
    [notes(12, [[0, 0.6, "G5", 90], [0.5, 0.6, "E5", 85], [1.0, 0.6, "D5", 80], [1.5, 1.4, "C5", 80]], bpm=110, reverb=60)])
assert [e["id"] for e in EFFECTS] == list(range(81)), "one effect an id, in order"
