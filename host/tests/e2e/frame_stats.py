#!/usr/bin/python3
"""Pixel counts of one video frame's region, for the host's end-to-end test.

    frame_stats.py VIDEO FRAME X Y W H

Decodes frame number FRAME (counted from the first) and prints, for the
region, "sung N text N left L right R": the pixels of the sung colour
(yellow), of the text colour (white), and the first and last column holding
either (-1 when none)."""
import subprocess
import sys


def main():
    video, frame, x, y, w, h = sys.argv[1], int(sys.argv[2]), *map(int, sys.argv[3:7])
    raw = subprocess.run(
        ["ffmpeg", "-v", "error", "-i", video, "-vf",
         f"select=eq(n\\,{frame}),crop={w}:{h}:{x}:{y}", "-frames:v", "1",
         "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
        check=True, capture_output=True).stdout
    if len(raw) != w * h * 3:
        print(f"no frame {frame}", file=sys.stderr)
        return 1
    sung = text = 0
    left, right = -1, -1
    for i in range(w * h):
        r, g, b = raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]
        hit = False
        if r > 190 and g > 140 and b < 120:
            sung += 1
            hit = True
        elif r > 190 and g > 190 and b > 190:
            text += 1
            hit = True
        if hit:
            col = i % w
            left = col if left < 0 else min(left, col)
            right = max(right, col)
    print(f"sung {sung} text {text} left {left} right {right}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
