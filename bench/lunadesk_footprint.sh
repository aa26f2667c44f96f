#!/usr/bin/env bash
# Lunadesk's start-up time, idle cost, memory and leak check on an X display:
#
#   bash bench/lunadesk_footprint.sh [BUILD_DIR [ASAN_BUILD_DIR]]
#
# - first paint: milliseconds from process start to the first complete paint
#   of the 500 x 300 window (bench/x11_first_paint, through DAMAGE), over
#   RUNS starts (default 10): min, median, max;
# - idle: CPU time of the process over IDLE_SECONDS (default 30), as % of
#   one core, and its wake-ups a second (voluntary context switches of all
#   its threads: each is one sleep that ended), with the pointer away from
#   the window; `xclock -update 1` is measured beside it in the same run
#   as the yardstick of a desk clock that ticks once a second;
# - memory: resident set (VmRSS) and its peak (VmHWM) after the idle period;
# - leaks: with ASAN_BUILD_DIR, the sanitizer build runs LEAK_SECONDS
#   (default 60), is ended with Esc, and LeakSanitizer's verdict is shown.
# Without DISPLAY it runs itself under a private Xvfb (scripts/with-xvfb.sh).
# PLATFORM_SCALE=2 (or 3, 4) measures the window shown enlarged.
# The clock is real: this is a measurement, not a test.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$here/build}")"
asan="${2:-}"
[ -n "$asan" ] && asan="$(realpath "$asan")"
if [ -z "${DISPLAY:-}" ]; then
  exec bash "$here/scripts/with-xvfb.sh" bash "$0" "$build" ${asan:+"$asan"}
fi

runs="${RUNS:-10}"
scale="${PLATFORM_SCALE:-1}"
case "$scale" in 1 | 2 | 3 | 4) ;; *) scale=1 ;; esac
idle_seconds="${IDLE_SECONDS:-30}"
leak_seconds="${LEAK_SECONDS:-60}"
watcher="$build/bench/x11_first_paint"
program="$build/lunadesk/shell/lunadesk"
for f in "$watcher" "$program"; do
  [ -x "$f" ] || { echo "missing $f (build the targets x11_first_paint and lunadesk)" >&2; exit 2; }
done
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Starts one run; sets pid and appends the time to $work/times.
start_once() {
  "$watcher" $((500 * scale)) $((300 * scale)) "$program" > "$work/out" || { cat "$work/out"; return 1; }
  pid="$(awk '/^pid/ {print $2}' "$work/out")"
  awk '/^first_paint_ms/ {print $2}' "$work/out" >> "$work/times"
}

for ((i = 0; i < runs; i++)); do
  start_once
  kill "$pid"; wait "$pid" 2>/dev/null || true
  pid=""
done
sort -n "$work/times" | awk '{a[NR] = $1} END {
  printf "first paint: min %.1f ms, median %.1f ms, max %.1f ms (%d starts)\n", a[1], a[int((NR + 1) / 2)], a[NR], NR }'

# Idle: time on a processor (nanoseconds, from schedstat) and voluntary
# context switches of every thread, over the period; Lunadesk and xclock
# side by side.
ticks() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f\n", n}'; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'; }
start_once
xclock_pid=""
if command -v xclock >/dev/null 2>&1; then
  xclock -update 1 -geometry 120x120+0+0 &
  xclock_pid=$!
fi
# The pointer away from Lunadesk's window (it is centred).
if command -v xdotool >/dev/null 2>&1; then xdotool mousemove 1 1 || true; fi
sleep 2
t0="$(ticks "$pid")"; w0="$(switches "$pid")"
if [ -n "$xclock_pid" ]; then xt0="$(ticks "$xclock_pid")"; xw0="$(switches "$xclock_pid")"; fi
sleep "$idle_seconds"
t1="$(ticks "$pid")"; w1="$(switches "$pid")"
if [ -n "$xclock_pid" ]; then xt1="$(ticks "$xclock_pid")"; xw1="$(switches "$xclock_pid")"; fi
report() {
  awk -v who="$1" -v d="$2" -v w="$3" -v s="$idle_seconds" \
    'BEGIN { printf "idle %s: %.3f %% of one core, %.2f wake-ups a second over %d s (%.1f ms on a processor, %d wake-ups)\n",
             who, 100 * d / 1e9 / s, w / s, s, d / 1e6, w }'
}
report lunadesk "$((t1 - t0))" "$((w1 - w0))"
if [ -n "$xclock_pid" ]; then
  report "xclock -update 1" "$((xt1 - xt0))" "$((xw1 - xw0))"
  kill "$xclock_pid"; wait "$xclock_pid" 2>/dev/null || true
fi
awk '/^VmRSS|^VmHWM/ {printf "%s %.1f MB\n", $1, $2 / 1024}' "/proc/$pid/status"
kill "$pid"; wait "$pid" 2>/dev/null || true
pid=""

if [ -n "$asan" ]; then
  asan_program="$asan/lunadesk/shell/lunadesk"
  [ -x "$asan_program" ] || { echo "missing $asan_program" >&2; exit 2; }
  ASAN_OPTIONS=detect_leaks=1 "$asan_program" 2> "$work/asan.err" &
  pid=$!
  # Esc reaches the window once it is shown and has the focus.
  for ((i = 0; i < 100; i++)); do
    wid="$(xdotool search --name "$(printf '\xe6\x96\xb0\xe6\x97\xa7\xe8\x8a\x82\xe6\xb0\x94\xe6\x97\xa5\xe5\x8e\x86')" 2>/dev/null | head -1 || true)"
    [ -n "$wid" ] && break
    sleep 0.1
  done
  sleep "$leak_seconds"
  xdotool windowfocus --sync "$wid" key Escape 2>/dev/null || xdotool key Escape
  status=0
  wait "$pid" || status=$?
  pid=""
  if grep -q "LeakSanitizer" "$work/asan.err"; then
    echo "leaks: LeakSanitizer reported leaks (exit $status):"
    grep -A12 "LeakSanitizer" "$work/asan.err" | head -40
  else
    echo "leaks: none reported after ${leak_seconds} s, ended by Esc with status $status"
  fi
fi
