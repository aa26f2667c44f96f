#!/usr/bin/env python3
"""Writes Lunadesk's skin: the pictures of the folder PictureFile and the icon.

PictureFile/BackGroud.bmp       500 x 300, 24-bit: the main window's background
PictureFile/bt_control_min.png  five 25 x 23 frames: minimize button
PictureFile/bt_control_close.png five 25 x 23 frames: close button
PictureFile/50x20button.png     five 50 x 20 frames: the today button (今天)
lunadesk.ico                    icon 128: 32 x 32 and 16 x 16, 32-bit
lunadesk.png                    the same icon at 64 x 64, for the desktop

Button frames, left to right: normal, pressed, focused, hover, disabled.
The skin keeps to the green and grey of the skinned controls. The today
button is stretched from 50 to 95 pixels by the nine-slice rule (5-pixel
corners), so its glyphs are drawn narrow and sit in the stretched columns.

Usage: make_pictures.py [--out DIR] [--check] [--preview FILE.png]
--check compares the files in DIR with what the script draws and writes
nothing (exit status 1 on a difference). The preview shows every picture
enlarged, with the today button also stretched to 95 x 20 as it is shown.
"""

import argparse
import math
import os
import struct
import sys
import zlib

# The skinned controls' colours (R, G, B).
GREEN_DARK = (92, 140, 45)
GREEN = (102, 153, 51)
GREEN_FOCUS = (122, 162, 1)
GREEN_LIGHT = (156, 193, 39)
GREEN_PRESSED = (115, 149, 10)
GREY = (177, 177, 177)
GREY_LIGHT = (200, 200, 200)
GREY_PALE = (220, 220, 220)
WHITE = (255, 255, 255)


