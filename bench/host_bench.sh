#!/usr/bin/env bash
# Speed of the stand-in host.
#
# 1. A 60 s VCD project with a 60-line Chinese song, exported through
#    photoloom-host and Reelwright, seven times (HOST_BENCH_RUNS); the same
#    project (the same media and the same lyric pictures on the same
#    frames) rendered as often by videoedit_render, each right after a host
#    run. Target: the host at most 1.1 times as long as videoedit_render,
#    judged by the median of the runs' own ratios: on a machine shared with
#    others the speed drifts between runs, and the two halves of a pair
#    share the same moment. Also the ratio of the medians, wall and CPU
#    times; the two files must be identical.
# 2. The job folder and the lyric pictures of that song, written by the host
#    (its own measurement, PHOTOLOOM_HOST_TIMING). Target: at most 300 ms.
# 3. The best peer: ffmpeg burning the same lyrics with libass as an ASS
#    karaoke subtitle (\kf, timed as the host wipes them) into the same
#    slideshow and sound, encoded for VCD, run after each host run; the
#    ratio of the medians (host / ffmpeg).
#
#   bash bench/host_bench.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target photoloom-host reelwright videoedit_render -j2 >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/host-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "making the project in $work ..."
bash host/sample/make_sample.sh "$work" 60 >/dev/null
source bench/bench_song.sh
write_bench_song "$work/song.lrc"

# Runs a command under /usr/bin/time; prints its seconds. Its CPU time
# (user + system, with the children it waited for: Reelwright, Xvfb) is
# left in $work/cpu.txt: on a machine where others work, wall times follow
# the load, CPU times much less.
measure() {
  /usr/bin/time -f "%e %U %S" -o "$work/time.txt" "$@" >"$work/out.txt" 2>"$work/err.txt" || {
    cat "$work/out.txt" "$work/err.txt" >&2
    return 1
  }
  awk '{ printf "%.2f\n", $2 + $3 }' "$work/time.txt" >"$work/cpu.txt"
  cut -d' ' -f1 "$work/time.txt"
}

# The job the host writes, kept once, gives videoedit_render the same work:
# the media lines, and the lyric pictures at the spans Reelwright gives them.
"$build/host/photoloom-host" export "$work/project.json" --reelwright "$build/reelwright/reelwright" \
  --keep-job "$work/job" --output "$work/warmup.mpg" >/dev/null
mapfile -t items < <(/usr/bin/python3 - "$work/job" <<'PY'
import re, struct, sys
job = sys.argv[1]
def unix(p):
    return p[2:].replace("\\", "/") if p.startswith("Z:") else p
lines = open(f"{job}/winpldll/finalvcdpass.ini", encoding="gbk", newline="").read().split("\r\n")
length = 0.0
kinds = {"AddVideo": "video", "AddBgVideo": "bgvideo", "AddAudio": "audio", "AddBgAudio": "bgaudio"}
for line in lines[6:]:
    if not line:
        continue
    f = line.split("|")
    print(f"{kinds[f[0]]}|{unix(f[1])}|{f[2]}|{f[3]}")
    length = max(length, float(f[3]))
ends = [int(x) for x in open(f"{job}/winpldll/finallrcpass.ini").read().split()]
entries = []
for n, text in enumerate(open(f"{job}/winpldll/lrc.lrc", encoding="gbk", newline="").read().split("\r\n")):
    for m in re.finditer(r"\[(\d+):(\d+)\.(\d+)\]", text):
        entries.append((int(m[1]) * 60 + int(m[2]) + int(m[3]) / 1000, n))
entries.sort()
# Reelwright places the pictures in single precision (its job fields are
# floats): the same arithmetic here, and the values printed exactly, put
# every picture on the same frames.
def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]
for i, (t, k) in enumerate(entries):
    start = f32(t)
    end = f32(entries[i + 1][0] if i + 1 < len(entries) else length)
    count = ends[k] - (ends[k - 1] if k else -1)
    if count <= 0:
        continue
    step = f32(f32(end - start) / count)
    for cap in (0.08, 0.07, 0.06, 0.05, 0.04):
        if step - cap > 0.001:
            step = f32(cap)
            break
    for j in range(count):
        n = ends[k] - count + j + 1
        t0 = f32(start + f32(j * step))
        t1 = end if j == count - 1 else f32(start + f32((j + 1) * step))
        print(f"overlay|{job}/pictures/PLOutBuffer/{n}LRC.png|0|258|{t0!r}|{t1!r}")
PY
)
echo "${#items[@]} items, $(find "$work/job/pictures/PLOutBuffer" -mindepth 1 -maxdepth 1 | wc -l) lyric pictures"

# The same song as an ASS karaoke subtitle: each line from its stamp to the
# next, each character filled smoothly over the line's wipe (at most 1 s a
# character), in the Song face at the host's size, colours and outline.
/usr/bin/python3 - "$work/song.lrc" "$work/song.ass" 60 <<'PY'
import re, sys
lrc, ass, length = sys.argv[1], sys.argv[2], float(sys.argv[3])
cues = []
for line in open(lrc, encoding="utf-8"):
    m = re.match(r"\[(\d+):(\d+)\.(\d+)\](.*)", line.strip())
    if m:
        cues.append((int(m[1]) * 60 + int(m[2]) + int(m[3]) / 100, m[4]))
def stamp(t):
    return f"{int(t // 3600)}:{int(t // 60 % 60):02d}:{t % 60:05.2f}"
