#!/usr/bin/env bash
# End-to-end tests of photoloom-host with the real Reelwright:
#   run_host_e2e.sh HOST REELWRIGHT CASE
# CASE: all-vcd (also without a display: the host brings its own Xvfb),
# all-svcd, karaoke-dvd, karaoke-mp4, karaoke-vcd, newone, plain, interrupt, terminate,
# no-room, manifest-errors.
# The videos are a few seconds long and plain-coloured, so that the lyric
# pixels are told apart from the picture.
set -euo pipefail

host=$(realpath "$1")
reel=$(realpath "$2")
case_name=$3
here=$(cd "$(dirname "$0")" && pwd)
e2e_name="host e2e ($case_name)"
# shellcheck source=scripts/e2e_lib.sh
source "$here/../../../scripts/e2e_lib.sh"
stats() { /usr/bin/python3 "$here/frame_stats.py" "$@"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/host-e2e.XXXXXX")
host_pid=""
cleanup() {
  if [ -n "$host_pid" ]; then kill "$host_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A failure shows the logs and the notes.
e2e_on_fail() {
  local f
  for f in "$work"/*.log "$work"/notes.txt; do
    if [ -f "$f" ]; then
      echo "--- $f"
      cat "$f"
    fi
  done
}

# The host has ended.
host_ended() { ! kill -0 "$host_pid" 2>/dev/null; }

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
duration() { ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1"; }

# check_shares VIDEO X Y W H FRAME:SHARE ...: in each frame, the highlight
# reaches within a tenth of the lyric's width of where the song is (SHARE
# of the line's width, from its left end).
check_shares() {
  local video=$1 x=$2 y=$3 w=$4 h=$5
  shift 5
  local regions=() want=() pair
  for pair in "$@"; do
    regions+=("${pair%%:*}:$x:$y:$w:$h")
    want+=("$pair")
  done
  local i=0 line
  while read -r line; do
    read -ra fields <<<"$line"
    set -- "${fields[@]}"
    local left=$6 right=$8 sungright=${10} frame=${want[$i]%%:*} share=${want[$i]#*:}
    awk -v l="$left" -v r="$right" -v s="$sungright" -v want="$share" 'BEGIN {
      got = s < 0 ? 0 : (s - l + 1) / (r - l + 1); d = got - want; if (d < 0) d = -d; exit !(r > l && d <= 0.1) }' ||
      fail "frame $frame: highlight at $sungright of $left..$right, wanted a share of $share"
    echo "frame $frame: highlight share $(awk -v l="$left" -v r="$right" -v s="$sungright" 'BEGIN { printf "%.2f", s < 0 ? 0 : (s - l + 1) / (r - l + 1) }') (wanted $share)"
    i=$((i + 1))
  done < <(stats "$video" "${regions[@]}")
  [ "$i" -eq "${#want[@]}" ] || fail "frames missing: ${want[*]}"
}

case $case_name in
all-vcd)
  make_project vcd 4
  # No display: the host starts Xvfb for itself and Reelwright.
  mkdir "$work/tmp"
  (cd "$work" && TMPDIR=$work/tmp exec env -u DISPLAY "$host" export project.json --reelwright "$reel" --note-log notes.txt \
    >"$work/host.log" 2>&1) &
  host_pid=$!
  # Its children, gathered while it runs.
  children=""
  gather_children() {
    children="$children $(pgrep -P "$host_pid" | tr '\n' ' ' || true)"
    host_ended
  }
  wait_until 10 gather_children || true
  wait "$host_pid" || fail "the host exited with $?"
  host_pid=""
  grep -q "^exported $work/out.mpg" "$work/host.log" || fail "the host did not say where the file is"
  [ -z "$(ls -A "$work/tmp")" ] || fail "the job folder was left behind: $(ls "$work/tmp")"
  for p in $children; do
    if kill -0 "$p" 2>/dev/null; then fail "process $p ($(cat "/proc/$p/comm" 2>/dev/null)) outlived the host"; fi
  done
  [ "$(probe "$work/out.mpg" codec_name)" = mpeg1video ] || fail "not MPEG-1 video"
  [ "$(probe "$work/out.mpg" width)x$(probe "$work/out.mpg" height)" = 352x288 ] || fail "not 352x288"
  check_all_notes
  # The lyric row (y 258..287), 25 frames a second. With the offset the
  # first line (7 characters) shows from 1.0 s (frame 25) and is sung until
  # the second line at 2.6 s (frame 65), whose 4 characters are sung until
  # the blank line clears the screen at 3.4 s.
  row() { stats "$work/out.mpg" "$1" 0 258 352 30; }
  above() { stats "$work/out.mpg" "$1" 0 0 352 250; }
  read -r _ s0 _ t0 _ _ _ _ < <(row 23)
  [ "$s0" -lt 5 ] && [ "$t0" -lt 5 ] || fail "lyrics before their time (frame 23: $s0 sung, $t0 text)"
  # The highlight's share of the line follows the time's share of its wipe.
  check_shares "$work/out.mpg" 0 258 352 30 29:0.10 35:0.25 45:0.50 59:0.85 72:0.35 80:0.75
  read -r _ s5 _ t5 _ _ _ _ < <(row 90)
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
  read -r _ s _ t _ left _ right _ _ < <(stats "$work/out.mpg" 40 0 538 480 38)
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
  # An output name that the job line would cut at its '|' is refused.
  status=0
  "$host" newone --background "$work/bg.png" --clip "$work/clip.png" --output "$work/x|y.avi" \
    --reelwright "$reel" >"$work/host.log" 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "an output with '|' gave status $status"
  [ ! -e "$work/x" ] && [ ! -e "$work/x|y.avi" ] || fail "an output with '|' was written"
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
interrupt | terminate)
  # Ctrl-C, or SIGTERM as a service manager sends it: status 128 + the signal.
  if [ "$case_name" = interrupt ]; then sig=INT want_status=130 words="export interrupted"; else
    sig=TERM want_status=143 words="export ended by SIGTERM"; fi
  make_project dvd 40
  mkdir "$work/tmp"
  (cd "$work" && TMPDIR=$work/tmp exec "$host" export project.json --reelwright "$reel" --note-log notes.txt \
    >"$work/host.log" 2>&1) &
  host_pid=$!
  progress_or_end() { grep -q '^export' "$work/notes.txt" 2>/dev/null || host_ended; }
  wait_until 60 progress_or_end || true
  grep -q '^export' "$work/notes.txt" || fail "no progress before the interrupt"
  children=$(pgrep -P "$host_pid" | tr '\n' ' ' || true)
  kill -"$sig" "$host_pid"
  status=0
  wait "$host_pid" || status=$?
  host_pid=""
  [ "$status" -eq "$want_status" ] || fail "the host exited with $status, not $want_status"
  grep -q "^$words" "$work/host.log" || fail "the host did not say \"$words\""
  grep -q '^main 100 0$' "$work/notes.txt" || fail "Reelwright did not answer the exit request with (100, 0)"
  if grep -q '^main 838' "$work/notes.txt"; then fail "a finish note after the interrupt"; fi
  [ ! -e "$work/out.mpg" ] || fail "the partial file is still there"
  [ -z "$(ls -A "$work/tmp")" ] || fail "the job folder was left behind: $(ls "$work/tmp")"
  if find "$work" -mindepth 1 -maxdepth 1 -printf '%f\n' |
    grep -v -e '\.png$' -e '\.wav$' -e '\.lrc$' -e '\.json$' -e '\.log$' -e '^notes.txt$' -e '^tmp$' | grep -q .; then
    fail "files left behind: $(ls "$work")"
  fi
  for p in $children; do
    if kill -0 "$p" 2>/dev/null; then fail "process $p outlived the host"; fi
  done
  ;;
karaoke-dvd)
  # A line sung through, a line paced by word stamps (whose tags are never
  # drawn), a line too long for one row (two rows, with a character the
  # Song face lacks), and a line after the end of the 9 s video.
  ff -f lavfi -i "color=c=0x2040a0:size=720x576" -frames:v 1 "$work/blue.png"
  ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=9" -ac 2 "$work/tone.wav"
  long=朝辞白帝彩云间千里江陵一日还两岸猿声啼不住顔，朝辞白帝彩云间朝辞白帝彩云间朝辞白帝彩云间
  printf '[00:01.00]朝辞白帝彩云间千里江
[00:04.20]<00:04.20>月光<00:05.40>洒在<00:05.80>小河上<00:06.60>
[00:07.00]%s
[00:09.50]after the end
' \
    "$long" >"$work/song.lrc"
  cat >"$work/project.json" <<JSON
{"output": "out.mpg", "format": "dvd",
 "clips": [{"path": "blue.png", "start": 0, "end": 9}],
 "audio": [{"path": "tone.wav", "start": 0, "end": 9}],
 "lyrics": {"file": "song.lrc"}}
JSON
  (cd "$work" && "$host" export project.json --reelwright "$reel" >"$work/host.log" 2>&1) || fail "the host exited with $?"
  grep -q "1 lyric stamp (1 line) after the end of the video at 9.000 s left out" "$work/host.log" ||
    fail "the host did not say that a line was left out"
  awk -v d="$(duration "$work/out.mpg")" 'BEGIN { exit !(d > 8.9 && d < 9.1) }' ||
    fail "the video lasts $(duration "$work/out.mpg") s, not the project's 9 s"
  # The first line, wiped from 1.0 s to 4.2 s.
  check_shares "$work/out.mpg" 0 526 720 50 33:0.10 49:0.30 65:0.50 81:0.70 97:0.90 104:1.00
  # Word stamps: 2 of 7 characters at 5.4 s, 4 at 5.8 s, all at 6.6 s,
  # evenly between.
  check_shares "$work/out.mpg" 0 526 720 50 125:0.19 135:0.29 140:0.43 145:0.57 155:0.82 166:1.00
  read -r _ _ _ _ _ left _ right _ _ < <(stats "$work/out.mpg" 140 0 526 720 50)
  [ $((right - left)) -lt 290 ] || fail "the word stamps were drawn ($left..$right for 7 characters of 37 pixels)"
  # The long line on two rows: the first row sung before the second.
  read -r _ st _ tt _ _ _ _ _ _ < <(stats "$work/out.mpg" 185 0 526 720 25)
  read -r _ sb _ tb _ _ _ _ _ _ < <(stats "$work/out.mpg" 185 0 551 720 25)
  echo "two rows at 7.4 s: top $st/$tt, bottom $sb/$tb"
  [ "$st" -gt 100 ] && [ "$tt" -gt 100 ] && [ "$sb" -lt 5 ] && [ "$tb" -gt 500 ] ||
    fail "the long line is not on two rows wiped in turn (top $st/$tt, bottom $sb/$tb)"
  read -r _ st _ tt _ _ _ _ _ _ < <(stats "$work/out.mpg" 210 0 526 720 25)
  read -r _ sb _ tb _ _ _ _ _ _ < <(stats "$work/out.mpg" 210 0 551 720 25)
  echo "two rows at 8.4 s: top $st/$tt, bottom $sb/$tb"
  [ "$tt" -lt 5 ] && [ "$sb" -gt 100 ] && [ "$tb" -gt 100 ] ||
    fail "the second row is not being sung at 8.4 s (top $st/$tt, bottom $sb/$tb)"
  ;;
karaoke-mp4)
  # A 720p MP4 at 30 fps: the lyric row inside the title-safe area (the
  # lowest tenth of the picture free), glyphs in proportion to the frame,
  # the wipe on time.
  ff -f lavfi -i "color=c=0x2040a0:size=1280x720" -frames:v 1 "$work/blue.png"
  ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=4" -ac 2 "$work/tone.wav"
  printf '[00:00.50]朝辞白帝彩云间\n[00:03.50]\n' >"$work/song.lrc"
  cat >"$work/project.json" <<JSON
{"output": "out.mp4", "format": "mp4", "size": "720p", "fps": 30,
 "clips": [{"path": "blue.png", "start": 0, "end": 4}],
 "audio": [{"path": "tone.wav", "start": 0, "end": 4}],
 "lyrics": {"file": "song.lrc"}}
JSON
  (cd "$work" && "$host" export project.json --reelwright "$reel" >"$work/host.log" 2>&1) || fail "the host exited with $?"
  [ "$(probe "$work/out.mp4" codec_name)" = h264 ] || fail "not H.264"
  # 7 characters of 50 pixels wiped from 0.5 s to 3.5 s (frames 15 to 105).
  check_shares "$work/out.mp4" 0 584 1280 64 24:0.10 60:0.50 96:0.90
  read -r _ s _ t _ left _ right _ _ < <(stats "$work/out.mp4" 60 0 584 1280 64)
  [ $((right - left)) -gt 330 ] && [ $((right - left)) -lt 380 ] || fail "the line is $((right - left)) pixels wide, not about 350"
  read -r _ s _ t _ _ _ _ _ _ < <(stats "$work/out.mp4" 60 0 648 1280 72)
  [ $((s + t)) -lt 5 ] || fail "lyric pixels in the lowest tenth of the picture"
  ;;
karaoke-vcd)
  # A line too long for the VCD row even at the smallest size is cut with
  # "…" and the host says so; nothing is cut at the frame's edge.
  make_project vcd 3
  printf '[00:00.50]%s
' "$(printf '朝辞白帝彩云间%.0s' 1 2 3 4 5 6 7 8)" >"$work/song.lrc"
  (cd "$work" && "$host" export project.json --reelwright "$reel" >"$work/host.log" 2>&1) || fail "the host exited with $?"
  grep -q "line 1: too long for the lyric row even at the smallest size; cut short" "$work/host.log" ||
    fail "the host did not say that the line was cut"
  read -r _ s _ t _ left _ right _ _ < <(stats "$work/out.mpg" 60 0 258 352 30)
  echo "cut line: ink $left..$right"
  [ "$left" -ge 4 ] && [ "$right" -le 347 ] && [ $((s + t)) -gt 200 ] || fail "the cut line reaches the edge ($left..$right)"
  ;;
no-room)
  # The lyric pictures would not fit the job folder's file system (a small
  # one of its own, in a private mount namespace): refused before anything
  # starts, with one line.
  make_project dvd 30
  mkdir "$work/small"
  unshare -m true 2>/dev/null || skip "no mount namespaces here"
  status=0
  # shellcheck disable=SC2016  # $0 and $@ are the inner shell's
  (cd "$work" && unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs small && exec "$0" "$@"' \
    "$host" export project.json --reelwright "$reel" --keep-job small >"$work/host.log" 2>&1) || status=$?
  [ "$status" -eq 2 ] || fail "the host exited with $status, not 2"
  grep -q "lyric pictures need about .* MB, more than is free" "$work/host.log" || fail "no line about the room"
  [ ! -e "$work/out.mpg" ] || fail "an export started"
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
  # An output that is the project's own lyric file, or a pipe: refused
  # before anything starts, and left as it was.
  cp "$work/song.lrc" "$work/song.before"
  expect_error '{"output": "./song.lrc", "format": "vcd", "clips": [{"path": "blue.png", "start": 0, "end": 2}], "lyrics": {"file": "song.lrc"}}' \
    "output: \"$work/song.lrc\" is the project's own"
  cmp -s "$work/song.lrc" "$work/song.before" || fail "the lyric file was changed"
  mkfifo "$work/pipe.mpg"
  expect_error '{"output": "pipe.mpg", "format": "vcd", "clips": [{"path": "blue.png", "start": 0, "end": 2}]}' \
    "output: \"$work/pipe.mpg\" is a pipe, not a file"
  [ -p "$work/pipe.mpg" ] || fail "the pipe was replaced"
  # A megabyte of a wrong value is quoted in part: one short line.
  big=$(head -c 1000000 /dev/zero | tr '\0' x)
  printf '{"output": "out.mpg", "format": "%s", "clips": []}' "$big" >"$work/big.json"
  status=0
  "$host" export "$work/big.json" --reelwright "$reel" >/dev/null 2>"$work/err.log" || status=$?
  [ "$status" -eq 2 ] && [ "$(wc -l <"$work/err.log")" -eq 1 ] && [ "$(wc -c <"$work/err.log")" -lt 300 ] ||
    fail "a megabyte of a wrong value gave status $status and $(wc -c <"$work/err.log") bytes of message"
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
