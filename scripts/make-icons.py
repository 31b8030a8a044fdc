#!/usr/bin/env python3
"""Draws the three button icons (refresh, back, settings) as 256 x 256 RGBA PNG files,
and with --app the page's app icons (192 and 512 pixels, and a maskable 512).

Each icon is a white glyph on a filled blue disc (the app icons: on a rounded blue square, or
for the maskable one a full square with the glyph inside its safe circle), built from distance
functions and anti-aliased by 4 x 4 supersampling. Only the standard library is used, so the
icons can be remade on any machine: scripts/make-icons.py assets/Icons, and
scripts/make-icons.py --app web/public/icons
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 256
SAMPLES = 4
DISC = (46, 90, 136)
GLYPH = (255, 255, 255)


def capsule(px, py, ax, ay, bx, by, r):
    """Signed distance to a thick line segment from a to b with radius r."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def triangle(px, py, a, b, c):
    """Inside test for a triangle (negative inside)."""
    def side(p1, p2):
        return (p2[0] - p1[0]) * (py - p1[1]) - (p2[1] - p1[1]) * (px - p1[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    inside = (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return -1.0 if inside else 1.0


def back(x, y):
    return min(capsule(x, y, -58, 0, 58, 0, 14),
               capsule(x, y, -58, 0, -14, 44, 14),
               capsule(x, y, -58, 0, -14, -44, 14))


def refresh(x, y):
    # An open ring from 50 to 320 degrees with an arrow head at its start, pointing along the turn.
    angle = math.degrees(math.atan2(y, x)) % 360.0
    ring = abs(math.hypot(x, y) - 56) - 14 if 50 <= angle <= 320 else 1.0
    start = math.radians(50)
    cx, cy = 56 * math.cos(start), 56 * math.sin(start)
    tx, ty = -math.sin(start), math.cos(start)          # tangent, direction of the turn
    nx, ny = math.cos(start), math.sin(start)           # outward normal
    head = triangle(x, y,
                    (cx + nx * 34, cy + ny * 34),
                    (cx - nx * 34, cy - ny * 34),
                    (cx - tx * 40, cy - ty * 40))
    return min(ring, head)


def settings(x, y):
    r = math.hypot(x, y)
    angle = math.atan2(y, x)
    # Eight teeth: the distance across the nearest tooth's axis.
    step = 2 * math.pi / 8
    nearest = round(angle / step) * step
    across = abs(r * math.sin(angle - nearest))
    tooth = max(across - 16, r - 88)
    body = r - 66
    gear = min(body, tooth)
    hole = 26 - r
    return max(gear, hole)


def rounded_box(px, py, cx, cy, hw, hh, r):
    """Signed distance to a rectangle centred on (cx, cy) with half sizes hw, hh and corner radius r."""
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def app(x, y):
    # Two picture cards in a row under a speech bubble: a sentence being built.
    cards = min(rounded_box(x, y, -34, -30, 28, 36, 8), rounded_box(x, y, 34, -30, 28, 36, 8))
    bubble = min(rounded_box(x, y, 0, 58, 62, 24, 20),
                 triangle(x, y, (-24, 40), (-4, 40), (-30, 22)))
    return min(cards, bubble)


def render_app(size, maskable):
    """The app icon at `size` pixels; the glyph is drawn in the same 256-unit frame as the others."""
    rows = []
    unit = 256 / size
    # A maskable icon's safe zone is the centred circle of 80 % of its width: the glyph is shrunk to it.
    glyph_scale = 1.25 if maskable else 1.0
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            back_n = glyph = 0
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    x = (i + (si + 0.5) / SAMPLES) * unit - 128
                    y = 128 - (j + (sj + 0.5) / SAMPLES) * unit
                    inside = maskable or rounded_box(x, y, 0, 0, 124, 124, 44) <= 0
                    if inside:
                        back_n += 1
                        if app(x * glyph_scale, y * glyph_scale) <= 0:
                            glyph += 1
            n = SAMPLES * SAMPLES
            a = back_n / n
            g = glyph / max(back_n, 1)
            rgb = [round(DISC[k] * (1 - g) + GLYPH[k] * g) for k in range(3)]
            row += bytes(rgb + [round(a * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


def render(shape):
    rows = []
    for j in range(SIZE):
        row = bytearray([0])  # PNG filter type: none
        for i in range(SIZE):
            disc = glyph = 0
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    x = i + (si + 0.5) / SAMPLES - SIZE / 2
                    y = SIZE / 2 - (j + (sj + 0.5) / SAMPLES)
                    if math.hypot(x, y) <= 124:
                        disc += 1
                        if shape(x, y) <= 0:
                            glyph += 1
            n = SAMPLES * SAMPLES
            a = disc / n
            g = glyph / max(disc, 1)
            rgb = [round(DISC[k] * (1 - g) + GLYPH[k] * g) for k in range(3)]
            row += bytes(rgb + [round(a * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, pixels, size=SIZE):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                     + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--app":
        out = Path(sys.argv[2] if len(sys.argv) > 2 else "web/public/icons")
        out.mkdir(parents=True, exist_ok=True)
        for name, size, maskable in (("app-192", 192, False), ("app-512", 512, False),
                                     ("app-maskable-512", 512, True)):
            write_png(out / f"{name}.png", render_app(size, maskable), size)
        return
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "assets/Icons")
    out.mkdir(parents=True, exist_ok=True)
    for name, shape in (("refresh", refresh), ("back", back), ("settings", settings)):
        write_png(out / f"{name}.png", render(shape))


if __name__ == "__main__":
    main()
