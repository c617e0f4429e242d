#!/usr/bin/env python3
"""Draws the program's icon in several sizes into res/icons/merovin-N.png.

A blue tile holding the two tables of the main window, the narrow header
list and the wide contents list, with a magnifying glass over the contents.
Every pixel is the average of 4 x 4 samples of the shapes, so the edges are
smooth at every size.

    tools/make_icons.py [OUT_DIR]
"""
import math
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)
SAMPLES = 4


def rounded_rect(u, v, x0, y0, x1, y1, r):
    if not (x0 <= u <= x1 and y0 <= v <= y1):
        return False
    cx = min(max(u, x0 + r), x1 - r)
    cy = min(max(v, y0 + r), y1 - r)
    return (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def segment_distance(u, v, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(u - ax - t * dx, v - ay - t * dy)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


TILE_TOP, TILE_BOTTOM = (0x4A, 0x7F, 0xC1), (0x1F, 0x3F, 0x6E)
PAPER, HEADER_BAR, ROW_LINE = (0xFF, 0xFF, 0xFF), (0xD6, 0xE2, 0xF0), (0xB8, 0xC4, 0xD2)
RING, HANDLE, GLASS = (0xF2, 0xA5, 0x1F), (0x5A, 0x3A, 0x1A), (0xDF, 0xF0, 0xFF)


def sample(u, v, size):
    """Colour and alpha of the icon at (u, v), both 0..1."""
    colour, alpha = None, 0.0
    if rounded_rect(u, v, 0.04, 0.04, 0.96, 0.96, 0.18):
        colour, alpha = mix(TILE_TOP, TILE_BOTTOM, v), 1.0
    else:
        return (0, 0, 0), 0.0
    detailed = size >= 32
    for x0, x1 in ((0.14, 0.38), (0.44, 0.86)):
        if rounded_rect(u, v, x0, 0.18, x1, 0.82, 0.03):
            colour = PAPER
            if v < 0.28:
                colour = HEADER_BAR
            elif detailed and (v - 0.28) % 0.09 < 0.025:
                colour = ROW_LINE
    # The magnifying glass over the contents list.
    cx, cy, r = 0.64, 0.58, 0.16
    d = math.hypot(u - cx, v - cy)
    if segment_distance(u, v, 0.75, 0.69, 0.88, 0.84) <= 0.055:
        colour = HANDLE
    if d <= r - 0.04:
        colour = mix(colour, GLASS, 0.65)
    elif d <= r + 0.02:
        colour = RING
    return colour, alpha


def render(size):
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            acc, total_alpha = [0.0, 0.0, 0.0], 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    u = (x + (sx + 0.5) / SAMPLES) / size
                    v = (y + (sy + 0.5) / SAMPLES) / size
                    colour, alpha = sample(u, v, size)
                    for i in range(3):
                        acc[i] += colour[i] * alpha
                    total_alpha += alpha
            n = SAMPLES * SAMPLES
            if total_alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / total_alpha) for c in acc) + (round(255 * total_alpha / n),))
        pixels.append(row)
    return pixels


def png_bytes(pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for px in row:
            raw += bytes(px)
    height, width = len(pixels), len(pixels[0])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = argv[0] if argv else os.path.join(here, "..", "res", "icons")
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(out_dir, "merovin-%d.png" % size), "wb") as f:
            f.write(png_bytes(render(size)))


if __name__ == "__main__":
    main(sys.argv[1:])
