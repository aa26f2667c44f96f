#!/usr/bin/env bash
# Speed and memory of the video component against plain FFmpeg.
#
# A 60 s VCD project: a main clip, a background clip under it, two audio
# tracks and 100 lyric-style overlay pictures (352x30 PNG with alpha at
# y = 258, 0.6 s each, one after the other). It is rendered three times
# through the component (videoedit_render) and three times by one ffmpeg
# command doing the same work on the same inputs; the medians are compared.
# Targets: component time <= 1.5 x ffmpeg time, peak memory <= 150 MB.
#
#   bash bench/videoedit_bench.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
render="$build/videoedit/videoedit_render"
if [ ! -x "$render" ]; then
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" --target videoedit_render -j2 >/dev/null
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/videoedit-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
ff() { ffmpeg -nostdin -v error -y "$@"; }

echo "making the inputs in $work ..."
ff -f lavfi -i "testsrc=s=352x288:r=25:d=60" -c:v mpeg4 -q:v 3 "$work/main.avi"
ff -f lavfi -i "mandelbrot=s=320x240:r=25,trim=duration=60" -c:v mpeg4 -q:v 3 "$work/bg.avi"
ff -f lavfi -i "sine=f=440:d=60:sample_rate=44100" -ac 2 -c:a libmp3lame -b:a 128k "$work/song.mp3"
ff -f lavfi -i "sine=f=660:d=60:sample_rate=44100" -ac 2 -c:a libmp3lame -b:a 128k "$work/bgsong.mp3"
for i in $(seq 0 99); do
  x=$((i % 50 * 5))
  ff -f lavfi -i "color=c=yellow:s=352x30,format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='if(between(X,$x,$x+99)*between(Y,4,25),255,0)'" \
    -frames:v 1 "$work/${i}LRC.png"
done

span() { awk -v i="$1" 'BEGIN { printf "%.2f|%.2f", i * 0.6, (i + 1) * 0.6 }'; }

items=("bgvideo|$work/bg.avi|0|60" "video|$work/main.avi|0|60" "audio|$work/song.mp3|0|60" "bgaudio|$work/bgsong.mp3|0|60")
for i in $(seq 0 99); do items+=("overlay|$work/${i}LRC.png|0|258|$(span "$i")"); done

# The same work as one ffmpeg command: background scaled to the frame, the
# main clip over it, each picture over that in its span, the two sounds
# added, VCD encoding with the component's parameters.
ffargs=(-nostdin -v error -y -i "$work/bg.avi" -i "$work/main.avi" -i "$work/song.mp3" -i "$work/bgsong.mp3")
graph="[0:v]scale=352:288[bg];[1:v]scale=352:288[main];[bg][main]overlay=0:0[v0]"
for i in $(seq 0 99); do
  ffargs+=(-i "$work/${i}LRC.png")
  s="$(span "$i")"
  graph+=";[v$i][$((i + 4)):v]overlay=0:258:enable='between(t,${s%|*},${s#*|})'[v$((i + 1))]"
done
graph+=";[2:a][3:a]amix=inputs=2:normalize=0[a]"
ffargs+=(-filter_complex "$graph" -map "[v100]" -map "[a]" -t 60
  -c:v mpeg1video -b:v 1150000 -maxrate 1150000 -minrate 1150000 -bufsize 327680 -g 15
  -c:a mp2 -b:a 224000 -ar 44100 -ac 2 -f vcd -muxrate 1411200 -packetsize 2324)

# Runs a command under /usr/bin/time; prints "seconds kilobytes".
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" || {
    cat "$work/err.txt" >&2
    return 1
  }
  cat "$work/time.txt"
}
median() { sort -n | sed -n 2p; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
component_times=()
component_mem=()
ffmpeg_times=()
ffmpeg_mem=()
for run in 1 2 3; do
  read -r t m < <(measure "$render" -q -o "$work/component.mpg" "${items[@]}")
  component_times+=("$t")
  component_mem+=("$m")
  read -r t m < <(measure ffmpeg "${ffargs[@]}" "$work/ffmpeg.mpg")
  ffmpeg_times+=("$t")
  ffmpeg_mem+=("$m")
  echo "run $run: component ${component_times[-1]} s ${component_mem[-1]} KB, ffmpeg ${ffmpeg_times[-1]} s ${ffmpeg_mem[-1]} KB"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

ct="$(printf '%s\n' "${component_times[@]}" | median)"
ft="$(printf '%s\n' "${ffmpeg_times[@]}" | median)"
cm="$(printf '%s\n' "${component_mem[@]}" | sort -n | tail -1)"
fm="$(printf '%s\n' "${ffmpeg_mem[@]}" | sort -n | tail -1)"
ratio="$(awk -v c="$ct" -v f="$ft" 'BEGIN { printf "%.2f", c / f }')"
echo "component: median ${ct} s, peak $((cm / 1024)) MB"
echo "ffmpeg:    median ${ft} s, peak $((fm / 1024)) MB"
echo "time ratio ${ratio} (target <= 1.5); component peak memory $((cm / 1024)) MB (target <= 150)"
duration="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/component.mpg")"
echo "component output: ${duration} s"
awk -v r="$ratio" -v m="$cm" 'BEGIN { exit !(r <= 1.5 && m <= 150 * 1024) }' && echo "PASS" || echo "FAIL"
