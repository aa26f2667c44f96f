#!/usr/bin/env bash
# Speed and memory of an MP4 export with lyrics.
#
# A 60 s 1920 x 1080 MP4 at 25 fps with a 60-line Chinese song (the host's
# sample pictures and sound), exported through photoloom-host and
# Reelwright, against ffmpeg drawing the same lyrics with libass (an ASS
# file with a karaoke wipe, the same line times) over the same pictures and
# sound, with the same encoder settings: libx264 High, yuv420p, preset
# veryfast, CRF 20, GOP 250, two encoder threads; AAC 192 kbit/s, 48 kHz;
# index first (+faststart). The runs take turns going first
# (MP4_BENCH_RUNS pairs, default 3).
# Targets: the ratio of the medians (host / ffmpeg) at most 1.0; the peak
# memory of the export (the largest process: Reelwright) at most 300 MB.
#
#   bash bench/mp4_lyrics_bench.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target photoloom-host reelwright -j2 >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/mp4-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
seconds=60

echo "making the project in $work ..."
bash host/sample/make_sample.sh "$work" "$seconds" >/dev/null
source bench/bench_song.sh
write_bench_song "$work/song.lrc"

# The manifest as an MP4 in full HD; the same song as ASS for libass: each
# line from its time to the next one's, sung character by character at the
# host's step (the line's time shared out, at most 0.08 s a character),
# white turning yellow, dark outline, in the lowest tenth's row above.
/usr/bin/python3 - "$work" "$seconds" <<'PY'
import json, re, sys
work, seconds = sys.argv[1], float(sys.argv[2])
p = json.load(open(f"{work}/project.json"))
p.update(output="host.mp4", format="mp4", size="1080p", fps=25)
json.dump(p, open(f"{work}/project.json", "w"), ensure_ascii=False, indent=1)
lines = []
for text in open(f"{work}/song.lrc", encoding="utf-8"):
    m = re.match(r"\[(\d+):(\d+)\.(\d+)\](.*)", text.rstrip("\n"))
    if m:
        lines.append((int(m[1]) * 60 + int(m[2]) + int(m[3]) / 100, m[4]))
def stamp(t):
    cs = round(t * 100)
    return f"{cs // 360000}:{cs // 6000 % 60:02d}:{cs // 100 % 60:02d}.{cs % 100:02d}"
out = ["[Script Info]", "ScriptType: v4.00+", "PlayResX: 1920", "PlayResY: 1080", "WrapStyle: 2", "",
       "[V4+ Styles]",
       "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
       "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
       "MarginR, MarginV, Encoding",
       "Style: Lyric,AR PL UMing CN,75,&H001ED2FF,&H00FFFFFF,&H00101010,&H00000000,-1,0,0,0,100,100,0,0,1,3,0,1,"
       "0,0,108,134", "",
       "[Events]", "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text"]
for i, (t, text) in enumerate(lines):
    end = lines[i + 1][0] if i + 1 < len(lines) else seconds
    step = min(0.08, (end - t) / max(1, len(text)))
    karaoke = "".join(f"{{\\k{max(1, round(step * 100))}}}{c}" for c in text)
    out.append(f"Dialogue: 0,{stamp(t)},{stamp(end)},Lyric,,0,0,0,,{karaoke}")
open(f"{work}/song.ass", "w", encoding="utf-8").write("\n".join(out) + "\n")
PY

q=$((seconds / 4))
ffmpeg_export=(
  ffmpeg -nostdin -v error -y
  -loop 1 -framerate 25 -t "$q" -i "$work/picture1.png" -loop 1 -framerate 25 -t "$q" -i "$work/picture2.png"
  -loop 1 -framerate 25 -t "$q" -i "$work/picture3.png" -loop 1 -framerate 25 -t "$q" -i "$work/picture4.png"
  -i "$work/tone.wav" -i "$work/hum.wav"
  -filter_complex "[0:v][1:v][2:v][3:v]concat=n=4:v=1:a=0,scale=1920:1080:flags=bicubic,format=yuv420p,setsar=1,ass=$work/song.ass[v];[4:a][5:a]amix=inputs=2:normalize=0,aresample=48000[a]"
  -map "[v]" -map "[a]" -c:v libx264 -preset veryfast -crf 20 -profile:v high -pix_fmt yuv420p -g 250
  -threads 2 -c:a aac -b:a 192k -ar 48000 -ac 2 -movflags +faststart "$work/ffmpeg.mp4"
)
host_export=("$build/host/photoloom-host" export "$work/project.json" --reelwright "$build/reelwright/reelwright")
# Wall seconds, CPU seconds (user + system, with the children waited for:
# Reelwright, Xvfb) and peak memory (kB, the largest of the process and
# those children) of a command. On a machine others share, wall times
# follow the load, CPU times much less.
measure() {
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" >"$work/out.txt" 2>"$work/err.txt" || {
    cat "$work/out.txt" "$work/err.txt" >&2
    return 1
  }
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/time.txt"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
host_times=()
host_cpu=()
host_mem=()
ff_times=()
ff_cpu=()
ff_mem=()
run_host() {
  read -r t c m < <(measure "${host_export[@]}")
  host_times+=("$t"); host_cpu+=("$c"); host_mem+=("$m")
}
run_ffmpeg() {
  read -r t c m < <(measure "${ffmpeg_export[@]}")
  ff_times+=("$t"); ff_cpu+=("$c"); ff_mem+=("$m")
}
runs=${MP4_BENCH_RUNS:-3}
for run in $(seq "$runs"); do
  if ((run % 2)); then run_host; run_ffmpeg; else run_ffmpeg; run_host; fi
  echo "run $run: host ${host_times[-1]} s (CPU ${host_cpu[-1]} s, peak $((host_mem[-1] / 1024)) MB)," \
    "ffmpeg + libass ${ff_times[-1]} s (CPU ${ff_cpu[-1]} s, peak $((ff_mem[-1] / 1024)) MB)"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
ffprobe -v error -show_entries stream=codec_name,profile,width,height,r_frame_rate:format=duration,size \
  -of compact "$work/host.mp4" | sed 's/^/host:   /'
ffprobe -v error -show_entries stream=codec_name,profile,width,height,r_frame_rate:format=duration,size \
  -of compact "$work/ffmpeg.mp4" | sed 's/^/ffmpeg: /'

ht=$(printf '%s\n' "${host_times[@]}" | median)
ft=$(printf '%s\n' "${ff_times[@]}" | median)
hm=$(printf '%s\n' "${host_mem[@]}" | sort -n | tail -1)
ratio=$(awk -v h="$ht" -v f="$ft" 'BEGIN { printf "%.3f", h / f }')
hc=$(printf '%s\n' "${host_cpu[@]}" | median)
fc=$(printf '%s\n' "${ff_cpu[@]}" | median)
echo "host: median $ht s; ffmpeg + libass: median $ft s; ratio of the medians $ratio (target <= 1.0)"
echo "CPU time: host (with Reelwright and Xvfb) median $hc s; ffmpeg + libass median $fc s;" \
  "ratio $(awk -v h="$hc" -v f="$fc" 'BEGIN { printf "%.3f", h / f }')"
echo "peak memory of the host's export: $((hm / 1024)) MB (target <= 300)"
awk -v r="$ratio" -v m="$hm" 'BEGIN { exit !(r <= 1.0 && m <= 300 * 1024) }' && echo "PASS" || echo "FAIL"
