#!/usr/bin/env bash
# Makes the small media files the video component's tests use, in the
# folder given (created if needed). Each is a few seconds at most.
set -euo pipefail
out="$1"
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -nostdin -v error -y "$@"; }

# 3 s, 25 fps, 352x288; the grey level of frame N is 16 + 3N, so a frame's
# brightness tells which source frame it shows. Lossless.
ff -f lavfi -i "nullsrc=s=352x288:r=25:d=3,format=gray,geq=lum='16+3*N'" -pix_fmt yuv420p -c:v ffv1 ramp.mkv
# 2 s at 50 fps, twice the project's rate; luma of frame N is exactly
# 16 + 2N. Lossless.
ff -f lavfi -i "nullsrc=s=352x288:r=50:d=2,format=yuv420p,geq=lum='16+2*N':cb=128:cr=128" -c:v ffv1 ramp50.mkv
# 3 s of blue at 320x240 (another size than the frame), MPEG-4 in AVI.
ff -f lavfi -i "color=c=0x0000FF:s=320x240:r=25:d=3" -c:v mpeg4 -q:v 2 blue.avi
# 2 s of a test picture with a loud 1 kHz tone.
ff -f lavfi -i "testsrc=s=352x288:r=25:d=2" -f lavfi -i "sine=f=1000:d=2:sample_rate=44100" \
  -c:v mpeg4 -q:v 3 -c:a pcm_s16le -shortest loud.avi
# Sounds: 440 Hz (MP3) and 1000 Hz (WAV at 48 kHz).
ff -f lavfi -i "sine=f=440:d=3:sample_rate=44100" -ac 2 -c:a libmp3lame -b:a 128k tone440.mp3
ff -f lavfi -i "sine=f=1000:d=3:sample_rate=48000" -c:a pcm_s16le tone1000.wav
# Stills: green BMP at frame size, red JPEG at another size, white PNG.
ff -f lavfi -i "color=c=0x00FF00:s=352x288" -frames:v 1 green.bmp
ff -f lavfi -i "color=c=0xFF0000:s=200x150" -frames:v 1 -q:v 2 red.jpg
ff -f lavfi -i "color=c=white:s=352x288" -frames:v 1 white.png
# PNGs of other pixel formats: grey, and a palette of blue.
ff -f lavfi -i "color=c=0x808080:s=16x16,format=gray" -frames:v 1 grey.png
ff -f lavfi -i "color=c=0x0000FF:s=16x16,format=pal8" -frames:v 1 palette.png
# Overlay: 40x20, the left 20 columns opaque white, the right 20 transparent.
ff -f lavfi -i "color=c=white:s=40x20,format=rgba,geq=r=255:g=255:b=255:a='if(lt(X,20),255,0)'" \
  -frames:v 1 overlay.png
# The same picture under a Chinese name (字幕.png, UTF-8 on disk).
cp overlay.png "字幕.png"
# Photos of other shapes for the fit modes: a white circle (diameter 200)
# in the middle of a red portrait 400 x 800 and a red panorama 1440 x 400.
circle() {
  ff -f lavfi -i "color=c=red:s=$1x$2,format=rgb24,geq=r=255:g='if(lt(hypot(X-$1/2,Y-$2/2),100),255,0)':b='if(lt(hypot(X-$1/2,Y-$2/2),100),255,0)'" \
    -frames:v 1 "$3"
}
circle 400 800 portrait.png
circle 1440 400 panorama.png
# Broken media: a cut-off video, a text file named as a picture.
head -c 400 blue.avi > broken.avi
echo "not a picture" > text.png
touch stamp
