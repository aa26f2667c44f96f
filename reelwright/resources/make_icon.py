#!/usr/bin/env python3
"""Writes reelwright.ico: a 32 x 32 film frame (32-bit BGRA with an AND mask)."""
import struct
import sys

W = H = 32


def pixel(x, y):
    # Film strip: dark band with sprocket holes left and right, a picture between.
    if x < 6 or x >= 26:
        if y % 6 in (2, 3) and (1 <= x % 26 <= 4 or 27 <= x <= 30):
            return (235, 235, 235, 255)
        return (40, 40, 48, 255)
    if y < 3 or y >= 29:
        return (40, 40, 48, 255)
    # Sky over a hill, with a sun.
    if (x - 20) ** 2 + (y - 9) ** 2 <= 9:
        return (250, 200, 60, 255)
    if y > 20 - (x - 6) // 3:
        return (70, 150, 70, 255)
    return (120, 180, 240, 255)


def main(out):
    rows = []
    for y in range(H - 1, -1, -1):  # bottom-up
        for x in range(W):
            r, g, b, a = pixel(x, y)
            rows.append(struct.pack("<BBBB", b, g, r, a))
    xor = b"".join(rows)
    mask = bytes(4 * H)  # 32 bits a row, all opaque
    header = struct.pack("<IiiHHIIiiII", 40, W, 2 * H, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", W, H, 0, 0, 1, 32, len(image), 6 + 16)
    with open(out, "wb") as f:
        f.write(icondir + entry + image)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "reelwright.ico")
