#!/usr/bin/env bash
# Speed and memory of the video component against plain FFmpeg.
#
# A 60 s project: a main clip, a background clip under it, two audio
# tracks and 100 lyric-style overlay pictures (352x30 PNG with alpha at
# y = 258, 0.6 s each, one after the other), exported as a VCD (352x288)
# and as a 720x576 DVD. Each is measured three ways, side by side in every
# round, three rounds, medians compared:
#   component  the component (videoedit_render), the whole project;
#   ffmpeg     one ffmpeg command doing the same work (compositing);
#   floor      ffmpeg decoding the main clip and its sound and encoding
#              them with the same settings, nothing composited (the clip
#              scaled to the DVD frame, which any export of it needs).
# Targets: component <= 2.0 x floor for both, peak memory <= 150 MB.
# VIDEOEDIT_BENCH_BASELINE=/path/to/another/videoedit_render adds that
# build as a fourth column (before/after comparisons in one run).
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
baseline="${VIDEOEDIT_BENCH_BASELINE:-}"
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

# The component's encoding parameters, as FFmpeg options.
vcd_codec=(-c:v mpeg1video -b:v 1150000 -maxrate 1150000 -minrate 1150000 -bufsize 327680 -g 15
  -c:a mp2 -b:a 224000 -ar 44100 -ac 2 -f vcd -muxrate 1411200 -packetsize 2324)
dvd_codec=(-c:v mpeg2video -b:v 6000000 -maxrate 9000000 -bufsize 1835008 -g 15
  -c:a ac3 -b:a 448000 -ar 48000 -ac 2 -f dvd -muxrate 10080000 -packetsize 2048)

# The same work as one ffmpeg command: background scaled to the frame, the
# main clip over it, each picture over that in its span, the two sounds
# added. $1: frame size WxH; the rest: the encoding.
composited() {
  local size="$1"
  shift
  local w="${size%x*}" h="${size#*x}"
  local args=(-nostdin -v error -y -i "$work/bg.avi" -i "$work/main.avi" -i "$work/song.mp3" -i "$work/bgsong.mp3")
  local graph="[0:v]scale=$w:${h}[bg];[1:v]scale=$w:${h}[main];[bg][main]overlay=0:0[v0]"
  local i s
  for i in $(seq 0 99); do
    args+=(-i "$work/${i}LRC.png")
    s="$(span "$i")"
    graph+=";[v$i][$((i + 4)):v]overlay=0:258:enable='between(t,${s%|*},${s#*|})'[v$((i + 1))]"
  done
  graph+=";[2:a][3:a]amix=inputs=2:normalize=0[a]"
  printf '%s\0' "${args[@]}" -filter_complex "$graph" -map "[v100]" -map "[a]" -t 60 "$@"
}
mapfile -d '' vcd_ffmpeg < <(composited 352x288 "${vcd_codec[@]}")
mapfile -d '' dvd_ffmpeg < <(composited 720x576 "${dvd_codec[@]}")
floor_in=(-nostdin -v error -y -i "$work/main.avi" -i "$work/song.mp3" -map 0:v -map 1:a -t 60)

# Runs a command under /usr/bin/time; prints "seconds kilobytes".
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" || {
    cat "$work/err.txt" >&2
    return 1
  }
  cat "$work/time.txt"
}
median() { sort -n | sed -n 2p; }

declare -A times mem
record() {  # name, then the command
  local name="$1" t m
  shift
  read -r t m < <(measure "$@")
  times[$name]+="$t "
  mem[$name]="$(printf '%s\n' "${mem[$name]:-0}" "$m" | sort -n | tail -1)"
  printf ' %s %ss %sMB' "$name" "$t" "$((m / 1024))"
}

runs=(component ffmpeg floor)
[ -n "$baseline" ] && runs+=(baseline)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for round in 1 2 3; do
  for target in vcd dvd; do
    if [ "$target" = vcd ]; then fmt=(-f 0 -s 352x288); else fmt=(-f 5 -s 720x576); fi
    printf 'round %s %s:' "$round" "$target"
    record "$target.component" "$render" -q "${fmt[@]}" -o "$work/$target.component.mpg" "${items[@]}"
    if [ "$target" = vcd ]; then
      record vcd.ffmpeg ffmpeg "${vcd_ffmpeg[@]}" "$work/vcd.ffmpeg.mpg"
      record vcd.floor ffmpeg "${floor_in[@]}" "${vcd_codec[@]}" "$work/vcd.floor.mpg"
    else
      record dvd.ffmpeg ffmpeg "${dvd_ffmpeg[@]}" "$work/dvd.ffmpeg.mpg"
      record dvd.floor ffmpeg "${floor_in[@]}" -vf scale=720:576 "${dvd_codec[@]}" "$work/dvd.floor.mpg"
    fi
    if [ -n "$baseline" ]; then
      record "$target.baseline" "$baseline" -q "${fmt[@]}" -o "$work/$target.baseline.mpg" "${items[@]}"
    fi
    echo
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

pass=1
for target in vcd dvd; do
  declare -A med=()
  for r in "${runs[@]}"; do
    read -ra samples <<<"${times[$target.$r]}"
    med[$r]="$(printf '%s\n' "${samples[@]}" | median)"
    echo "$target $r: median ${med[$r]} s, peak $((${mem[$target.$r]} / 1024)) MB"
  done
  ratio_floor="$(awk -v c="${med[component]}" -v f="${med[floor]}" 'BEGIN { printf "%.2f", c / f }')"
  ratio_ffmpeg="$(awk -v c="${med[component]}" -v f="${med[ffmpeg]}" 'BEGIN { printf "%.2f", c / f }')"
  line="$target: component / floor ${ratio_floor} (target <= 2.0), component / ffmpeg ${ratio_ffmpeg}"
  if [ -n "$baseline" ]; then
    line+=", baseline / component $(awk -v b="${med[baseline]}" -v c="${med[component]}" 'BEGIN { printf "%.2f", b / c }')"
  fi
  echo "$line; component peak memory $((${mem[$target.component]} / 1024)) MB (target <= 150)"
  duration="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/$target.component.mpg")"
  echo "$target component output: ${duration} s"
  awk -v r="$ratio_floor" -v m="${mem[$target.component]}" 'BEGIN { exit !(r <= 2.0 && m <= 150 * 1024) }' || pass=0
done
[ "$pass" = 1 ] && echo "PASS" || echo "FAIL"
