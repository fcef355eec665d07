#!/usr/bin/env python3
"""Makes the game's sound effects and music loops from their sources in content/sounds.

    make_sounds.py [--out DIR] [--only FILE ...] [--check] [--jobs N]

Effects (content/sounds/effects.py) are layers of notes, rendered by fluidsynth
through the General MIDI sound font, and of tones and noise made by sox; each is
mixed, shaped with sox, cut to its length, brought to the common loudness and
encoded as mono MP3 with lame. Music loops (content/sounds/music.py) are notes of
our own; each loop is rendered twice in a row and its second pass is cut out to
the sample, so that its end runs into its start as it did into the second pass:
no gap and no click at the loop point. They are encoded as Ogg Vorbis by oggenc.

Every file made is measured (measure.py) and the numbers are written to
content/sounds/measured.json, which the game's tests compare with what the game
decodes; docs/sounds.md, the table of every sound, is written from the same data.
--check makes everything into a temporary folder and fails when a committed file
differs from what the sources make now.

Needs: python3, fluidsynth, fluid-soundfont-gm, sox, lame, vorbis-tools
(scripts/bootstrap.sh --sound installs them).
"""

import argparse
import concurrent.futures
import filecmp
import importlib.util
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402
import midi  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content", "sounds")
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100

# Every effect is brought to this loudness (loudest 100 ms, dBFS) unless its peak
# would then pass the ceiling; music sits well below it, so that effects stand out
# over the music at equal volumes. Both leave headroom: the mixer adds a cascade's
# pops, ticks and whooshes and the music together, and clips what passes full scale.
EFFECT_LOUDNESS = -22.0
MUSIC_LOUDNESS = -29.0
PEAK_CEILING = -5.0
MP3_KBPS = "80"
OGG_QUALITY = "3"

NOTE_RE = re.compile(r"^([A-G])([#b]?)(-?\d)$")
STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """MIDI note number of 60, "C4", "F#5" or "Bb3" (C4 is 60)."""
    if isinstance(name, int):
        return name
    m = NOTE_RE.match(name)
    if not m:
        raise ValueError(f"not a note: {name!r}")
    step = STEPS[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + step


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)}\n{r.stderr.strip()}")
    return r.stdout


def sox(*args):
    # -R: the same noise on every run, so that a file is remade byte for byte.
    run(["sox", "-R", "-V1", *[str(a) for a in args]])


FLOAT = ["-b", "32", "-e", "floating-point"]


def render_midi(song, path, gain=0.6):
    mid = path + ".mid"
    song.write(mid)
    run(["fluidsynth", "-ni", "-q", "-g", str(gain), "-r", str(RATE), "-O", "float", "-T", "wav", "-F", path + ".raw.wav",
         SOUND_FONT, mid])
    sox(path + ".raw.wav", *FLOAT, path)


def layer_wav(layer, path):
    """One layer of an effect as a mono float WAV."""
    if "notes" in layer:
        song = midi.Song(layer.get("bpm", 120))
        drums = layer.get("drums", False)
        t = song.track(9 if drums else 0, program=layer.get("program", 0), reverb=layer.get("reverb", 30))
        for beat, length, note, vel in layer["notes"]:
            t.note(beat, length, pitch(note), vel)
        for beat, semis in layer.get("bend", []):
            t.bend(beat, semis)
        render_midi(song, path + ".st.wav")
        sox(path + ".st.wav", *FLOAT, path, "remix", "-")
    elif "synth" in layer:
        sox("-n", "-r", RATE, "-c", 1, *FLOAT, path, "synth", *layer["synth"].split())
    else:
        raise ValueError(f"a layer needs 'notes' or 'synth': {layer}")
    fx = layer.get("fx", "").split()
    at = layer.get("at", 0.0)
    if at > 0:
        fx = fx + ["pad", str(at)]
    g = layer.get("gain", 0.0)
    if fx or g:
        sox(path, *FLOAT, path + ".fx.wav", *fx, "gain", str(g))
        os.replace(path + ".fx.wav", path)


def loudness_of(path):
    return measure.measure(measure.decode(path))


def finish(src, dst_wav, length, fx, target):
    """Master chain, cut to `length` with a short fade, then gain to the target."""
    shaped = dst_wav + ".shaped.wav"
    fade = min(0.04, length / 4)
    sox(src, *FLOAT, shaped, *fx, "trim", "0", str(length), "pad", "0", "0", "trim", "0", str(length),
        "fade", "h", "0.002", str(length), str(fade))
    m = loudness_of(shaped)
    gain = min(target - m["loudnessDb"], PEAK_CEILING - m["peakDb"])
    sox(shaped, "-b", "16", dst_wav, "gain", f"{gain:.2f}")


