#!/usr/bin/env bash
# End-to-end tests of photoloom-host with the real Reelwright:
#   run_host_e2e.sh HOST REELWRIGHT CASE
# CASE: all-vcd (also without a display: the host brings its own Xvfb),
# all-svcd, newone, plain, interrupt, manifest-errors.
# The videos are a few seconds long and plain-coloured, so that the lyric
# pixels are told apart from the picture.
set -euo pipefail

host=$(realpath "$1")
reel=$(realpath "$2")
case_name=$3
here=$(cd "$(dirname "$0")" && pwd)
stats() { /usr/bin/python3 "$here/frame_stats.py" "$@"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/host-e2e.XXXXXX")
host_pid=""
cleanup() {
  if [ -n "$host_pid" ]; then kill "$host_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "host e2e ($case_name): FAILED: $*" >&2
  for f in "$work"/*.log "$work"/notes.txt; do
    [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  exit 1
}

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

# A project of plain blue pictures, a tone and Chinese lyrics.
make_project() {
  local format=$1 seconds=$2
  ff -f lavfi -i "color=c=0x2040a0:size=352x288" -frames:v 1 "$work/blue.png"
  ff -f lavfi -i "color=c=0x204020:size=352x288" -frames:v 1 "$work/green.png"
  ff -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" -ac 2 "$work/tone.wav"
  # Line 1 (朝辞白帝彩云间, 7 characters) from 1.0 s to 2.6 s, line 2
  # (四个汉字) from 2.6 s; a blank line clears the screen at 3.4 s. The
  # player's offset of +200 ms shows each 0.2 s sooner than its stamp.
  printf '[ti:e2e]\n[offset:+200]\n[00:01.20]朝辞白帝彩云间\n[00:02.80]四个汉字\n[00:03.60]\n' >"$work/song.lrc"
  cat >"$work/project.json" <<JSON
{"output": "out.mpg", "format": "$format",
 "clips": [{"path": "blue.png", "start": 0, "end": $seconds}],
 "background_clips": [{"path": "green.png", "start": 0, "end": $seconds}],
 "audio": [{"path": "tone.wav", "start": 0, "end": $seconds}],
 "lyrics": {"file": "song.lrc"}}
JSON
}

# Every note the host received, checked: progress only to the export window,
# rising; the finish note last.
check_all_notes() {
  local notes=$work/notes.txt
  # The finish is sent and the progress posted, to two windows: as on
  # Windows, a sent message is handled before posted ones already queued, so
  # the last progress notes may come after the finish.
  [ "$(grep -c '^main 838 838$' "$notes")" -eq 1 ] || fail "no finish note"
  [ "$(grep -c '^main' "$notes")" -eq 1 ] || fail "more than one note to the main window"
  grep -q '^export' "$notes" || fail "no progress note"
  awk '/^export/ { if ($2 != $3 || $2 < last || $2 > 100) exit 1; last = $2 }' "$notes" ||
    fail "progress notes are not rising percents"
}

probe() { ffprobe -v error -select_streams v:0 -show_entries "stream=$2" -of default=nw=1:nk=1 "$1"; }

case $case_name in
all-vcd)
  make_project vcd 4
  # No display: the host starts Xvfb for itself and Reelwright.
  mkdir "$work/tmp"
  (cd "$work" && TMPDIR=$work/tmp exec env -u DISPLAY "$host" export project.json --reelwright "$reel" --note-log notes.txt \
    >"$work/host.log" 2>&1) &
  host_pid=$!
  children=""
  for _ in $(seq 1 100); do
    children="$children $(pgrep -P "$host_pid" | tr '\n' ' ' || true)"
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.05
  done
  wait "$host_pid" || fail "the host exited with $?"
  host_pid=""
  grep -q "^exported $work/out.mpg" "$work/host.log" || fail "the host did not say where the file is"
  [ -z "$(ls -A "$work/tmp")" ] || fail "the job folder was left behind: $(ls "$work/tmp")"
  for p in $children; do
    if kill -0 "$p" 2>/dev/null; then fail "process $p ($(cat /proc/$p/comm 2>/dev/null)) outlived the host"; fi
  done
  [ "$(probe "$work/out.mpg" codec_name)" = mpeg1video ] || fail "not MPEG-1 video"
  [ "$(probe "$work/out.mpg" width)x$(probe "$work/out.mpg" height)" = 352x288 ] || fail "not 352x288"
  check_all_notes
  # The lyric row (y 258..287), 25 frames a second. With the offset the
  # first line shows from 1.0 s (frame 25), its seven pictures 0.08 s apart;
  # the second line from 2.6 s (frame 65); the blank line clears at 3.4 s.
  row() { stats "$work/out.mpg" "$1" 0 258 352 30; }
  above() { stats "$work/out.mpg" "$1" 0 0 352 250; }
  read -r _ s0 _ t0 _ _ _ _ < <(row 23)
  [ "$s0" -lt 5 ] && [ "$t0" -lt 5 ] || fail "lyrics before their time (frame 23: $s0 sung, $t0 text)"
  read -r _ s1 _ t1 _ _ _ _ < <(row 26)
  read -r _ s2 _ t2 _ _ _ _ < <(row 29)
  read -r _ s3 _ t3 _ _ _ _ < <(row 45)
  read -r _ s4 _ t4 _ _ _ _ < <(row 80)
  read -r _ s5 _ t5 _ _ _ _ < <(row 90)
  echo "row sung/text: f26 $s1/$t1 f29 $s2/$t2 f45 $s3/$t3 f80 $s4/$t4 f90 $s5/$t5"
  [ "$s1" -gt 20 ] && [ "$t1" -gt 100 ] || fail "frame 26 should show the line's start sung ($s1/$t1)"
  [ "$s2" -gt $((s1 + 50)) ] && [ "$t2" -lt "$t1" ] || fail "the wipe does not move on ($s1/$t1 -> $s2/$t2)"
  [ "$s3" -gt "$s2" ] && [ "$t3" -lt 10 ] || fail "the first line is not all sung at frame 45 ($s3/$t3)"
  [ "$s4" -gt 100 ] && [ "$s4" -lt "$s3" ] || fail "the shorter second line is not shown at frame 80 ($s4/$t4)"
  [ "$s5" -lt 5 ] && [ "$t5" -lt 5 ] || fail "the blank line did not clear the lyrics ($s5/$t5)"
  read -r _ sa _ ta _ _ _ _ < <(above 30)
  [ "$sa" -lt 5 ] && [ "$ta" -lt 5 ] || fail "lyric pixels above the lyric row ($sa/$ta)"
  ;;
all-svcd)
  make_project svcd 3
  # The output goes into a pipe that closes early: the host carries on.
  mkdir "$work/tmp"
  (cd "$work" && TMPDIR=$work/tmp "$host" export project.json --reelwright "$reel" --note-log notes.txt 2>&1 |
    head -n1 >"$work/host.log") || fail "the host exited with $?"
  [ -z "$(ls -A "$work/tmp")" ] || fail "the job folder was left behind: $(ls "$work/tmp")"
  [ "$(probe "$work/out.mpg" width)x$(probe "$work/out.mpg" height)" = 480x576 ] || fail "not 480x576"
  check_all_notes
  # 朝辞白帝彩云间 is 7 characters of 30 pixels; on the 4:3 screen each
  # must be as wide as high: 7 * 30 = 210 shown columns, 131 stored ones.
  read -r _ s _ t _ left _ right < <(stats "$work/out.mpg" 40 0 538 480 38)
  sar=$(probe "$work/out.mpg" sample_aspect_ratio)
  shown=$(awk -v l="$left" -v r="$right" -v sar="$sar" 'BEGIN { split(sar, a, ":"); print int((r - l + 1) * a[1] / a[2]) }')
  echo "svcd ink $left..$right, sar $sar, shown width $shown"
  [ "$shown" -ge 190 ] && [ "$shown" -le 240 ] || fail "characters are stretched: $shown shown columns for 210"
  ;;
newone)
  ff -f lavfi -i "color=c=red:size=352x288" -frames:v 1 "$work/clip.png"
  ff -f lavfi -i "color=c=blue:size=352x288" -frames:v 1 "$work/bg.png"
  "$host" newone --background "$work/bg.png" --clip "$work/clip.png" --output "$work/new.avi" --format svcd \
    --effect 1 --reelwright "$reel" --note-log "$work/notes.txt" >"$work/host.log" 2>&1 || fail "the host exited with $?"
  [ "$(probe "$work/new.avi" codec_name)" = mpeg4 ] || fail "not MPEG-4 video"
  [ "$(probe "$work/new.avi" width)x$(probe "$work/new.avi" height)" = 480x576 ] || fail "not 480x576"
  [ ! -s "$work/notes.txt" ] || fail "ModeNewOne sent notes"
  ;;
plain)
  mkdir -p "$work/base/buffer"
  ff -f lavfi -i "color=c=red:size=352x288" -frames:v 1 -pix_fmt bgr24 "$work/base/buffer/3.bmp"
  ff -f lavfi -i "color=c=blue:size=352x288" -frames:v 1 -pix_fmt bgr24 "$work/base/buffer/DirectPic.bmp"
  "$host" plain --base "$work/base" --clip-no 7 --picture-no 3 --effect 2 --reelwright "$reel" \
    --note-log "$work/notes.txt" >"$work/host.log" 2>&1 || fail "the host exited with $?"
  [ "$(probe "$work/base/mpgbuffer/7.avi" width)" = 352 ] || fail "no 352-wide video at mpgbuffer/7.avi"
  [ "$(cat "$work/notes.txt")" = "main 100 0" ] || fail "ModePlain should send only (100, 0)"
  [ ! -e "$work/base/buffer/3.bmp" ] && [ ! -e "$work/base/buffer/DirectPic.bmp" ] ||
    fail "the pictures were not cleaned up"
  ;;
interrupt)
  make_project dvd 40
  mkdir "$work/tmp"
  (cd "$work" && TMPDIR=$work/tmp exec "$host" export project.json --reelwright "$reel" --note-log notes.txt \
    >"$work/host.log" 2>&1) &
  host_pid=$!
  for _ in $(seq 1 600); do
    if grep -q '^export' "$work/notes.txt" 2>/dev/null; then break; fi
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.05
  done
  grep -q '^export' "$work/notes.txt" || fail "no progress before the interrupt"
  children=$(pgrep -P "$host_pid" | tr '\n' ' ' || true)
  kill -INT "$host_pid"
  status=0
  wait "$host_pid" || status=$?
  host_pid=""
  [ "$status" -eq 130 ] || fail "the host exited with $status, not 130"
  grep -q "^export interrupted" "$work/host.log" || fail "the host did not say it was interrupted"
  grep -q '^main 100 0$' "$work/notes.txt" || fail "Reelwright did not answer the exit request with (100, 0)"
  if grep -q '^main 838' "$work/notes.txt"; then fail "a finish note after the interrupt"; fi
  [ ! -e "$work/out.mpg" ] || fail "the partial file is still there"
  [ -z "$(ls -A "$work/tmp")" ] || fail "the job folder was left behind: $(ls "$work/tmp")"
  if ls "$work" | grep -v -e '\.png$' -e '\.wav$' -e '\.lrc$' -e '\.json$' -e '\.log$' -e '^notes.txt$' -e '^tmp$' |
    grep -q .; then
    fail "files left behind: $(ls "$work")"
  fi
  for p in $children; do
    if kill -0 "$p" 2>/dev/null; then fail "process $p outlived the host"; fi
  done
  ;;
manifest-errors)
  make_project vcd 2
  expect_error() {
    local text=$1 wanted=$2 status=0
    printf '%s' "$text" >"$work/bad.json"
    "$host" export "$work/bad.json" --reelwright "$reel" >"$work/out.log" 2>"$work/err.log" || status=$?
    [ "$status" -eq 2 ] || fail "status $status for: $text"
    [ "$(wc -l <"$work/err.log")" -eq 1 ] || fail "not one line: $(cat "$work/err.log")"
    grep -qF "photoloom-host: $wanted" "$work/err.log" || fail "wanted '$wanted', got: $(cat "$work/err.log")"
    [ ! -e "$work/out.mpg" ] || fail "an export started"
  }
  expect_error '{"output": "out.mpg", "format": "vcd", "clips": [' "manifest is not JSON at line 1, column"
  expect_error '{"output": "out.mpg", "format": "avi", "clips": []}' 'format: unknown format "avi"'
  expect_error '{"output": "out.mpg", "format": "vcd", "clips": [{"path": "blue.png", "start": "0", "end": 2}]}' \
    "clips[0].start: must be a number"
  expect_error '{"output": "out.mpg", "format": "vcd", "clips": [{"path": "gone.png", "start": 0, "end": 2}]}' \
    "clips[0].path: no such file"
  printf '\xff\xfe[00:01.00]\n' >"$work/bad.lrc"
  expect_error '{"output": "out.mpg", "format": "vcd", "clips": [{"path": "blue.png", "start": 0, "end": 2}], "lyrics": {"file": "bad.lrc"}}' \
    "lyrics.file:"
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "host e2e ($case_name): ok"
