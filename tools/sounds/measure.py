"""What a sound file measures: length, peak, loudness and the jump at its loop seam.

The game's test (tests/sdl/SoundFilesTest.cpp) measures the decoded files the same
way, so the numbers written to content/sounds/measured.json can be checked there
without any of the tools that made them.

- duration: seconds of decoded audio at 44100 Hz.
- peak: the largest sample of either channel, in dB below full scale.
- loudness: the loudest 100 ms window (RMS over both channels), in dBFS; it
  compares a short click with a long chord fairly, where the RMS of the whole
  file would count the silence after the click.
- seam: for a loop, the step from the last sample back to the first, as a share
  of the largest step between neighbouring samples near the seam.
"""

import array
import math
import subprocess

RATE = 44100
WINDOW = RATE // 10


def decode(path):
    """Interleaved stereo 16-bit samples of the file at 44100 Hz. An MP3 is decoded by
    lame, which drops the encoder's delay and padding as the game's mixer does (sox
    would keep some 50 ms of them); sox converts the rest."""
    source = ["-"]
    pipe = None
    if path.endswith(".mp3"):
        pipe = subprocess.run(["lame", "--quiet", "--decode", path, "-"], check=True, capture_output=True).stdout
        source = ["-t", "wav", "-"]
    else:
        source = [path]
    raw = subprocess.run(
        ["sox", "-R", "-V1", *source, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "2", "-r", str(RATE), "-"],
        input=pipe,
        check=True,
        capture_output=True,
    ).stdout
    samples = array.array("h")
    samples.frombytes(raw[: len(raw) // 4 * 4])
    return samples


def db(value):
    return 20.0 * math.log10(value) if value > 0 else -120.0


def measure(samples):
    frames = len(samples) // 2
    peak = max((abs(s) for s in samples), default=0) / 32768.0
    # Running sum of squares over frames (both channels), then the loudest window.
    best = 0.0
    acc = 0.0
    sq = [0.0] * frames
    for i in range(frames):
        l, r = samples[2 * i], samples[2 * i + 1]
        sq[i] = (l * l + r * r) / 2.0
    window = min(WINDOW, frames) or 1
    for i in range(frames):
        acc += sq[i]
        if i >= window:
            acc -= sq[i - window]
        if i >= window - 1:
            best = max(best, acc)
    loud = math.sqrt(best / window) / 32768.0
    return {"seconds": round(frames / RATE, 3), "peakDb": round(db(peak), 2), "loudnessDb": round(db(loud), 2)}


def seam(samples):
    """The loop seam's jump over the largest step between neighbouring samples in
    the 10 ms on either side of it (both channels): about 1 or below joins without
    a click; a gap or a cut in the middle of a wave gives many times that."""
    frames = len(samples) // 2
    near = RATE // 100
    local = 1
    for c in (0, 1):
        for lo, hi in ((1, near), (frames - near + 1, frames)):
            for i in range(lo, hi):
                local = max(local, abs(samples[2 * i + c] - samples[2 * (i - 1) + c]))
    jump = max(abs(samples[c] - samples[2 * (frames - 1) + c]) for c in (0, 1))
    return round(jump / local, 3)
