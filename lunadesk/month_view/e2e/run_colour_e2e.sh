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

e2e_name="colour e2e"
# shellcheck source=scripts/e2e_lib.sh
source "$(dirname "$0")/../../../scripts/e2e_lib.sh"

lunadesk=$1
probe=$2
need_display
need_tools xdotool

pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# A visible window with the exact title (or, find_window --class NAME,
# window class), waited for with a generous ceiling; its id, or nothing.
found=""
visible_window() {
  found=$(xdotool search --onlyvisible "$1" "^$2\$" 2>/dev/null | head -1 || true)
  [ -n "$found" ]
}
find_window() {
  local what=--name
  if [ "$1" = --class ]; then
    what=--class
    shift
  fi
  wait_until 20 visible_window "$what" "$1" || true
  echo "$found"
}
no_window() { [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)" ]; }

# Waits until the count of a colour in the month view satisfies a test;
# prints the last count when it does not.
#   wait_count OP N RRGGBB  (OP: -ge, -eq)
view=(261 39 489 189)  # the month view in window pixels (the panel lies 25 down)
count=0
count_is() {
  count=$("$probe" "$wid" "${view[@]}" "$3") || fail "cannot read the window"
  test "$count" "$1" "$2"
}
wait_count() {
  wait_until 10 count_is "$@" && return 0
  echo "$count"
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
wait_until 10 no_window "颜色" || true

echo "== the selected cell is red"
wait_count -ge 300 "$red" >/dev/null || fail "the selected cell did not turn red"
left=$(wait_count -eq 0 "$green") || fail "$left green pixels are left in the month view"

kill -KILL "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "colour e2e: all passed"