class Canvas:
    """RGBA pixels, each channel 0..255, rows from the top."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.px = [[list(fill) for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, rgb, alpha):
        """Paints rgb over the pixel with coverage alpha (0..1)."""
        if not (0 <= x < self.width and 0 <= y < self.height) or alpha <= 0:
            return
        alpha = min(alpha, 1.0)
        p = self.px[y][x]
        a_dst = p[3] / 255.0
        a_out = alpha + a_dst * (1 - alpha)
        for i in range(3):
            c = (rgb[i] * alpha + p[i] * a_dst * (1 - alpha)) / a_out if a_out > 0 else 0
            p[i] = int(round(c))
        p[3] = int(round(a_out * 255))

    def shape(self, inside, box, rgb, opacity=1.0, samples=4):
        """Fills the points where inside(x, y) holds, anti-aliased by
        samples x samples sub-pixels; box limits the pixels looked at."""
        x0, y0, x1, y1 = box
        n = samples * samples
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                if (inside(x, y) and inside(x + 1, y) and inside(x, y + 1) and inside(x + 1, y + 1)
                        and inside(x + 0.5, y + 0.5)):
                    self.blend(x, y, rgb, opacity)  # well inside: no need to sample
                    continue
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                            hits += 1
                if hits:
                    self.blend(x, y, rgb, opacity * hits / n)

    def round_rect(self, left, top, right, bottom, radius, rgb, opacity=1.0):
        def inside(px, py):
            if not (left <= px < right and top <= py < bottom):
                return False
            cx = min(max(px, left + radius), right - radius)
            cy = min(max(py, top + radius), bottom - radius)
            return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius
        self.shape(inside, (int(left), int(top), int(math.ceil(right)), int(math.ceil(bottom))), rgb, opacity)

    def round_frame(self, left, top, right, bottom, radius, width, rgb, opacity=1.0):
        """A rounded outline of the given width along the inside of the box."""
        def inside_box(l, t, r, b, rad, px, py):
            if not (l <= px < r and t <= py < b):
                return False
            cx = min(max(px, l + rad), r - rad)
            cy = min(max(py, t + rad), b - rad)
            return (px - cx) ** 2 + (py - cy) ** 2 <= rad * rad

        def inside(px, py):
            return (inside_box(left, top, right, bottom, radius, px, py)
                    and not inside_box(left + width, top + width, right - width, bottom - width,
                                       max(radius - width, 0), px, py))
        self.shape(inside, (int(left), int(top), int(math.ceil(right)), int(math.ceil(bottom))), rgb, opacity)

    def segment(self, ax, ay, bx, by, width, rgb, opacity=1.0):
        """A stroke with round ends from (ax, ay) to (bx, by)."""
        half = width / 2.0
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1e-9

        def inside(px, py):
            t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
            qx, qy = ax + t * dx - px, ay + t * dy - py
            return qx * qx + qy * qy <= half * half
        box = (int(min(ax, bx) - half - 1), int(min(ay, by) - half - 1),
               int(max(ax, bx) + half + 2), int(max(ay, by) + half + 2))
        self.shape(inside, box, rgb, opacity)

    def bits(self, rows, left, top, rgb, opacity=1.0):
        """Pixel art: '#' is a pixel in rgb."""
        for y, row in enumerate(rows):
            for x, c in enumerate(row):
                if c == "#":
                    self.blend(left + x, top + y, rgb, opacity)

    def paste(self, other, left, top):
        for y in range(other.height):
            for x in range(other.width):
                p = other.px[y][x]
                self.blend(left + x, top + y, p[:3], p[3] / 255.0)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


# ---------------------------------------------------------------------------
# The background, 500 x 300. Main window geometry: a 25-pixel drag strip with
# the two buttons at its right end; the panel below it holds the texts on the
# left, the month grid at (261, 39)-(489, 189), the today button at
# (389, 215)-(484, 235) and the today and clock line at y 270.

def background():
    w, h = 500, 300
    c = Canvas(w, h)
    top_body, bottom_body = (240, 244, 234), (224, 231, 216)
    for y in range(h):
        for x in range(w):
            if y < 25:
                rgb = lerp((118, 170, 64), GREEN_DARK, y / 24.0)
            elif y == 25:
                rgb = (74, 116, 36)
            else:
                rgb = lerp(top_body, bottom_body, (y - 26) / (h - 27))
            c.px[y][x] = [rgb[0], rgb[1], rgb[2], 255]
    # A pale crescent moon at the strip's left end.
    moon = Canvas(22, 22)
    moon.shape(lambda px, py: (px - 11) ** 2 + (py - 11) ** 2 <= 64 and (px - 14.5) ** 2 + (py - 8.5) ** 2 > 49,
               (0, 0, 22, 22), (250, 240, 186))
    c.paste(moon, 4, 2)
    # Three cards: the day's facts on the left, the month grid, today and clock.
    card, edge = (251, 252, 248), (196, 207, 184)
    for (l, t, r, b) in ((7, 32, 252, 292), (255, 32, 494, 196), (255, 202, 494, 292)):
        c.round_rect(l + 1, t + 2, r + 1, b + 2, 6, (150, 165, 135), 0.25)  # soft shadow
        c.round_rect(l, t, r, b, 6, edge)
        c.round_rect(l + 1, t + 1, r - 1, b - 1, 5, card)
    # A thin green rule under the controls row and under the lunar lines.
    for y, (x0, x1) in ((66, (14, 245)), (140, (14, 245))):
        for x in range(x0, x1):
            c.blend(x, y, GREEN_LIGHT, 0.55)
    # Distant hills at the foot of the left card, in washes of green.
    for layer, (base, amp, freq, phase, rgb, op) in enumerate((
            (236, 14, 0.021, 0.7, (190, 214, 160), 0.55),
            (252, 12, 0.033, 2.1, (156, 193, 110), 0.55),
            (268, 8, 0.047, 4.0, (122, 168, 80), 0.50))):
        def inside(px, py, base=base, amp=amp, freq=freq, phase=phase):
            crest = base - amp * (0.6 * math.sin(px * freq + phase) + 0.4 * math.sin(px * freq * 2.3 + phase * 1.7))
            return py >= crest
        c.shape(lambda px, py, f=inside: f(px, py) and (px - 8.5) >= 0 and px < 250.5 and py < 290.5
                and not (py > 285.5 and (px < 13.5 or px > 245.5)),
                (8, 210, 251, 291), rgb, op, samples=2)
    return c


# ---------------------------------------------------------------------------
# The minimize and close buttons: five 25 x 23 frames. They sit on the green
# strip, so the glyph is white; hover and press show a rounded plate.

FRAMES = ("normal", "pressed", "focused", "hover", "disabled")


def window_button(glyph):
    fw, fh = 25, 23
    c = Canvas(fw * 5, fh)
    for k, state in enumerate(FRAMES):
        f = Canvas(fw, fh)
        shift = 1 if state == "pressed" else 0
        if state == "hover":
            f.round_rect(2, 2, fw - 2, fh - 2, 4, (196, 84, 64) if glyph == "close" else GREEN_LIGHT)
        elif state == "pressed":
            f.round_rect(2, 2, fw - 2, fh - 2, 4, (150, 56, 44) if glyph == "close" else GREEN_PRESSED)
        elif state == "focused":
            f.round_frame(2, 2, fw - 2, fh - 2, 4, 1, WHITE, 0.7)
        ink = WHITE if state != "disabled" else GREY_LIGHT
        ink_opacity = 1.0 if state != "disabled" else 0.8
        cx, cy = 12.5 + shift, 11.5 + shift
        if glyph == "close":
            d = 4.0
            f.segment(cx - d, cy - d, cx + d, cy + d, 1.8, ink, ink_opacity)
            f.segment(cx - d, cy + d, cx + d, cy - d, 1.8, ink, ink_opacity)
        else:
            f.segment(cx - 4.5, cy + 3.5, cx + 4.5, cy + 3.5, 2.0, ink, ink_opacity)
        c.paste(f, k * fw, 0)
    return c


# ---------------------------------------------------------------------------
# The today button: five 50 x 20 frames. The nine-slice rule keeps the
# 5-pixel corners and stretches columns 5..44 of a frame to 85 columns, so
# the two glyphs are drawn about half as wide as they are tall and appear in
# proportion once stretched.

GLYPH_JIN = [  # 今, as it reads on the stretched button
    ".....#......",
    "....#.#.....",
    "...#...#....",
    "..#.....#...",
    ".#...#...##.",
    "#.....#....#",
    "............",
    ".#########..",
    "........#...",
    ".......#....",
    "......#.....",
    ".....#......",
]
GLYPH_TIAN = [  # 天
    ".##########.",
    ".....#......",
    ".....#......",
    ".....#......",
    "############",
    ".....#......",
    "....#.#.....",
    "....#.#.....",
    "...#...#....",
    "..#.....#...",
    ".#.......#..",
    "#.........##",
]

STRETCHED = 95  # the today button's width


def condensed_text(frame_width, corner=5):
    """The caption as coverage per frame pixel: the glyphs are laid out at
    the stretched width with bold vertical strokes, then squeezed back into
    the frame's stretched columns by area, so the stretch restores them."""
    gap = 3
    text_width = 2 * 12 + gap + 1
    left = (STRETCHED - text_width) // 2
    wide = {}
    for i, glyph in enumerate((GLYPH_JIN, GLYPH_TIAN)):
        for y, row in enumerate(glyph):
            for x, c in enumerate(row):
                if c == "#":
                    for bold in (0, 1):
                        wide[(left + i * (12 + gap) + x + bold, y)] = 1.0
    inner, finner = STRETCHED - 2 * corner, frame_width - 2 * corner
    scale = inner / finner
    cover = {}
    for (x, y) in wide:
        # Display column x covers frame span [a, a + 1/scale).
        a = corner + (x - corner) / scale
        b = a + 1 / scale
        col = int(a)
        while col < b:
            part = min(b, col + 1) - max(a, col)
            cover[(col, y)] = cover.get((col, y), 0.0) + part
            col += 1
    return {k: min(v, 1.0) for k, v in cover.items()}


