#!/usr/bin/env python3
"""Writes the 42 lunar label pictures of the month view.

Each label is an 8 x 16 BMP, 4 bits per pixel with the standard 16-colour
palette: two 8 x 8 glyphs stacked, black strokes (index 0) on white
(index 15). Days 1-30 are lunar_day_01.bmp .. lunar_day_30.bmp, months 1-12
lunar_month_01.bmp .. lunar_month_12.bmp.

Usage: make_labels.py [--out DIR] [--check] [--preview FILE.png] [--scale N]
--check compares the files in DIR with what the glyph table gives and writes
nothing (exit status 1 on a difference). The preview is an enlarged sheet of
all labels, for checking the artwork.
"""

import argparse
import os
import struct
import sys
import zlib

# The 8 x 8 glyphs: '#' is a stroke pixel. Most glyphs keep the last row and
# column blank so that the two stacked glyphs and the day number beside the
# label stay apart.
GLYPHS = {
    "一": [
        "........",
        "........",
        "........",
        "#######.",
        "........",
        "........",
        "........",
        "........",
    ],
    "二": [
        "........",
        ".#####..",
        "........",
        "........",
        "........",
        "#######.",
        "........",
        "........",
    ],
    "三": [
        ".#####..",
        "........",
        "........",
        "..###...",
        "........",
        "........",
        "#######.",
        "........",
    ],
    "四": [
        "#######.",
        "#.#.#.#.",
        "#.#.#.#.",
        "#.#..##.",
        "##....#.",
        "#.....#.",
        "#######.",
        "........",
    ],
    "五": [
        "#######.",
        "..#.....",
        "..#.....",
        "..####..",
        "..#..#..",
        ".#...#..",
        "#######.",
        "........",
    ],
    "六": [
        "...#....",
        "....#...",
        "#######.",
        "........",
        "..#.#...",
        ".#...#..",
        "#.....#.",
        "........",
    ],
    "七": [
        "..#.....",
        "..#.....",
        "#######.",
        "..#.....",
        "..#.....",
        "..#...#.",
        "...####.",
        "........",
    ],
    "八": [
        "..#.#...",
        "..#.#...",
        "..#..#..",
        ".#...#..",
        ".#....#.",
        "#.....#.",
        "#.......",
        "........",
    ],
    "九": [
        ".#......",
        ".#......",
        "#####...",
        ".#..#...",
        ".#..#...",
        "#...#..#",
        "#....###",
        "........",
    ],
    "十": [
        "...#....",
        "...#....",
        "...#....",
        "#######.",
        "...#....",
        "...#....",
        "...#....",
        "........",
    ],
    "廿": [
        ".#...#..",
        ".#...#..",
        "#######.",
        ".#...#..",
        ".#...#..",
        ".#...#..",
        ".#####..",
        "........",
    ],
    "初": [
        ".#......",
        "###.####",
        "..#..#.#",
        ".##..#.#",
        "#.#..#.#",
        "..#.#..#",
        "..#.#.##",
        "........",
    ],
    "正": [
        "#######.",
        "...#....",
        "...#....",
        ".#.####.",
        ".#.#....",
        ".#.#....",
        "#######.",
        "........",
    ],
    "月": [
        ".#####..",
        ".#...#..",
        ".#####..",
        ".#...#..",
        ".#####..",
        ".#...#..",
        "#...##..",
        "........",
    ],
    # 十一 and 十二 squeezed into one glyph for the months 11 and 12.
    "十一": [
        ".#......",
        ".#......",
        ".#......",
        "###.####",
        ".#......",
        ".#......",
        ".#......",
        "........",
    ],
    "十二": [
        ".#......",
        ".#..###.",
        ".#......",
        "###.....",
        ".#......",
        ".#..####",
        ".#......",
        "........",
    ],
}

NUMERALS = "一二三四五六七八九十"


def day_label(day):
    """The two glyph names of lunar day 1-30."""
    if day <= 10:
        return ("初", NUMERALS[day - 1])
    if day < 20:
        return ("十", NUMERALS[day - 11])
    if day == 20:
        return ("二", "十")
    if day < 30:
        return ("廿", NUMERALS[day - 21])
    return ("三", "十")


def month_label(month):
    """The two glyph names of lunar month 1-12."""
    if month == 1:
        return ("正", "月")
    if month <= 10:
        return (NUMERALS[month - 1], "月")
    return (("十一", "十二")[month - 11], "月")


def all_labels():
    """(file name, upper glyph, lower glyph) in resource order 191..232."""
    labels = []
    for day in range(1, 31):
        labels.append(("lunar_day_%02d.bmp" % day,) + day_label(day))
    for month in range(1, 13):
        labels.append(("lunar_month_%02d.bmp" % month,) + month_label(month))
    return labels


def label_pixels(upper, lower):
    """16 rows of 8 booleans, True for a stroke."""
    rows = []
    for name in (upper, lower):
        glyph = GLYPHS[name]
        assert len(glyph) == 8 and all(len(r) == 8 for r in glyph), name
        rows.extend([[c == "#" for c in r] for r in glyph])
    return rows


# The standard 16-colour palette (R, G, B).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, WHITE = 0, 15


def bmp_bytes(rows):
    """A 4-bit BMP file of the rows, bottom-up as BMP stores them."""
    width, height = len(rows[0]), len(rows)
    stride = ((width * 4 + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, on in enumerate(row):
            index = BLACK if on else WHITE
            # The left pixel of each byte is the high nibble.
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
        pixels += line
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 0, 0, 16, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + bytes(pixels)


def png_bytes(width, height, rgb_rows):
    """An 8-bit RGB PNG of rows of (r, g, b) tuples."""
    raw = bytearray()
    for row in rgb_rows:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def preview_png(labels, scale):
    """All labels enlarged on one sheet, ten to a row, on a grey ground."""
    per_row, gap = 10, 2 * scale
    count = len(labels)
    lines = (count + per_row - 1) // per_row
    width = per_row * (8 * scale + gap) + gap
    height = lines * (16 * scale + gap) + gap
    grey, black, white, grid = (160, 160, 160), (0, 0, 0), (255, 255, 255), (230, 230, 230)
    sheet = [[grey] * width for _ in range(height)]
    for i, (_, upper, lower) in enumerate(labels):
        rows = label_pixels(upper, lower)
        left = gap + (i % per_row) * (8 * scale + gap)
        top = gap + (i // per_row) * (16 * scale + gap)
        for y in range(16 * scale):
            for x in range(8 * scale):
                on = rows[y // scale][x // scale]
                colour = black if on else white
                if not on and (x % scale == 0 or y % scale == 0):
                    colour = grid
                sheet[top + y][left + x] = colour
    return png_bytes(width, height, sheet)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--check", action="store_true", help="compare the files in --out instead of writing them")
    parser.add_argument("--preview", help="write an enlarged sheet of all labels to this PNG file")
    parser.add_argument("--scale", type=int, default=8)
    args = parser.parse_args(argv)

    labels = all_labels()
    assert len(labels) == 42
    stale = []
    for name, upper, lower in labels:
        path = os.path.join(args.out, name)
        data = bmp_bytes(label_pixels(upper, lower))
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(name)
            except OSError:
                stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if args.preview:
        with open(args.preview, "wb") as f:
            f.write(preview_png(labels, args.scale))
    if stale:
        print("out of date: " + " ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
