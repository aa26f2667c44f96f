#!/usr/bin/env bash
# The month view's colour entries end to end, on the display named by
# DISPLAY (CTest runs it under scripts/with-xvfb.sh, without a window
# manager), driven by xdotool:
#   run_colour_e2e.sh LUNADESK COLOUR_PROBE
# The right button opens the context menu on the month view; "选中区颜色..."
# opens the colour chooser; a click picks the basic colour red and OK
# closes it; the selected cell is then red and its old green is gone.
# Exit 77 (skipped) when there is no display or xdotool is missing.
set -euo pipefail

lunadesk=$1
probe=$2
if [ -z "${DISPLAY:-}" ]; then
  echo "colour e2e: no DISPLAY; skipped"
  exit 77
fi
if ! command -v xdotool >/dev/null 2>&1; then
  echo "colour e2e: xdotool is missing; skipped"
  exit 77
fi

pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

fail() {
  echo "colour e2e: FAILED: $*" >&2
  exit 1
}

# Waits (with a generous ceiling) for a visible window with the exact title
# (or, find_window --class NAME, window class).
find_window() {
  local what=--name
  if [ "$1" = --class ]; then
    what=--class
    shift
  fi
  local w=""
  for _ in $(seq 1 400); do
    w=$(xdotool search --onlyvisible "$what" "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && break
    sleep 0.05
  done
  echo "$w"
}

# Waits until the count of a colour in the month view satisfies a test.
#   wait_count OP N RRGGBB  (OP: -ge, -eq)
view=(261 39 489 189)  # the month view in window pixels (the panel lies 25 down)
wait_count() {
  local n=0
  for _ in $(seq 1 200); do
    n=$("$probe" "$wid" "${view[@]}" "$3") || fail "cannot read the window"
    test "$n" "$1" "$2" && return 0
    sleep 0.05
  done
  echo "$n"
  return 1
}

green=669935  # the selected cell's fill at start: (102, 153, 53)
red=ff0000

"$lunadesk" &
pid=$!
wid=$(find_window "新旧节气日历")
[ -n "$wid" ] || fail "no Lunadesk window"
wait_count -ge 300 "$green" >/dev/null || fail "the selected cell is not green at start"

echo "== the right button opens the menu; its fourth entry opens the chooser"
# The menu's entries are one line of the menu font (12 pixels) plus 6 high,
# below a 3-pixel border: the fourth is centred 66 pixels down.
xdotool mousemove --window "$wid" 300 120 click 3
menu=$(find_window --class "#32768")
[ -n "$menu" ] || fail "the context menu did not open"
xdotool mousemove --window "$menu" 30 67 click 1
chooser=$(find_window "颜色")
[ -n "$chooser" ] || fail "the colour chooser did not open"

echo "== a click on the basic colour red, then OK"
# Client points to window points: the frame is as wide on every side but
# the top, which adds the caption.
eval "$(xdotool getwindowgeometry --shell "$chooser")"
border=$(((WIDTH - 232) / 2))
top=$((HEIGHT - 300 - border))
# Red is the first colour of the second row: cells of 27 x 22 from (8, 24).
xdotool mousemove --window "$chooser" $((border + 21)) $((top + 57)) click 1
# OK: (8, 268)-(83, 291).
xdotool mousemove --window "$chooser" $((border + 45)) $((top + 279)) click 1
for _ in $(seq 1 200); do
  [ -z "$(xdotool search --onlyvisible --name '^颜色$' 2>/dev/null || true)" ] && break
  sleep 0.05
done

echo "== the selected cell is red"
wait_count -ge 300 "$red" >/dev/null || fail "the selected cell did not turn red"
left=$(wait_count -eq 0 "$green") || fail "$left green pixels are left in the month view"

kill -KILL "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "colour e2e: all passed"
