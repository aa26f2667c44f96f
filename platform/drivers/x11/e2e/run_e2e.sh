#!/usr/bin/env bash
# The X11 driver end to end, on the display named by DISPLAY (CTest runs it
# under scripts/with-xvfb.sh, a private Xvfb without a window manager):
#   run_e2e.sh WINDOW_PROGRAM PEER_PROGRAM
# 1. a window appears with its title, centred, without decorations;
# 2. its screenshot (xwd) equals the headless driver's picture of the same paint;
# 3. xdotool clicks and typing (ASCII and a Chinese character) arrive;
# 4. the platform's popup menu and a popup of the program's own open, a
#    click chooses an item, a click outside closes them;
# 5. a drag on the window's drag strip moves it (the platform follows the
#    pointer), or with a window manager asks it to (_NET_WM_MOVERESIZE);
# 6. two processes exchange posted and sent messages both ways (one of them
#    hidden) and a send to the vanished one returns;
# 7. at PLATFORM_SCALE=2 the window is twice the size and shows the headless
#    picture enlarged twice, a click on any screen pixel of a block arrives
#    at that block's window pixel, and the program's popup and the platform's
#    menu open at twice their unscaled places and sizes, and a drag on the
#    strip moves the window with the pointer.
# Exit 77 (skipped) when there is no display or a tool is missing.
set -euo pipefail

e2e_name="x11 e2e"
# shellcheck source=scripts/e2e_lib.sh
source "$(dirname "$0")/../../../../scripts/e2e_lib.sh"

win=$1
peer=$2
need_display
need_tools xdotool xprop xwd

