#!/usr/bin/env bash
# Lunadesk end to end on the display named by DISPLAY (CTest runs it under
# scripts/with-xvfb.sh, a private Xvfb without a window manager), the clock
# pinned by faketime, driven by xdotool, checked by screenshots:
#   run_lunadesk_e2e.sh LUNADESK E2E_TOOL
# 1. over 3 s with nothing done only the clock's rectangle changes;
# 2. a click on a day changes the lunar lines and nothing else outside the
#    month view and the clock;
# 3. the month list, the year field (typed, then by its arrow) and the today
#    button move the month view (the day clamped); each result is compared
#    with Lunadesk started on that date;
# 4. a drag in the top strip moves the window, a press in the panel does not;
# 5. Esc, Enter and the close button end the program with status 0;
# 6. without a window manager the minimize button, by mouse and by keyboard,
#    leaves the window shown, its clock running and its input working;
# 7. at PLATFORM_SCALE=2 the window shows the same pictures enlarged twice,
#    clicks on scaled points choose the same day and month, and the month
#    list and the view's context menu open at twice their unscaled places
#    and sizes.
# Exit 77 (skipped) when there is no display or a tool is missing.
set -euo pipefail

e2e_name="lunadesk e2e"
# shellcheck source=scripts/e2e_lib.sh
source "$(dirname "$0")/../../../scripts/e2e_lib.sh"

lunadesk=$1
tool=$2
need_display
need_tools xdotool xwd xwininfo
# libfaketime itself (the faketime command would stand between us and the
# process we end).
libfaketime=$(compgen -G '/usr/lib/*/faketime/libfaketimeMT.so.1' | head -1 || true)
[ -n "$libfaketime" ] || skip "libfaketime is missing"
# Preloaded into a sanitizer build, libfaketime hangs the program's start.
if grep -qa AddressSanitizer "$lunadesk"; then skip "libfaketime cannot run beside AddressSanitizer"; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lunadesk-e2e.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

title="新旧节气日历"
# Where things are, in window pixels: the panel lies 25 pixels down.
clock=(400 270 500 300)
view=(261 39 489 189)
year_field=(15 39 86 59)
lunar_lines=(15 85 250 165)

# Screen pixels per window pixel of the next start.
scale=1

# Lunadesk's window is shown; its id into wid.
shown() {
  wid=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1 || true)
  [ -n "$wid" ]
}
# Starts Lunadesk with its clock at the given time; sets pid and wid.
start() {
  LD_PRELOAD="$libfaketime" FAKETIME="@$1" PLATFORM_SCALE=$scale "$lunadesk" &
  pid=$!
  wid=""
  wait_until 20 shown || fail "no window titled $title"
  settle
}

# A screenshot a moment after the last agrees with it outside the clock.
still() {
  sleep 0.1
  xwd -silent -id "$wid" > "$work/settle1.xwd"
  if "$tool" same "$work/settle0.xwd" "$work/settle1.xwd" 0 0 $((500 * scale)) $((270 * scale)) \
    0 0 $((400 * scale)) $((300 * scale)); then return 0; fi
  mv "$work/settle1.xwd" "$work/settle0.xwd"
  return 1
}
# Waits until two screenshots a moment apart agree outside the clock.
settle() {
  xwd -silent -id "$wid" > "$work/settle0.xwd"
  wait_until 20 still || fail "the window never settled"
}

# The process pid has ended.
ended() { ! kill -0 "$pid" 2>/dev/null; }

shot() { xwd -silent -id "$wid" > "$work/$1.xwd"; }

# Ends the program with a key or a click; expects status 0.
expect_exit_zero() {
  local status=0
  if ! wait_until 20 ended; then
    kill -KILL "$pid"
    fail "$1 did not end Lunadesk"
  fi
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$1 ended Lunadesk with status $status"
}

click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; settle; }

# Pictures of the dates the interactions lead to.
reference() {
  start "$1 12:00:00"
  shot "ref-$2"
  xdotool mousemove --window "$wid" 250 150 key Escape
  expect_exit_zero "Esc on the picture of $1"
}
reference "2020-06-30" june30
reference "2021-06-30" june30-2021
reference "2022-06-30" june30-2022
reference "2020-05-23" may23

