#!/usr/bin/env bash
# End-to-end tests of photoloom-host's guards, with the real Reelwright:
#   run_host_guards_e2e.sh HOST REELWRIGHT CASE
# CASE: two-exports (two exports on one display), media-errors (media and
# output folders refused before anything starts), failure-line (Reelwright's
# reason repeated), big-lyrics (too many lyric lines), interrupt-drawing and
# terminate-drawing (a signal while the lyric pictures are drawn).
set -euo pipefail

host=$(realpath "$1")
reel=$(realpath "$2")
case_name=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/host-guards-e2e.XXXXXX")
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

e2e_name="host guards e2e ($case_name)"
# shellcheck source=scripts/e2e_lib.sh
source "$(dirname "$0")/../../../scripts/e2e_lib.sh"
e2e_on_fail() {
  local f
  for f in "$work"/*.log "$work"/*/*.log "$work"/*notes*.txt; do
    [ -f "$f" ] && { echo "--- $f"; cat "$f"; }
  done
}

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

# wait_for FILE PATTERN PID: until the file has a line matching the pattern,
# or the process has ended.
has_line_or_ended() { grep -q "$2" "$1" 2>/dev/null || ! kill -0 "$3" 2>/dev/null; }
wait_for() {
  wait_until 60 has_line_or_ended "$@" || true
  grep -q "$2" "$1" 2>/dev/null
}

# A project in DIR: a blue picture and a tone of SECONDS, lyrics optional.
make_project() {
  local dir=$1 seconds=$2
  mkdir -p "$dir"
  ff -f lavfi -i "color=c=0x2040a0:size=352x288" -frames:v 1 "$dir/blue.png"
  ff -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" -ac 2 "$dir/tone.wav"
  cat >"$dir/project.json" <<JSON
{"output": "out.mpg", "format": "vcd",
 "clips": [{"path": "blue.png", "start": 0, "end": $seconds}],
 "audio": [{"path": "tone.wav", "start": 0, "end": $seconds}]}
JSON
}

# Every note to one export's windows is its own: the finish note once, the
# progress rising.
check_own_notes() {
  local notes=$1
  [ "$(grep -c '^main 838 838$' "$notes")" -eq 1 ] || fail "$notes: not one finish note"
  [ "$(grep -c '^main' "$notes")" -eq 1 ] || fail "$notes: more than one note to the main window"
  awk '/^export/ { if ($2 != $3 || $2 < last || $2 > 100) exit 1; last = $2 }' "$notes" ||
    fail "$notes: progress notes are not rising percents"
}

case $case_name in
two-exports)
  # The second export starts while the first one's windows are on the
  # display: it takes a private display and says so; both finish.
  # Long enough that it still runs when the second one starts.
  make_project "$work/a" 120
  make_project "$work/b" 3
  (cd "$work/a" && exec "$host" export project.json --reelwright "$reel" --note-log notes.txt >host.log 2>&1) &
  pids+=($!)
  wait_for "$work/a/notes.txt" '^export' "${pids[0]}" || fail "the first export sent no progress"
  (cd "$work/b" && exec "$host" export project.json --reelwright "$reel" --note-log notes.txt >host.log 2>&1) &
  pids+=($!)
  status_b=0
  wait "${pids[1]}" || status_b=$?
  status_a=0
  wait "${pids[0]}" || status_a=$?
  pids=()
  [ "$status_a" -eq 0 ] || fail "the first export exited with $status_a"
  [ "$status_b" -eq 0 ] || fail "the second export exited with $status_b"
  grep -q "^photoloom-host: another export is running on $DISPLAY; using a private display$" "$work/b/host.log" ||
    fail "the second export did not say it uses a private display"
  if grep -q "private display" "$work/a/host.log"; then fail "the first export did not use the display"; fi
  for d in a b; do
    grep -q "^exported $work/$d/out.mpg" "$work/$d/host.log" || fail "export $d did not say it is done"
    check_own_notes "$work/$d/notes.txt"
  done
  ;;
media-errors)
  # Refused before the X server or Reelwright starts (a stand-in Reelwright
  # notes that it was run), status 2 and one line naming field, file and
  # reason.
  make_project "$work" 2
  printf '#!/bin/sh\ntouch "%s/reelwright-ran"\n' "$work" >"$work/fake-reelwright"
  chmod +x "$work/fake-reelwright"
  printf 'just text\n' >"$work/text.png"
  printf 'just text\n' >"$work/text.mp3"
  : >"$work/empty.png"
  expect_refusal() {
    local json=$1 wanted=$2 status=0
    printf '%s' "$json" >"$work/bad.json"
    env -u DISPLAY "$host" export "$work/bad.json" --reelwright "$work/fake-reelwright" >"$work/out.log" \
      2>"$work/err.log" || status=$?
    [ "$status" -eq 2 ] || fail "status $status for: $json"
    [ "$(wc -l <"$work/err.log")" -eq 1 ] || fail "not one line: $(cat "$work/err.log")"
    grep -qF "photoloom-host: $wanted" "$work/err.log" || fail "wanted '$wanted', got: $(cat "$work/err.log")"
    [ ! -e "$work/reelwright-ran" ] || fail "Reelwright was started for: $json"
    [ ! -e "$work/out.mpg" ] || fail "an export started"
  }
  clip() { printf '{"output": "out.mpg", "format": "vcd", "clips": [{"path": "%s", "start": 0, "end": 2}]%s}' "$@"; }
  expect_refusal "$(clip text.png '')" "clips[0].path: \"$work/text.png\" is no picture, video or sound file"
  expect_refusal "$(clip empty.png '')" "clips[0].path: \"$work/empty.png\" is empty"
  expect_refusal "$(clip tone.wav '')" "clips[0].path: \"$work/tone.wav\" is sound only, not a picture or video"
  expect_refusal "$(clip blue.png ', "audio": [{"path": "blue.png", "start": 0, "end": 2}]')" \
    "audio[0].path: \"$work/blue.png\" is a picture, not sound"
  expect_refusal "$(clip blue.png ', "background_audio": [{"path": "text.mp3", "start": 0, "end": 2}]')" \
    "background_audio[0].path: \"$work/text.mp3\" is no picture, video or sound file"
  # An output folder on a read-only file system (a mount of its own, in a
  # private mount namespace).
  mkdir "$work/ro"
  if unshare -m true 2>/dev/null; then
    clip blue.png '' | sed 's|"out.mpg"|"ro/out.mpg"|' >"$work/ro.json"
    status=0
    # shellcheck disable=SC2016  # $1 and $@ are the inner shell's
    unshare -m sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' sh "$work/ro" \
      "$host" export "$work/ro.json" --reelwright "$work/fake-reelwright" >"$work/out.log" 2>"$work/err.log" ||
      status=$?
    [ "$status" -eq 2 ] || fail "status $status for a read-only output folder"
    grep -qF "photoloom-host: output: \"$work/ro/out.mpg\" is on a read-only file system" "$work/err.log" ||
      fail "no line about the read-only file system: $(cat "$work/err.log")"
    [ ! -e "$work/reelwright-ran" ] || fail "Reelwright was started for a read-only output folder"
  else
    echo "no mount namespaces here: the read-only folder is not tried"
  fi
  ;;
failure-line)
  # A stand-in Reelwright that fails as Reelwright does: its failure line
  # becomes the host's verdict, said once; its other lines pass unchanged.
  ff -f lavfi -i "color=c=red:size=352x288" -frames:v 1 "$work/clip.png"
  ff -f lavfi -i "color=c=blue:size=352x288" -frames:v 1 "$work/bg.png"
  cat >"$work/failing-reelwright" <<'SH'
#!/bin/sh
echo "[mlt] a line of the component" >&2
printf 'reelwright: export failed: %s: the encoder gave up\n' "$OUT" >&2
echo "a last line" >&2
exit 1
SH
  chmod +x "$work/failing-reelwright"
  status=0
  OUT="$work/new.avi" "$host" newone --background "$work/bg.png" --clip "$work/clip.png" --output "$work/new.avi" \
    --reelwright "$work/failing-reelwright" >"$work/out.log" 2>"$work/err.log" || status=$?
  [ "$status" -eq 1 ] || fail "a failed export gave status $status"
  [ "$(grep -c 'the encoder gave up' "$work/err.log")" -eq 1 ] || fail "the reason is not said once"
  [ "$(tail -n1 "$work/err.log")" = "export failed: $work/new.avi: the encoder gave up" ] ||
    fail "the verdict is not Reelwright's reason: $(tail -n1 "$work/err.log")"
  grep -qx '\[mlt\] a line of the component' "$work/err.log" || fail "a line of Reelwright's was not passed on"
  grep -qx 'a last line' "$work/err.log" || fail "Reelwright's last line was not passed on"
  ;;
big-lyrics)
  # More timed lines than Reelwright's table holds: refused with the count,
  # nothing left behind.
  make_project "$work" 2
  awk 'BEGIN { for (i = 0; i < 150000; i++) printf "[%02d:%02d.%02d]line %d\n", i / 6000, i / 100 % 60, i % 100, i }' \
    >"$work/big.lrc"
  sed -i 's|"end": 2}]}|"end": 2000}], "lyrics": {"file": "big.lrc"}}|; s|"end": 2}|"end": 2000}|' "$work/project.json"
  mkdir "$work/tmp"
  status=0
  (cd "$work" && TMPDIR=$work/tmp "$host" export project.json --reelwright "$reel" >"$work/host.log" 2>"$work/err.log") ||
    status=$?
  [ "$status" -eq 2 ] || fail "150000 lyric lines gave status $status"
  grep -qF "photoloom-host: lyrics.file: 150000 timed lines; Reelwright takes at most 65535" "$work/err.log" ||
    fail "the count was not said: $(cat "$work/err.log")"
  [ -z "$(ls -A "$work/tmp")" ] || fail "the job folder was left behind: $(ls "$work/tmp")"
  [ ! -e "$work/out.mpg" ] || fail "an export started"
  ;;
interrupt-drawing | terminate-drawing)
  # The signal comes while the lyric pictures are drawn (on the shared
  # display before Reelwright starts; without one, partly while Reelwright
  # waits for the private display): the host stops between pictures, says
  # so and leaves nothing.
  if [ "$case_name" = interrupt-drawing ]; then sig=INT want=130 words="export interrupted"; else
    sig=TERM want=143 words="export ended by SIGTERM"; fi
  make_project "$work" 2
  awk 'BEGIN { for (i = 0; i < 4000; i++) printf "[%02d:%02d.%02d]朝辞白帝彩云间 %d\n", i / 120, i / 2 % 60, i % 2 * 50, i }' \
    >"$work/song.lrc"
  sed -i 's|"end": 2}]}|"end": 2000}], "lyrics": {"file": "song.lrc"}}|; s|"end": 2}|"end": 2000}|' "$work/project.json"
  mkdir "$work/tmp"
  display=("env")
  [ "$case_name" = terminate-drawing ] && display=("env" "-u" "DISPLAY")
  (cd "$work" && TMPDIR=$work/tmp PHOTOLOOM_HOST_TIMING=1 exec "${display[@]}" "$host" export project.json \
    --reelwright "$reel" >"$work/host.log" 2>&1) &
  pids+=($!)
  wait_for "$work/host.log" '^job folder begun' "${pids[0]}" || fail "the job folder was not begun"
  kill -"$sig" "${pids[0]}"
  status=0
  wait "${pids[0]}" || status=$?
  pids=()
  [ "$status" -eq "$want" ] || fail "the host exited with $status, not $want"
  grep -qx "$words before it started" "$work/host.log" || fail "the host did not say \"$words before it started\""
  if grep -q '^job folder written' "$work/host.log"; then fail "the pictures were all drawn after the signal"; fi
  [ -z "$(ls -A "$work/tmp")" ] || fail "the job folder was left behind: $(ls "$work/tmp")"
  [ ! -e "$work/out.mpg" ] || fail "an export started"
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "host guards e2e ($case_name): ok"