work=$(mktemp -d "${TMPDIR:-/tmp}/x11-e2e.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

e2e_on_fail() {
  if [ -f "$work/log" ]; then
    echo "--- the window's log:"
    cat "$work/log"
  fi
}

# Takes screenshots of the window into $1 until one matches the headless
# picture at scale $2, up to a generous ceiling.
shows_picture() {
  xwd -id "$wid" -silent >"$1"
  "$win" compare "$1" "$work/picture.ppm" "$2" 2>/dev/null
}
wait_picture() {
  wait_until 20 shows_picture "$1" "$2" || "$win" compare "$1" "$work/picture.ppm" "$2"
}

# Waits until the window stands at X Y, up to a generous ceiling.
at=""
stands_at() {
  at=$(position)
  [ "$at" = "$1 $2" ]
}
wait_position() {
  wait_until 20 stands_at "$1" "$2" || fail "the window stays at $at, not at $1 $2"
}

# Waits until the log holds a line at least n times (default once).
logged() { [ "$(grep -cx -- "$1" "$work/log" 2>/dev/null || true)" -ge "$2" ]; }
wait_log() {
  local line=$1 n=${2:-1}
  wait_until 20 logged "$line" "$n" || fail "the window never logged '$line' ($n times)"
}
# The program's process has ended.
gone() { ! kill -0 "$1" 2>/dev/null; }

tag=$$
title="e2e-window-$tag"
# Unscaled unless a section asks otherwise.
export PLATFORM_SCALE=1

echo "== a window appears with its title"
"$win" window "$title" "$work/log" &
pids+=($!)
win_pid=$!
wid=$(timeout 10 xdotool search --sync --name "^$title\$" | head -n1) || fail "no window titled $title"
xprop -id "$wid" _NET_WM_NAME | grep -qF "\"$title\"" || fail "_NET_WM_NAME is not the title"
xprop -id "$wid" WM_NAME | grep -qF "\"$title\"" || fail "WM_NAME is not the title"
# No decorations: the Motif hints' third field is 0.
xprop -id "$wid" _MOTIF_WM_HINTS | grep -q "= 0x2, 0x0, 0x0," || fail "decorations were not turned off"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
geometry=$(xdotool getwindowgeometry "$wid")
echo "$geometry" | grep -q "Position: $(((screen_w - 180) / 2)),$(((screen_h - 110) / 2))" ||
  fail "the window is not centred: $geometry"
wait_log painted

echo "== the screen shows the headless driver's picture"
"$win" picture "$work/picture.ppm" || fail "no headless picture"
# The first paint may still be on its way to the server.
wait_picture "$work/shot.xwd" 1 || fail "the screenshot differs from the headless picture"
if [ -n "${PL_TEST_PNG_DIR:-}" ]; then
  "$win" png "$work/shot.xwd" "$PL_TEST_PNG_DIR/x11_e2e_window.png"
fi

echo "== clicks and typing arrive"
xdotool mousemove --window "$wid" 30 40 click 1
wait_log "down 30 40"
xdotool type --delay 30 "ab"
wait_log "char 97"
wait_log "char 98"
# "中" (U+4E2D) is D6 D0 in GBK: two WM_CHAR bytes. Its keysym is bound
# beforehand (see bind-keysym).
# bind-keysym returns once the server holds the binding; the window reads
# the MappingNotify before any key typed after it, in event order.
"$win" bind-keysym 0x1004e2d || fail "cannot bind a key to U+4E2D"
xdotool type --delay 30 $'\xe4\xb8\xad'
wait_log "char 214"
wait_log "char 208"

echo "== the popup menu opens and chooses"
xdotool mousemove --window "$wid" 20 20 click 2
wait_until 20 grep -q "^menu-item " "$work/log" || true
read -r _ item_x item_y < <(grep "^menu-item " "$work/log" | tail -n1) || fail "the menu did not open"
xdotool mousemove "$item_x" "$item_y" click 1
wait_log "command 202"
wait_log menu-closed
xdotool mousemove --window "$wid" 20 20 click 2
wait_log "menu-item $item_x $item_y" 2
xdotool mousemove 3 3 click 1
wait_log menu-closed 2
[ "$(grep -c '^command ' "$work/log")" -eq 1 ] || fail "a click outside the menu chose something"

echo "== a popup of the program's own opens and chooses"
xdotool mousemove --window "$wid" 20 20 click 3
wait_log popup-open
# The popup's top left is at the click; its second item lies 20 to 40 below.
xdotool mousemove --window "$wid" 30 48 click 1
wait_log "command 101"
xdotool mousemove --window "$wid" 20 20 click 3
wait_log popup-open 2
xdotool mousemove 3 3 click 1
wait_log popup-cancel

position() {
  xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'
}

echo "== a drag on the strip moves the window"
read -r x0 y0 < <(position)
xdotool mousemove --window "$wid" 100 10 mousedown 1
wait_log "down 100 10"
xdotool mousemove_relative --sync 40 30
# Release only once the window has followed the pointer.
wait_position $((x0 + 40)) $((y0 + 30))
xdotool mouseup 1
wait_log moved
read -r x1 y1 < <(position)
[ "$x1" -eq $((x0 + 40)) ] && [ "$y1" -eq $((y0 + 30)) ] ||
  fail "the drag moved the window from $x0,$y0 to $x1,$y1, not by 40,30"

echo "== with a window manager the drag is its job"
"$win" fake-wm "$work/wm.log" &
wm_pid=$!
pids+=("$wm_pid")
wait_until 10 grep -qsx ready "$work/wm.log" || true
xdotool mousemove --window "$wid" 100 10 mousedown 1
wait_log "down 100 10" 2
wait "$wm_pid" || fail "the stand-in window manager failed"
xdotool mouseup 1
# A move (8) from the pressed point, with the left button.
grep -qx "moveresize $((x1 + 100)) $((y1 + 10)) 8" "$work/wm.log" ||
  fail "no _NET_WM_MOVERESIZE for the drag: $(tail -n1 "$work/wm.log")"

echo "== typing q ends the program"
xdotool mousemove --window "$wid" 60 20 click 1
xdotool type q
wait_until 10 gone "$win_pid" || true
kill -0 "$win_pid" 2>/dev/null && fail "the window program did not end"
wait "$win_pid" || fail "the window program failed"

echo "== two programs exchange messages"
"$peer" child "$tag" >"$work/child.out" 2>&1 &
child_pid=$!
pids+=("$child_pid")
"$peer" host "$tag" >"$work/host.out" 2>&1 &
host_pid=$!
pids+=("$host_pid")
child_status=0
host_status=0
wait "$child_pid" || child_status=$?
wait "$host_pid" || host_status=$?
cat "$work/child.out" "$work/host.out"
[ "$child_status" -eq 0 ] || fail "the child failed: $(cat "$work/child.out")"
[ "$host_status" -eq 0 ] || fail "the host failed: $(cat "$work/host.out")"

echo "== at scale 2 the picture is enlarged and input lands on the same pixels"
mv "$work/log" "$work/log-scale1"
PLATFORM_SCALE=2 "$win" window "$title-2" "$work/log" &
pids+=($!)
win_pid=$!
wid=$(timeout 10 xdotool search --sync --name "^$title-2\$" | head -n1) || fail "no window titled $title-2"
wait_log painted
# Centred on a screen of half the size, in blocks of two.
x2=$((((screen_w / 2 - 180) / 2) * 2))
y2=$((((screen_h / 2 - 110) / 2) * 2))
geometry=$(xdotool getwindowgeometry "$wid")
echo "$geometry" | grep -q "Position: $x2,$y2" || fail "the scaled window is not centred: $geometry"
echo "$geometry" | grep -q "Geometry: 360x220" || fail "the scaled window is not twice the size: $geometry"
wait_picture "$work/shot2.xwd" 2 || fail "the scaled screenshot is not the picture enlarged"
if [ -n "${PL_TEST_PNG_DIR:-}" ]; then
  "$win" png "$work/shot2.xwd" "$PL_TEST_PNG_DIR/x11_e2e_window_scale2.png"
fi
xdotool mousemove --window "$wid" 61 81 click 1
wait_log "down 30 40"
xdotool mousemove --window "$wid" 60 80 click 1
wait_log "down 30 40" 2

# The X geometry "X Y W H" of the program's visible window besides the main one.
other=""
shows_other() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$win_pid" 2>/dev/null || true); do
    [ "$w" = "$wid" ] && continue
    other=$w
    return 0
  done
  return 1
}
other_window() {
  wait_until 20 shows_other || fail "no popup window of the program is visible"
  eval "$(xdotool getwindowgeometry --shell "$other")"
  echo "$X $Y $WIDTH $HEIGHT"
}

