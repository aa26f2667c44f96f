#!/usr/bin/python3
"""Pixel counts of regions of video frames, for the host's end-to-end test.

    frame_stats.py VIDEO FRAME X Y W H
    frame_stats.py VIDEO FRAME:X:Y:W:H [FRAME:X:Y:W:H ...]

Decodes the frames asked for (counted from the first, in one pass) and
prints, for each region in the order given, "sung N text N left L right R
sungright S": the pixels of the sung colour (yellow), of the text colour
(white), the first and last column holding either and the last column
holding the sung colour (-1 when none)."""
import subprocess
import sys


def region_stats(frame, width, x, y, w, h):
    sung = text = 0
    left = right = sung_right = -1
    for row in range(y, y + h):
        base = 3 * (row * width + x)
        for col in range(w):
            i = base + 3 * col
            r, g, b = frame[i], frame[i + 1], frame[i + 2]
            if r > 190 and g > 140 and b < 120:
                sung += 1
                sung_right = max(sung_right, col)
            elif r > 190 and g > 190 and b > 190:
                text += 1
            else:
                continue
            left = col if left < 0 else min(left, col)
            right = max(right, col)
    return f"sung {sung} text {text} left {left} right {right} sungright {sung_right}"


def main():
    video = sys.argv[1]
    if len(sys.argv) == 7:
        asked = [":".join(sys.argv[2:7])]
    else:
        asked = sys.argv[2:]
    regions = [tuple(map(int, a.split(":"))) for a in asked]
    probe = subprocess.run(
        ["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
         "-of", "csv=p=0", video], check=True, capture_output=True, text=True).stdout.split(",")
    width, height = int(probe[0]), int(probe[1])
    frames = sorted({r[0] for r in regions})
    select = "+".join(f"eq(n\\,{n})" for n in frames)
    raw = subprocess.run(
        ["ffmpeg", "-v", "error", "-i", video, "-vf", f"select={select}", "-fps_mode", "passthrough",
         "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
        check=True, capture_output=True).stdout
    size = width * height * 3
    if len(raw) != size * len(frames):
        print(f"got {len(raw) // size} of the frames {frames}", file=sys.stderr)
        return 1
    for n, x, y, w, h in regions:
        i = frames.index(n)
        print(region_stats(raw[i * size:(i + 1) * size], width, x, y, w, h))
    return 0


if __name__ == "__main__":
    sys.exit(main())