matches() {
  "$tool" same "$work/$1.xwd" "$work/ref-$2.xwd" "${view[@]}" "${lunar_lines[@]}" || fail "$3"
}

echo "== with nothing done, only the clock changes"
start "2020-05-23 09:05:07"
shot idle0
sleep 3
shot idle1
read -r _ inside _ outside < <("$tool" diff "$work/idle0.xwd" "$work/idle1.xwd" "${clock[@]}")
[ "$inside" -gt 0 ] || fail "the clock did not run"
[ "$outside" -eq 0 ] || fail "$outside pixels changed outside the clock"
matches idle1 may23 "the first picture differs from the reference"

echo "== a click on a day changes the lunar lines only"
# 24 May 2020: row 4, column 0 of the grid (cells 32 x 20 from (1, 26)).
click 277 155
shot day24
# The year field had the focus and gave it to the view: its look changes too.
read -r _ inside _ outside < <("$tool" diff "$work/idle1.xwd" "$work/day24.xwd" "${view[@]}" "${clock[@]}" 15 85 250 97 "${year_field[@]}")
[ "$outside" -eq 0 ] || fail "$outside pixels changed outside the view, the lunar line, the year field and the clock"
"$tool" same "$work/idle1.xwd" "$work/day24.xwd" 15 85 250 97 && fail "the lunar line did not change"

echo "== the month list clamps the day"
# 31 May (row 5, column 0), then June from the dropped list.
click 277 175
click 120 49
click 120 136
shot june
matches june june30 "June 30 expected after choosing June on May 31"

echo "== the year field: two digits change nothing, four do"
click 40 49
xdotool key End BackSpace BackSpace BackSpace BackSpace type 20
settle
shot typed20
matches typed20 june30 "two digits moved the month view"
xdotool type 21
settle
shot typed2021
matches typed2021 june30-2021 "2021-06-30 expected after typing 2021"
# The up arrow: the upper half of the arrow area at the field's right end.
click 76 43
shot arrow
matches arrow june30-2022 "2022-06-30 expected after the up arrow"

echo "== the today button returns to today"
click 436 225
shot today
matches today may23 "the today button did not return to 2020-05-23"

echo "== a drag in the strip moves the window, one in the panel does not"
eval "$(xdotool getwindowgeometry --shell "$wid")"
x0=$X; y0=$Y
xdotool mousemove --window "$wid" 200 150 mousedown 1 mousemove_relative --sync 30 20 mouseup 1
settle
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$X,$Y" = "$x0,$y0" ] || fail "a drag in the panel moved the window to $X,$Y"
xdotool mousemove --window "$wid" 100 10 mousedown 1
xdotool mousemove_relative --sync 20 10
xdotool mousemove_relative --sync 40 30 mouseup 1
moved() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "$X,$Y" != "$x0,$y0" ]
}
wait_until 10 moved || true
[ "$X,$Y" = "$((x0 + 60)),$((y0 + 40))" ] || fail "the strip drag left the window at $X,$Y, not $((x0 + 60)),$((y0 + 40))"

echo "== Esc ends it"
xdotool key Escape
expect_exit_zero Esc

echo "== Enter ends it"
start "2020-05-23 09:05:07"
xdotool key Return
expect_exit_zero Enter

echo "== the close button ends it"
start "2020-05-23 09:05:07"
xdotool mousemove --window "$wid" 487 12 click 1
expect_exit_zero "the close button"