def make_effect(e, out_dir, tmp):
    base = os.path.join(tmp, re.sub(r"\W", "_", e["file"]))
    parts = []
    for i, layer in enumerate(e["layers"]):
        p = f"{base}.layer{i}.wav"
        layer_wav(layer, p)
        parts.append(p)
    mixed = base + ".mix.wav"
    if len(parts) == 1:
        shutil.copy(parts[0], mixed)
    else:
        args = []
        for p in parts:
            args += ["-v", "1", p]
        sox("-m", *args, *FLOAT, mixed)
    wav = base + ".wav"
    finish(mixed, wav, e["length"], e.get("fx", "").split(), EFFECT_LOUDNESS)
    dst = os.path.join(out_dir, e["file"])
    # An MP3 decodes with a little overshoot: lower the gain until its peak is under the ceiling.
    for _ in range(4):
        run(["lame", "--silent", "-m", "m", "-b", MP3_KBPS, "--noreplaygain", wav, dst])
        m = loudness_of(dst)
        if m["peakDb"] <= PEAK_CEILING + 0.5:
            break
        sox(wav, wav + ".g.wav", "gain", f"{PEAK_CEILING - m['peakDb']:.2f}")
        os.replace(wav + ".g.wav", wav)
    return e["file"], {"id": e["id"], "file": e["file"], "length": e["length"], **m}


def load_source(name):
    found = importlib.util.spec_from_file_location(name, os.path.join(CONTENT, name + ".py"))
    mod = importlib.util.module_from_spec(found)
    found.loader.exec_module(mod)
    return mod


def make_music(s, out_dir, tmp):
    base = os.path.join(tmp, re.sub(r"\W", "_", s.file))
    song = midi.Song(s.bpm)
    beats = s.bars * s.beats_per_bar
    s.compose(song, 0)
    s.compose(song, beats)
    render_midi(song, base + ".two.wav", gain=0.5)
    frames = round(song.seconds(beats) * RATE)
    one = base + ".one.wav"
    sox(base + ".two.wav", *FLOAT, one, "trim", f"{frames}s", f"{frames}s")
    m = loudness_of(one)
    wav = base + ".wav"
    gain = min(MUSIC_LOUDNESS - m["loudnessDb"], PEAK_CEILING - m["peakDb"])
    sox(one, "-b", "16", wav, "gain", f"{gain:.2f}")
    dst = os.path.join(out_dir, s.file)
    # A fixed stream serial (oggenc picks a random one) keeps the file the same on every run.
    run(["oggenc", "-Q", "-q", OGG_QUALITY, "-s", "1", "-o", dst, wav])
    samples = measure.decode(dst)
    return s.file, {"file": s.file, "length": round(song.seconds(beats), 3), **measure.measure(samples),
                    "seam": measure.seam(samples)}


# The files the sounds are made from. Their digests go into measured.json, and the
# game's test compares them with the files as they stand: a change to a recipe, a
# song or this tool without remaking the sounds fails there.
SOURCES = ["content/sounds/effects.py", "content/sounds/music.py", "tools/sounds/make_sounds.py",
           "tools/sounds/measure.py", "tools/sounds/midi.py"]


def fnv1a64(path):
    """The 64-bit FNV-1a digest of the file's bytes, as 16 hex digits."""
    h = 0xCBF29CE484222325
    with open(path, "rb") as f:
        for b in f.read():
            h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"


