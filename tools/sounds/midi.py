"""A small Standard MIDI File writer: the notes of our effects and music loops.

Times are in beats (quarter notes) and become ticks at 480 a beat. One track a
channel; channel 9 (the tenth) is the General MIDI drum kit.
"""

import struct

TICKS = 480


def _varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    """The events of one channel: program, controllers and notes."""

    def __init__(self, channel, program=0, volume=100, pan=64, reverb=40, chorus=0):
        self.channel = channel
        self.events = []  # (tick, order, bytes); order puts note-offs before note-ons at one tick
        if channel != 9:
            self._add(0, 0, bytes([0xC0 | channel, program & 0x7F]))
        for cc, value in ((7, volume), (10, pan), (91, reverb), (93, chorus)):
            self._add(0, 0, bytes([0xB0 | channel, cc, max(0, min(127, value))]))

    def _add(self, tick, order, data):
        self.events.append((int(round(tick)), order, data))

    def note(self, start, length, pitch, velocity=90):
        """A note of `length` beats from beat `start`."""
        on = start * TICKS
        off = (start + length) * TICKS
        self._add(on, 2, bytes([0x90 | self.channel, pitch & 0x7F, max(1, min(127, velocity))]))
        self._add(off, 1, bytes([0x80 | self.channel, pitch & 0x7F, 0]))

    def bend(self, start, semitones):
        """Pitch bend at beat `start`, in semitones within the default range of +-2."""
        value = int(round(8192 + max(-2.0, min(2.0, semitones)) / 2.0 * 8191))
        value = max(0, min(16383, value))
        self._add(start * TICKS, 0, bytes([0xE0 | self.channel, value & 0x7F, value >> 7]))

    def controller(self, start, cc, value):
        self._add(start * TICKS, 0, bytes([0xB0 | self.channel, cc, max(0, min(127, value))]))

    def chunk(self):
        body = bytearray()
        last = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += _varlen(tick - last) + data
            last = tick
        body += _varlen(0) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


class Song:
    """A format-1 file: a tempo track and one track a channel."""

    def __init__(self, bpm):
        self.bpm = bpm
        self.tracks = []

    def track(self, channel, **kw):
        t = Track(channel, **kw)
        self.tracks.append(t)
        return t

    def seconds(self, beats):
        return beats * 60.0 / self.bpm

    def write(self, path):
        tempo = int(round(60_000_000 / self.bpm))
        head = _varlen(0) + b"\xff\x51\x03" + tempo.to_bytes(3, "big") + _varlen(0) + b"\xff\x2f\x00"
        data = b"MThd" + struct.pack(">IHHH", 6, 1, len(self.tracks) + 1, TICKS)
        data += b"MTrk" + struct.pack(">I", len(head)) + head
        for t in self.tracks:
            data += t.chunk()
        with open(path, "wb") as f:
            f.write(data)