def today_button():
    fw, fh = 50, 20
    c = Canvas(fw * 5, fh)
    looks = {
        "normal": (GREEN, (126, 176, 72), WHITE),
        "pressed": (GREEN_PRESSED, GREEN_PRESSED, WHITE),
        "focused": (GREEN, (126, 176, 72), WHITE),
        "hover": (GREEN_LIGHT, (176, 210, 78), WHITE),
        "disabled": (GREY_PALE, GREY_PALE, (160, 160, 160)),
    }
    for k, state in enumerate(FRAMES):
        fill, highlight, ink = looks[state]
        f = Canvas(fw, fh)
        edge = GREY if state == "disabled" else (72, 114, 34)
        f.round_rect(0, 0, fw, fh, 4, edge)
        f.round_rect(1, 1, fw - 1, fh - 1, 3, fill)
        # A lighter upper half gives the plate a little relief.
        for y in range(2, 9):
            for x in range(2, fw - 2):
                f.blend(x, y, highlight, 0.6 * (1 - (y - 2) / 7.0))
        if state == "focused":
            f.round_frame(1, 1, fw - 1, fh - 1, 3, 1, WHITE, 0.85)
        shift = 1 if state == "pressed" else 0
        for (x, y), alpha in condensed_text(fw).items():
            f.blend(x + shift, y + 4 + shift, ink, alpha)
        c.paste(f, k * fw, 0)
    return c


def nine_slice(picture, frame, fw, fh, w, h, smooth, corner=5):
    """The frame stretched to w x h as the picture button draws it, by the
    nearest pixel or (smooth) linearly, for the preview."""
    out = Canvas(w, h)
    fx = frame * fw

    def source(d, size, fsize):
        if d < corner:
            return float(d)
        if d >= size - corner:
            return float(fsize - (size - d))
        inner, finner = size - 2 * corner, fsize - 2 * corner
        return corner + (d - corner + 0.5) * finner / inner - 0.5
    for y in range(h):
        sy = int(round(source(y, h, fh)))
        for x in range(w):
            sx = source(x, w, fw)
            if not smooth:
                out.px[y][x] = list(picture.px[sy][fx + int(sx + 0.5)])
                continue
            x0 = max(0, min(fw - 1, int(math.floor(sx))))
            x1 = min(fw - 1, x0 + 1)
            t = min(max(sx - x0, 0.0), 1.0)
            a, b = picture.px[sy][fx + x0], picture.px[sy][fx + x1]
            out.px[y][x] = [int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4)]
    return out