def write_docs(effects, songs, measured, path):
    lines = [
        "# Sounds",
        "",
        "Every sound the game loads, where it plays and what it should sound like. The",
        "files live in `assets/match_data/sounds/`; they are made from",
        "`content/sounds/effects.py` (effects) and `content/sounds/music.py` (music) by",
        "`tools/sounds/make_sounds.py` (`bash scripts/assets.sh --sounds`). This page and",
        "`content/sounds/measured.json` are written by the same run; do not edit them by hand.",
        "",
        "Effects are mono MP3 at " + MP3_KBPS + " kbit/s, brought to one loudness (the loudest",
        f"100 ms at {EFFECT_LOUDNESS:g} dBFS, lower where the peak would pass {PEAK_CEILING:g} dBFS);",
        f"music loops are Ogg Vorbis at quality {OGG_QUALITY}, the loudest 100 ms near {MUSIC_LOUDNESS:g} dBFS,",
        "and loop without a gap. Measured: length in seconds, peak and loudness in dBFS.",
        "",
        "## Music",
        "",
        "| index | file | where it plays | what it sounds like | s | peak | loud | seam |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for i, s in enumerate(songs):
        m = measured["music"][s.file]
        lines.append(f"| {i} | `{s.file}` | {s.use} | {s.sound} | {m['seconds']:.2f} | {m['peakDb']:.1f} | "
                     f"{m['loudnessDb']:.1f} | {m['seam']:.2f} |")
    lines += [
        "",
        "The seam column is the step from a loop's last sample back to its first over the",
        "largest step between neighbouring samples in the 10 ms around it: about 1 or below",
        "means the loop point cannot be heard.",
        "",
        "## Effects",
        "",
        "| id | file | where the game plays it | what it sounds like | s | peak | loud |",
        "|---|---|---|---|---|---|---|",
    ]
    for e in effects:
        m = measured["effects"][e["file"]]
        use = e["use"] if e["use"] else "unused: no part of the game plays it (the table is loaded whole)"
        lines.append(f"| {e['id']} | `{e['file']}` | {use} | {e['sound']} | {m['seconds']:.2f} | "
                     f"{m['peakDb']:.1f} | {m['loudnessDb']:.1f} |")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "match_data", "sounds"))
    ap.add_argument("--only", nargs="*",
                    help="file names to make while trying a recipe (the others keep their measurements, and the "
                         "sources keep their old digests: the tests pass again after a full run)")
    ap.add_argument("--check", action="store_true", help="make into a temporary folder and compare")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    args = ap.parse_args()

    for tool in ("fluidsynth", "sox", "lame", "oggenc"):
        if not shutil.which(tool):
            sys.exit(f"make_sounds: {tool} is missing; run scripts/bootstrap.sh --sound")
    if not os.path.exists(SOUND_FONT):
        sys.exit(f"make_sounds: the sound font {SOUND_FONT} is missing; run scripts/bootstrap.sh --sound")

    effects = load_source("effects").EFFECTS
    songs = load_source("music").SONGS
    measured_path = os.path.join(CONTENT, "measured.json")
    measured = {"effects": {}, "music": {}}
    sources = {name: fnv1a64(os.path.join(ROOT, name)) for name in SOURCES}
    if os.path.exists(measured_path) and args.only:
        # The other files were made from the sources as they were: keep their digests.
        with open(measured_path) as f:
            old = json.load(f)
        sources = old.get("sources", {})
        for kind in ("effects", "music"):
            measured[kind] = {r["file"]: r for r in old[kind]}

    with tempfile.TemporaryDirectory(prefix="glimmerby_sounds_") as tmp:
        out = os.path.join(tmp, "out") if args.check else args.out
        os.makedirs(out, exist_ok=True)
        wanted = set(args.only or [])
        jobs = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for e in effects:
                if not wanted or e["file"] in wanted:
                    jobs.append(("effects", pool.submit(make_effect, e, out, tmp)))
            for s in songs:
                if not wanted or s.file in wanted:
                    jobs.append(("music", pool.submit(make_music, s, out, tmp)))
            failed = False
            for kind, job in jobs:
                try:
                    name, m = job.result()
                except Exception as ex:  # one line per failed sound, then carry on with the rest
                    print(f"make_sounds: {ex}", file=sys.stderr)
                    failed = True
                    continue
                measured[kind][name] = m
                print(f"{name}: {m}", file=sys.stderr)
        if failed:
            sys.exit(1)
        if args.check:
            differ = [n for _, j in jobs for n in [j.result()[0]]
                      if not filecmp.cmp(os.path.join(out, n), os.path.join(args.out, n), shallow=False)]
            if differ:
                sys.exit("make_sounds: these files differ from what the sources make: " + ", ".join(differ))
            print(f"make_sounds: all {len(jobs)} files are what the sources make", file=sys.stderr)
            return

    missing = [e["file"] for e in effects if e["file"] not in measured["effects"]]
    missing += [s.file for s in songs if s.file not in measured["music"]]
    if missing:
        sys.exit("make_sounds: no measurements of " + ", ".join(missing) + "; make them without --only")
    rows = {"effects": [measured["effects"][e["file"]] for e in effects],
            "music": [measured["music"][s.file] for s in songs]}
    with open(measured_path, "w") as f:
        f.write("{\n")
        f.write(' "sources": ' + json.dumps(sources, sort_keys=True) + ",\n")
        for k, kind in enumerate(("effects", "music")):
            f.write(f' "{kind}": [\n')
            f.write(",\n".join("  " + json.dumps(r) for r in rows[kind]))
            f.write("\n ]" + (",\n" if k == 0 else "\n"))
        f.write("}\n")
    write_docs(effects, songs, measured, os.path.join(ROOT, "docs", "sounds.md"))


if __name__ == "__main__":
    main()
