#!/usr/bin/env python3
"""Compares the pictures of two folders made by take.sh, pixel by pixel: for each
picture the number of pixels that differ and the largest difference of a channel
(0 to 255), then the largest over all. Exit code 1 when a picture is missing or
unreadable. Plain Python: 8-bit RGB or RGBA PNGs, not interlaced."""
import os
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB/RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: diff.py BEFORE_DIR AFTER_DIR")
    before, after = sys.argv[1:]
    worst, failed = 0, False
    for name in sorted(f for f in os.listdir(before) if f.endswith(".png")):
        try:
            a = read_png(os.path.join(before, name))
            b = read_png(os.path.join(after, name))
        except (OSError, ValueError, zlib.error) as e:
            print(f"{name}: {e}")
            failed = True
            continue
        if a[:3] != b[:3]:
            print(f"{name}: size or format differs")
            failed = True
            continue
        width, _, channels, _ = a
        differing, largest = 0, 0
        for ra, rb in zip(a[3], b[3]):
            if ra == rb:
                continue
            for x in range(width):
                d = max(abs(ra[x * channels + k] - rb[x * channels + k]) for k in range(channels))
                if d:
                    differing += 1
                    largest = max(largest, d)
        worst = max(worst, largest)
        print(f"{name}: {differing} pixels differ, largest difference {largest}")
    print(f"largest difference over all pictures: {worst}")
    sys.exit(1 if failed else 0)


main()