# ---------------------------------------------------------------------------
# The icon: a desk calendar page with a green head, two rings and a crescent.

def icon(size):
    c = Canvas(size, size)
    s = size / 32.0
    c.round_rect(2 * s, 4 * s, 30 * s, 30 * s, 3 * s, (70, 104, 40))
    c.round_rect(3 * s, 5 * s, 29 * s, 29 * s, 2.2 * s, (250, 251, 246))
    c.round_rect(3 * s, 5 * s, 29 * s, 12 * s, 2.2 * s, GREEN)
    c.shape(lambda px, py: 3 * s <= px < 29 * s and 9 * s <= py < 12 * s, (0, 0, size, size), GREEN)
    for rx in (10, 22):
        c.round_rect((rx - 1.5) * s, 2 * s, (rx + 1.5) * s, 8 * s, 1.5 * s, GREY)
    # Crescent on the page.
    c.shape(lambda px, py: (px - 16 * s) ** 2 + (py - 20.5 * s) ** 2 <= (6.5 * s) ** 2
            and (px - 19 * s) ** 2 + (py - 18 * s) ** 2 > (5.6 * s) ** 2, (0, 0, size, size), (214, 160, 40))
    return c


# ---------------------------------------------------------------------------
# File formats.

def png_bytes(canvas):
    """An 8-bit RGBA PNG."""
    raw = bytearray()
    for row in canvas.px:
        raw.append(0)
        for p in row:
            raw += bytes(p)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def bmp24_bytes(canvas):
    """A 24-bit BMP file, bottom-up."""
    stride = (canvas.width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(canvas.px):
        line = bytearray()
        for p in row:
            line += bytes((p[2], p[1], p[0]))
        line += bytes(stride - len(line))
        pixels += line
    offset = 14 + 40
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + bytes(pixels)


def ico_bytes(canvases):
    """An ICO file with one 32-bit entry (and its AND mask) per canvas."""
    entries, images = [], []
    for cv in canvases:
        w, h = cv.width, cv.height
        xor = bytearray()
        for row in reversed(cv.px):
            for p in row:
                xor += bytes((p[2], p[1], p[0], p[3]))
        mask_stride = ((w + 31) // 32) * 4
        mask = bytearray()
        for row in reversed(cv.px):
            line = bytearray(mask_stride)
            for x, p in enumerate(row):
                if p[3] == 0:
                    line[x // 8] |= 0x80 >> (x % 8)
            mask += line
        info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append(info + bytes(xor) + bytes(mask))
        entries.append((w, h))
    out = struct.pack("<HHH", 0, 1, len(canvases))
    offset = 6 + 16 * len(canvases)
    for (w, h), data in zip(entries, images):
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def all_files():
    """{relative path: bytes} of everything the script writes."""
    return {
        os.path.join("PictureFile", "BackGroud.bmp"): bmp24_bytes(background()),
        os.path.join("PictureFile", "bt_control_min.png"): png_bytes(window_button("min")),
        os.path.join("PictureFile", "bt_control_close.png"): png_bytes(window_button("close")),
        os.path.join("PictureFile", "50x20button.png"): png_bytes(today_button()),
        "lunadesk.ico": ico_bytes([icon(32), icon(16)]),
        "lunadesk.png": png_bytes(icon(64)),
    }


def preview(scale=3):
    """Every picture enlarged on a grey sheet, the today button also as shown."""
    back = background()
    pictures = [window_button("min"), window_button("close"), today_button()]
    btn = today_button()
    stretched = [nine_slice(btn, k, 50, 20, 95, 20, smooth) for smooth in (False, True) for k in range(5)]
    items = [(back, 1)] + [(p, scale) for p in pictures] + [(s, scale) for s in stretched] + [(icon(64), 1)]
    gap = 6
    width = max(cv.width * sc for cv, sc in items) + 2 * gap
    height = sum(cv.height * sc + gap for cv, sc in items) + gap
    sheet = Canvas(width, height, (150, 150, 150, 255))
    top = gap
    for cv, sc in items:
        for y in range(cv.height * sc):
            for x in range(cv.width * sc):
                p = cv.px[y // sc][x // sc]
                sheet.blend(gap + x, top + y, p[:3], p[3] / 255.0)
        top += cv.height * sc + gap
    return png_bytes(sheet)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--preview")
    args = parser.parse_args(argv)
    files = all_files()
    if args.check:
        stale = []
        for name, data in sorted(files.items()):
            path = os.path.join(args.out, name)
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(name)
            except OSError:
                stale.append(name)
        for name in stale:
            print("out of date: %s (run make_pictures.py)" % name, file=sys.stderr)
        return 1 if stale else 0
    for name, data in files.items():
        path = os.path.join(args.out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if args.preview:
        with open(args.preview, "wb") as f:
            f.write(preview())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