echo "== without a window manager, minimize leaves the window running"
# Nobody would iconify the window: it stays, its clock runs and it takes
# input, whether minimize came from the mouse or from the keyboard.
still_running() {
  xwininfo -id "$wid" | grep -q "Map State: IsViewable" || fail "$1: the window is no longer shown"
  shot "run0"
  wait_until 10 clock_ran || fail "$1: the clock stopped"
}
# A screenshot a moment after run0 differs from it inside the clock.
clock_ran() {
  local inside=0
  sleep 0.1
  shot "run1"
  read -r _ inside _ _ < <("$tool" diff "$work/run0.xwd" "$work/run1.xwd" "${clock[@]}")
  [ "$inside" -gt 0 ]
}
start "2020-05-23 09:05:07"
# Nor does Lunadesk ask for it.
"$tool" watch-iconify "$wid" 6 > "$work/iconify" &
watcher=$!
wait_until 10 grep -q watching "$work/iconify" || true
xdotool mousemove --window "$wid" 457 12 click 1
still_running "the minimize button"
# A click still picks a day: 24 May changes the lunar line.
shot before24
click 277 155
shot after24
"$tool" same "$work/before24.xwd" "$work/after24.xwd" 15 85 250 97 && fail "after minimize a click picked no day"
# The focus is in the month view now: Tab to the today button, Tab to the
# minimize button, Space presses it.
xdotool key Tab Tab space
still_running "minimize from the keyboard"
if wait "$watcher"; then fail "Lunadesk asked a window manager that is not there to iconify it"; fi
xdotool key Escape
expect_exit_zero "Esc after minimize"

echo "== at scale 2 the same pictures, days, list and menu"
# The X geometry "X Y W H" of Lunadesk's visible window besides the main
# one (a dropped list or a menu), from the main window's top left.
other_window() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  local mx=$X my=$Y
  wait_until 20 shows_other || fail "no list or menu of Lunadesk is visible"
  eval "$(xdotool getwindowgeometry --shell "$other")"
  echo "$((X - mx)) $((Y - my)) $WIDTH $HEIGHT"
}
# A visible window of Lunadesk besides the main one; its id into other.
other=""
shows_other() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
    [ "$w" = "$wid" ] && continue
    other=$w
    return 0
  done
  return 1
}
no_other() { [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -cvx "$wid" || true)" -eq 0 ]; }
no_other_window() {
  wait_until 20 no_other || fail "a list or menu stayed open"
}
# Window pixel (x, y) on the screen, at the block's last pixel so that the
# whole block counts; into xy.
at() { xy=($(($1 * scale + scale - 1)) $(($2 * scale + scale - 1))); }

# Day 24, the view's context menu, 31 May, the month list, June.
walk() {
  start "2020-05-23 09:05:07"
  shot "s$scale-start"
  at 277 155
  click "${xy[@]}"
  shot "s$scale-day24"
  xdotool mousemove --window "$wid" "${xy[@]}" click 3
  other_window >"$work/s$scale-menu"
  xdotool key Escape
  no_other_window
  at 277 175
  click "${xy[@]}"
  at 120 49
  xdotool mousemove --window "$wid" "${xy[@]}" click 1
  other_window >"$work/s$scale-list"
  at 120 136
  click "${xy[@]}"
  no_other_window
  shot "s$scale-june"
  xdotool key Escape
  expect_exit_zero "Esc at scale $scale"
}
scale=1
walk
scale=2
walk
scale=1
"$tool" scaled 2 "$work/s2-start.xwd" "$work/s1-start.xwd" 0 0 500 270 0 270 400 300 ||
  fail "at scale 2 the window is not the unscaled picture enlarged"
"$tool" scaled 2 "$work/s2-day24.xwd" "$work/day24.xwd" "${view[@]}" "${lunar_lines[@]}" ||
  fail "a click at scale 2 did not choose day 24"
"$tool" scaled 2 "$work/s2-june.xwd" "$work/ref-june30.xwd" "${view[@]}" "${lunar_lines[@]}" ||
  fail "the month list at scale 2 did not lead to June 30"
for what in menu list; do
  read -r x1 y1 w1 h1 <"$work/s1-$what"
  read -r x2 y2 w2 h2 <"$work/s2-$what"
  echo "the $what: at $x1,$y1 ${w1}x$h1 unscaled, at $x2,$y2 ${w2}x$h2 at scale 2"
  [ "$x2 $y2 $w2 $h2" = "$((2 * x1)) $((2 * y1)) $((2 * w1)) $((2 * h1))" ] ||
    fail "the $what at scale 2 is at $x2,$y2 ${w2}x$h2, not twice $x1,$y1 ${w1}x$h1"
done

echo "lunadesk e2e: all passed"
