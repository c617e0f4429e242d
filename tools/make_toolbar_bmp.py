#!/usr/bin/env python3
"""Draws the toolbar's image strip, pixel by pixel, into res/toolbar.bmp.

Nine images of 16 x 15 pixels side by side (144 x 15, 24 bits per pixel).
Magenta (0xFF00FF) is transparent. Images 0 to 4 are drawn: a green check
mark, a refresh sign of two curved blue arrows, a blue arrow pointing left, a
blue arrow pointing right, a document with a magnifying glass. Images 5 to 8
are all magenta.

    tools/make_toolbar_bmp.py [OUT.bmp] [--preview OUT.png]
"""
import os
import struct
import sys

W, H, COUNT = 16, 15, 9
MAGENTA = (0xFF, 0x00, 0xFF)

PALETTE = {
    ".": MAGENTA,
    "G": (0x2E, 0xB8, 0x2E),  # green
    "g": (0x0B, 0x6E, 0x0B),  # dark green edge
    "B": (0x2F, 0x6F, 0xD8),  # blue
    "b": (0x12, 0x3C, 0x8C),  # dark blue edge
    "K": (0x40, 0x40, 0x40),  # outline
    "W": (0xFF, 0xFF, 0xFF),  # paper
    "S": (0xA8, 0xA8, 0xA8),  # text lines
    "L": (0xC8, 0xE4, 0xFF),  # lens glass
    "N": (0x8A, 0x5A, 0x2B),  # handle
}

CHECK_MARK = [
    "................",
    "..............g.",
    ".............gGg",
    "............gGGg",
    "...........gGGg.",
    "..........gGGg..",
    ".g.......gGGg...",
    "gGg.....gGGg....",
    "gGGg...gGGg.....",
    ".gGGg.gGGg......",
    "..gGGgGGg.......",
    "...gGGGg........",
    "....gGg.........",
    ".....g..........",
    "................",
]

ARROW_LEFT = [
    "................",
    "................",
    "......b.........",
    ".....bB.........",
    "....bBB.........",
    "...bBBBbbbbbbbb.",
    "..bBBBBBBBBBBBb.",
    ".bBBBBBBBBBBBBb.",
    "..bBBBBBBBBBBBb.",
    "...bBBBbbbbbbbb.",
    "....bBB.........",
    ".....bB.........",
    "......b.........",
    "................",
    "................",
]

DOCUMENT = [
    "KKKKKKKK........",
    "KWWWWWWKK.......",
    "KWSSSSWKWK......",
    "KWWWWWWKKKK.....",
    "KWSSSSSSSWK.....",
    "KWWWWWWWWWK.....",
    "KWSSSSKKKKK.....",
    "KWWWWKLLLLK.....",
    "KWSSKLLWLLLK....",
    "KWWWKLWLLLLK....",
    "KWWWKLLLLLLK....",
    "KKKKKKLLLLKN....",
    "......KKKKNNN...",
    "...........NNN..",
    "............NN..",
]


# Two arcs around the centre, each ending in an arrowhead, chasing each
# other clockwise: the upper arc ends pointing down at the right, the lower
# one pointing up at the left.
REFRESH_SIGN = [
    "................",
    ".....bbbbbb.....",
    "...bbBBBBBBbb...",
    "..bBBbbbbbbBBb..",
    "..bBb......bBb..",
    "..bb.......BBBBB",
    "............BBB.",
    "..B..........B..",
    ".BBB............",
    "BBBBB.......bb..",
    "..bBb......bBb..",
    "..bBBbbbbbbBBb..",
    "...bbBBBBBBbb...",
    ".....bbbbbb.....",
    "................",
]


def mirrored(art):
    return [row[::-1] for row in art]


def blank():
    return ["." * W] * H


def images():
    return [CHECK_MARK, REFRESH_SIGN, ARROW_LEFT, mirrored(ARROW_LEFT), DOCUMENT] + [blank()] * 4


def strip_pixels():
    """Rows top to bottom of (r, g, b) across the whole strip."""
    arts = images()
    assert len(arts) == COUNT
    for art in arts:
        assert len(art) == H and all(len(row) == W for row in art), art
    return [[PALETTE[ch] for art in arts for ch in art[y]] for y in range(H)]


def bmp_bytes(pixels):
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        body += line
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info))
    return header + info + bytes(body)


def scaled_rgba(pixels, scale):
    """The strip enlarged scale times, each pixel opaque, for a preview."""
    return [[px + (255,) for px in row for _ in range(scale)] for row in pixels for _ in range(scale)]


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "res", "toolbar.bmp")
    preview = None
    args = list(argv)
    if "--preview" in args:
        i = args.index("--preview")
        preview = args[i + 1]
        del args[i : i + 2]
    if args:
        out = args[0]
    pixels = strip_pixels()
    with open(out, "wb") as f:
        f.write(bmp_bytes(pixels))
    if preview:
        from make_icons import png_bytes

        with open(preview, "wb") as f:
            f.write(png_bytes(scaled_rgba(pixels, 8)))


if __name__ == "__main__":
    main(sys.argv[1:])
