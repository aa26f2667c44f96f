#!/usr/bin/env bash
# A process killed (SIGKILL) in the middle of an export leaves nothing in
# the output's folder: the file being written has no name until it is
# complete. A partial file that a killed writer left under the hidden name
# (where a file system has no unnamed files) goes at the next export of
# that output, and nothing else in the folder does.
#   killed_export_test.sh VIDEOEDIT_RENDER
set -euo pipefail
render=$(realpath "${1:?usage: killed_export_test.sh VIDEOEDIT_RENDER}")
work=$(mktemp -d "${TMPDIR:-/tmp}/killed-export-XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
e2e_name="killed export"
# shellcheck source=scripts/e2e_lib.sh
source "$(dirname "$0")/../../scripts/e2e_lib.sh"
# The names in the output's folder, hidden ones too, sorted, one blank after each.
listing_of() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' ' '; }

ffmpeg -nostdin -v error -y -f lavfi -i "color=c=green:s=64x64" -frames:v 1 "$work/still.bmp"
mkdir "$work/out"
out="$work/out/long.mpg"

# Ten minutes of video: the export is far from done when it is killed.
"$render" -q -o "$out" "video|$work/still.bmp|0|600" &
pid=$!

# The export is under way once the process has a file of the folder open
# with data in it; the ceiling only guards against a hang.
writing=""
writing_in_folder() {
  kill -0 "$pid" 2>/dev/null || fail "the export ended before it was killed"
  local fd target
  for fd in /proc/"$pid"/fd/*; do
    target=$(readlink "$fd" 2>/dev/null || true)
    case "$target" in
      "$work/out/"*)
        if [ "$(stat -L -c %s "$fd" 2>/dev/null || echo 0)" -gt 0 ]; then writing="$target"; fi ;;
    esac
  done
  [ -n "$writing" ]
}
wait_until 120 writing_in_folder || true
[ -n "$writing" ] || fail "no file was being written"
listing=$(listing_of "$work/out")
[ -z "$listing" ] || fail "named files while the export runs: $listing"

kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=""
listing=$(listing_of "$work/out")
[ -z "$listing" ] || fail "left behind by the killed export: $listing"

# A partial that a killed writer left under the hidden name, next to files
# that only look like one.
touch "$work/out/.long.part-123456.mpg" "$work/out/.long.part-12345.mpg" "$work/out/.other.part-123456.mpg" \
      "$work/out/notes.txt"
"$render" -q -o "$out" "video|$work/still.bmp|0|0.2" || fail "the export after the kill failed"
listing=$(listing_of "$work/out")
[ "$listing" = ".long.part-12345.mpg .other.part-123456.mpg long.mpg notes.txt " ] || fail "folder after the export: $listing"
echo "ok"
