#!/usr/bin/env python3
"""Checks a picture of Lunadesk's window against its PictureFile folder:
   check_lunadesk_picture.py WINDOW.png PICTUREFILE_DIR
Exit 0 when the background and the minimize, close and today buttons are
drawn from the folder's pictures; else 1, naming what differs."""
import struct
import sys
import zlib

# Where the main window puts its pictures (client coordinates, 500 x 300).
MIN_BUTTON = (445, 1, 25, 23)
CLOSE_BUTTON = (475, 1, 25, 23)
TODAY_BUTTON = (389, 25 + 190, 95, 20)  # in the panel, below the 25-pixel drag strip
TODAY_CORNER = 5  # columns of the today picture drawn unstretched
TITLE_STRIP = (30, 2, 410, 20)  # background only: nothing else draws there
FRAMES = 5


def read_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGB or RGBA PNG."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(f'{path}: not a PNG file')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f'{path}: only 8-bit RGB or RGBA, not interlaced')
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * bpp:x * bpp + 3]) + ((line[x * bpp + 3],) if bpp == 4 else (255,))
                     for x in range(width)])
        prev = line
    return width, height, rows


def read_bmp(path):
    """(width, height, rows of (r, g, b, 255)) of a 24-bit uncompressed BMP."""
    with open(path, 'rb') as f:
        data = f.read()
    offset = struct.unpack('<I', data[10:14])[0]
    width, height, _, bits, compression = struct.unpack('<iiHHI', data[18:34])
    if data[:2] != b'BM' or bits != 24 or compression != 0:
        raise ValueError(f'{path}: only 24-bit uncompressed BMP')
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = height - 1 - y if height > 0 else y
        line = data[offset + source * stride:offset + source * stride + width * 3]
        rows.append([(line[x * 3 + 2], line[x * 3 + 1], line[x * 3], 255) for x in range(width)])
    return width, abs(height), rows


def opaque_matches(window, picture, box, columns):
    """Whether every opaque pixel of the picture's columns lies in the window
    at box, and how many were compared."""
    left, top = box[0], box[1]
    compared = 0
    for y in range(len(picture)):
        for x in columns:
            r, g, b, a = picture[y][x]
            if a != 255:
                continue
            compared += 1
            if window[top + y][left + x - columns[0]][:3] != (r, g, b):
                return False, compared
    return True, compared


def button_drawn(window, path, box, frame_width, columns):
    """Whether one of the picture's frames is drawn at box."""
    _, _, picture = read_png(path)
    for frame in range(FRAMES):
        cols = [frame * frame_width + c for c in columns]
        same, compared = opaque_matches(window, picture, box, cols)
        if same and compared >= 10:
            return True
    return False


def main():
    window_path, folder = sys.argv[1], sys.argv[2]
    width, height, window = read_png(window_path)
    failures = []
    if (width, height) != (500, 300):
        failures.append(f'the window is {width} x {height}, not 500 x 300')
    else:
        try:
            _, _, background = read_bmp(f'{folder}/BackGroud.bmp')
            x0, y0, w, h = TITLE_STRIP
            differing = sum(window[y][x][:3] != background[y][x][:3]
                            for y in range(y0, y0 + h) for x in range(x0, x0 + w))
            if differing > w * h // 100:
                failures.append(f'background: {differing} of {w * h} pixels of the title strip differ')
            for name, box in (('bt_control_min.png', MIN_BUTTON), ('bt_control_close.png', CLOSE_BUTTON)):
                if not button_drawn(window, f'{folder}/{name}', box, box[2], list(range(box[2]))):
                    failures.append(f'{name}: no frame of it is drawn at {box[:2]}')
            if not button_drawn(window, f'{folder}/50x20button.png', TODAY_BUTTON, 50, list(range(TODAY_CORNER))):
                failures.append(f'50x20button.png: no frame of it is drawn at {TODAY_BUTTON[:2]}')
        except (OSError, ValueError) as e:
            failures.append(str(e))
    for f in failures:
        print(f'lunadesk picture: {f}', file=sys.stderr)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
