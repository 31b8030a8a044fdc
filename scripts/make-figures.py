#!/usr/bin/env python3
"""Draws the turn indicator's figures, its speech marker and the swipe hint as RGBA PNG files.

Figures/speaker.png (blue) and Figures/listener.png (orange) are two standing people (a head over
a rounded body), drawn opaque: the game sets their opacity; Figures/speak.png is a speech
bubble that sits over a figure's head, its tail pointing down to the left (the game mirrors it
for the right figure). All three share the indicator's 1 : 3 rectangle, so the marker lines up
with the figure it is placed on. Hints/swipe.png is a touch marker: a translucent disc in a ring,
drawn in the swipe hint's 1 : 1.2 rectangle so that it stays round on the screen.

Built from distance functions and anti-aliased by supersampling, with the standard library only:
scripts/make-figures.py assets
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SAMPLES = 3
BLUE = (46, 90, 136, 1.0)


def capsule(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def rounded_box(px, py, cx, cy, hw, hh, r):
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def ellipse(px, py, cx, cy, rx, ry):
    return (math.hypot((px - cx) / rx, (py - cy) / ry) - 1.0) * min(rx, ry)


# Coordinates: x from 0 to width, y from 0 (bottom) to height, in pixels of the picture.

def person(colour):
    """A person in one colour: the head at 60 % of the height, the body below it; the top is left
    free for the speech marker."""
    return lambda x, y: colour if person_distance(x, y) <= 0 else None


def person_distance(x, y):
    head = math.hypot(x - 64, y - 228) - 34
    body = rounded_box(x, y, 64, 118, 52, 66, 40)
    neck = capsule(x, y, 64, 190, 64, 200, 12)
    return min(head, body, neck)


def triangle(px, py, a, b, c):
    """Inside test for a triangle (negative inside)."""
    def side(p1, p2):
        return (p2[0] - p1[0]) * (py - p1[1]) - (p2[1] - p1[1]) * (px - p1[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    inside = (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return -1.0 if inside else 1.0


def speech(x, y):
    """A white bubble with a blue outline and three dots over the head, its tail down to the left."""
    outer = min(ellipse(x, y, 70, 330, 56, 40),
                triangle(x, y, (34, 312), (62, 296), (26, 268)))
    inner = min(ellipse(x, y, 70, 330, 49, 33),
                triangle(x, y, (40, 314), (60, 302), (33, 279)))
    dots = min(math.hypot(x - 50, y - 330) - 7, math.hypot(x - 70, y - 330) - 7,
               math.hypot(x - 90, y - 330) - 7)
    if dots <= 0 or (outer <= 0 and inner > 0):
        return BLUE
    if inner <= 0:
        return (255, 255, 255, 1.0)
    return None


def swipe(x, y):
    """A touch marker: a translucent blue disc inside a blue ring, with a white dot at its centre."""
    r = math.hypot(x - 100, y - 120)
    if r <= 24:
        return (255, 255, 255, 1.0)
    if r <= 34:
        return BLUE
    if abs(r - 84) <= 10:
        return BLUE
    if r <= 84:
        return BLUE[:3] + (0.35,)
    return None


def render(shape, width, height):
    rows = []
    n = SAMPLES * SAMPLES
    for j in range(height):
        row = bytearray([0])  # PNG filter type: none
        for i in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    c = shape(i + (si + 0.5) / SAMPLES, height - (j + (sj + 0.5) / SAMPLES))
                    if c is not None:
                        for k in range(3):
                            acc[k] += c[k] * c[3]
                        acc[3] += c[3]
            a = acc[3] / n
            rgb = [round(acc[k] / acc[3]) if acc[3] > 0 else 0 for k in range(3)]
            row += bytes(rgb + [round(a * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, width, height, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                     + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "assets")
    for folder, name, shape, w, h in (("Figures", "speaker", person((46, 90, 136, 1.0)), 128, 384),
                                      ("Figures", "listener", person((214, 110, 50, 1.0)), 128, 384),
                                      ("Figures", "speak", speech, 128, 384),
                                      ("Hints", "swipe", swipe, 200, 240)):
        (out / folder).mkdir(parents=True, exist_ok=True)
        write_png(out / folder / f"{name}.png", w, h, render(shape, w, h))


if __name__ == "__main__":
    main()