with open(ass, "w", encoding="utf-8") as out:
    out.write("[Script Info]\nScriptType: v4.00+\nPlayResX: 352\nPlayResY: 288\n\n[V4+ Styles]\n"
              "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
              "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
              "MarginL, MarginR, MarginV, Encoding\n"
              "Style: K,AR PL UMing CN,22,&H001ED2FF,&H00FFFFFF,&H00101010,&H00000000,-1,0,0,0,100,100,0,0,1,2,0,2,"
              "8,8,4,1\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n")
    for i, (t, text) in enumerate(cues):
        end = cues[i + 1][0] if i + 1 < len(cues) else length
        wipe = min(end - t, len(text) * 1.0)
        cs = max(1, round(wipe * 100 / max(1, len(text))))
        out.write(f"Dialogue: 0,{stamp(t)},{stamp(end)},K,,0,0,0,," + "".join(f"{{\\kf{cs}}}{c}" for c in text) + "\n")
PY
ffmpeg_args=(-hide_banner -loglevel error -y)
for i in 1 2 3 4; do ffmpeg_args+=(-loop 1 -framerate 25 -t 15 -i "$work/picture$i.png"); done
ffmpeg_args+=(-i "$work/tone.wav" -i "$work/hum.wav" -filter_complex
  "[0][1][2][3]concat=n=4:v=1:a=0,scale=352:288,ass=$work/song.ass[v];[4][5]amix=inputs=2:normalize=0[a]"
  -map "[v]" -map "[a]" -target pal-vcd "$work/ffmpeg.mpg")

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
host_times=()
render_times=()
ffmpeg_times=()
reel_times=()
host_cpu=()
render_cpu=()
reel_cpu=()
job_ms=()
runs=${HOST_BENCH_RUNS:-7}
run_host() {
  host_times+=("$(PHOTOLOOM_HOST_TIMING=1 measure "$build/host/photoloom-host" export "$work/project.json" \
    --reelwright "$build/reelwright/reelwright" --output "$work/host.mpg")")
  host_cpu+=("$(cat "$work/cpu.txt")")
  job_ms+=("$(sed -n 's/^job folder written in \([0-9]*\) ms$/\1/p' "$work/out.txt")")
}
run_render() {
  render_times+=("$(measure "$build/videoedit/videoedit_render" -q -o "$work/render.mpg" "${items[@]}")")
  render_cpu+=("$(cat "$work/cpu.txt")")
}
for run in $(seq "$runs"); do
  # Each goes first every other run, so that a machine speeding up or
  # slowing down favours neither.
  if ((run % 2)); then run_host; run_render; else run_render; run_host; fi
  ffmpeg_times+=("$(measure ffmpeg "${ffmpeg_args[@]}")")
  # Reelwright alone on the kept job, for where the time goes.
  reel_times+=("$(PLATFORM_DRIVE_C="$work/job" measure "$build/reelwright/reelwright" all)")
  reel_cpu+=("$(cat "$work/cpu.txt")")
  echo "run $run: host ${host_times[-1]} s (CPU ${host_cpu[-1]} s; job folder ${job_ms[-1]} ms)," \
    "videoedit_render ${render_times[-1]} s (CPU ${render_cpu[-1]} s), Reelwright alone ${reel_times[-1]} s" \
    "(CPU ${reel_cpu[-1]} s), ffmpeg + libass ${ffmpeg_times[-1]} s"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

ht=$(printf '%s\n' "${host_times[@]}" | median)
rt=$(printf '%s\n' "${render_times[@]}" | median)
jm=$(printf '%s\n' "${job_ms[@]}" | median)
wt=$(printf '%s\n' "${reel_times[@]}" | median)
ratio=$(awk -v h="$ht" -v r="$rt" 'BEGIN { printf "%.3f", h / r }')
pair_ratio=$(for i in "${!host_times[@]}"; do
  awk -v h="${host_times[$i]}" -v r="${render_times[$i]}" 'BEGIN { printf "%.4f\n", h / r }'
done | median)
pair_ratio=$(awk -v r="$pair_ratio" 'BEGIN { printf "%.3f", r }')
hc=$(printf '%s\n' "${host_cpu[@]}" | median)
rc=$(printf '%s\n' "${render_cpu[@]}" | median)
echo "host export: median $ht s; videoedit_render: median $rt s; ratio of the medians $ratio"
echo "host export against videoedit_render run by run: median ratio $pair_ratio (target <= 1.1)"
echo "CPU time: host (with Reelwright and Xvfb) median $hc s; videoedit_render median $rc s;" \
  "ratio $(awk -v h="$hc" -v r="$rc" 'BEGIN { printf "%.3f", h / r }')"
echo "Reelwright alone on the same job: median $wt s (ratio $(awk -v w="$wt" -v r="$rt" 'BEGIN { printf "%.3f", w / r }'))," \
  "CPU median $(printf '%s\n' "${reel_cpu[@]}" | median) s"
echo "job folder and lyric pictures: median $jm ms (target <= 300)"
ft=$(printf '%s\n' "${ffmpeg_times[@]}" | median)
echo "ffmpeg + libass, the same slideshow and karaoke for VCD: median $ft s; host / ffmpeg ratio of the medians" \
  "$(awk -v h="$ht" -v f="$ft" 'BEGIN { printf "%.3f", h / f }')"
cmp -s "$work/host.mpg" "$work/render.mpg" && echo "the two files are identical" || echo "the two files differ"
awk -v r="$pair_ratio" -v j="$jm" 'BEGIN { exit !(r <= 1.1 && j <= 300) }' && echo "PASS" || echo "FAIL"