xdotool mousemove --window "$wid" 41 41 click 3
wait_log popup-open
read -r px py pw ph < <(other_window)
[ "$px $py $pw $ph" = "$((x2 + 40)) $((y2 + 40)) 160 120" ] ||
  fail "the popup is at $px,$py ${pw}x$ph, not $((x2 + 40)),$((y2 + 40)) 160x120"
xdotool mousemove --window "$wid" 61 97 click 1
wait_log "command 101"

xdotool mousemove --window "$wid" 40 40 click 2
wait_until 20 grep -q "^menu-item " "$work/log" || true
read -r _ item_x item_y < <(grep "^menu-item " "$work/log" | tail -n1) || fail "the scaled menu did not open"
read -r mx my _ < <(other_window)
[ "$mx $my" = "$((x2 + 40)) $((y2 + 40))" ] || fail "the menu is at $mx,$my, not $((x2 + 40)),$((y2 + 40))"
# The item's centre in the program's pixels, as at scale 1 from the window.
read -r _ item1_x item1_y < <(grep "^menu-item " "$work/log-scale1" | head -n1)
[ "$((item_x - x2 / 2)) $((item_y - y2 / 2))" = "$((item1_x - (screen_w - 180) / 2)) $((item1_y - (screen_h - 110) / 2))" ] ||
  fail "the scaled menu's item lies elsewhere in the window than unscaled"
xdotool mousemove $((item_x * 2 + 1)) $((item_y * 2 + 1)) click 1
wait_log "command 202"
wait_log menu-closed

# The drag strip: the window follows the pointer in steps of a block.
xdotool mousemove --window "$wid" 201 21 mousedown 1
wait_log "down 100 10"
xdotool mousemove_relative --sync 40 30
wait_position $((x2 + 40)) $((y2 + 30))
xdotool mouseup 1
wait_log moved
read -r x3 y3 < <(position)
[ "$x3 $y3" = "$((x2 + 40)) $((y2 + 30))" ] || fail "the scaled drag left the window at $x3,$y3, not $((x2 + 40)),$((y2 + 30))"
xdotool mousemove --window "$wid" 120 40 click 1
xdotool type q
wait_until 10 gone "$win_pid" || true
kill -0 "$win_pid" 2>/dev/null && fail "the scaled window program did not end"
wait "$win_pid" || fail "the scaled window program failed"

echo "x11 e2e: all passed"
