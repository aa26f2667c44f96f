#!/usr/bin/env bash
# Makes the sample project in a folder: pictures and a background drawn by
# ffmpeg's test sources, a two-note tone, a Chinese LRC file in UTF-8 and the
# manifest that ties them together.
#   bash host/sample/make_sample.sh FOLDER [SECONDS]
# SECONDS (default 20) is the length of the video; the lyrics follow it.
set -euo pipefail

dir=${1:?usage: make_sample.sh FOLDER [SECONDS]}
seconds=${2:-20}
mkdir -p "$dir"
cd "$dir"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

# Four pictures, each shown for a quarter of the video, over a moving
# background clip.
ff -f lavfi -i "testsrc2=size=352x288:rate=1" -frames:v 1 picture1.png
ff -f lavfi -i "mandelbrot=size=352x288:rate=1" -frames:v 1 picture2.png
ff -f lavfi -i "smptehdbars=size=352x288:rate=1" -frames:v 1 picture3.png
ff -f lavfi -i "gradients=size=352x288:rate=1:seed=7" -frames:v 1 picture4.png
ff -f lavfi -i "cellauto=size=352x288:rate=25:rule=18" -t 4 -pix_fmt yuv420p -c:v mpeg4 -q:v 4 background.avi
# A tone that changes pitch every second, and a quiet hum under it.
ff -f lavfi -i "sine=frequency=440:beep_factor=2:sample_rate=44100:duration=$seconds" -ac 2 tone.wav
ff -f lavfi -i "sine=frequency=110:sample_rate=44100:duration=$seconds" -af volume=0.3 -ac 2 hum.wav

# The lyrics: a line every few seconds from 1 s on, and a blank line at the
# end that clears the screen. The text is Li Bai's 静夜思 (Tang dynasty,
# in the public domain).
lines=("床前明月光" "疑是地上霜" "举头望明月" "低头思故乡")
{
  printf '[ti:静夜思]\n[ar:李白]\n[by:photoloom-host]\n'
  step=$(( seconds * 100 / (${#lines[@]} + 1) ))
  t=100
  for line in "${lines[@]}"; do
    printf '[%02d:%02d.%02d]%s\n' $(( t / 6000 )) $(( t / 100 % 60 )) $(( t % 100 )) "$line"
    t=$(( t + step ))
  done
  printf '[%02d:%02d.%02d]\n' $(( t / 6000 )) $(( t / 100 % 60 )) $(( t % 100 ))
} > song.lrc

q=$(( seconds / 4 ))
cat > project.json <<JSON
{
  "output": "sample.mpg",
  "format": "vcd",
  "clips": [
    {"path": "picture1.png", "start": 0, "end": $q},
    {"path": "picture2.png", "start": $q, "end": $(( 2 * q ))},
    {"path": "picture3.png", "start": $(( 2 * q )), "end": $(( 3 * q ))},
    {"path": "picture4.png", "start": $(( 3 * q )), "end": $seconds}
  ],
  "background_clips": [{"path": "background.avi", "start": 0, "end": $seconds}],
  "audio": [{"path": "tone.wav", "start": 0, "end": $seconds}],
  "background_audio": [{"path": "hum.wav", "start": 0, "end": $seconds}],
  "lyrics": {"file": "song.lrc", "timing": "shift"}
}
JSON
echo "$dir/project.json"
