#!/usr/bin/env bash
# A real client: exports two MP4 files through the video component (HD at
# 25 fps and a phone's 1080 x 1920 at 30 fps), opens them in headless
# Chromium in a page with <video> elements and checks that they play: the
# data is there (readyState), the picture has its size, the duration is the
# project's, and the playback position moves on.
#   browser_playback_test.sh VIDEOEDIT_RENDER
# Exits 77 (skipped) when Chromium is not installed.
set -euo pipefail
e2e_name="browser playback"
# shellcheck source=scripts/e2e_lib.sh
source "$(dirname "$0")/../../scripts/e2e_lib.sh"
render=$(realpath "${1:?usage: browser_playback_test.sh VIDEOEDIT_RENDER}")
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || skip "Chromium is not installed (scripts/install-deps.sh installs it)"

work=$(mktemp -d "${TMPDIR:-/tmp}/browser-playback-XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

ff() { ffmpeg -nostdin -v error -y "$@"; }
ff -f lavfi -i "testsrc2=s=640x480:r=25:d=3" -c:v ffv1 clip.mkv
ff -f lavfi -i "sine=f=440:d=3:sample_rate=44100" -ac 2 tone.wav
"$render" -q -f 20 -s 1280x720 -r 25 -o hd.mp4 "video|$work/clip.mkv|0|3" "audio|$work/tone.wav|0|3"
"$render" -q -f 20 -s 1080x1920 -r 30 -o phone.mp4 "fit|2" "video|$work/clip.mkv|0|3" "audio|$work/tone.wav|0|3"

cat >page.html <<'HTML'
<!doctype html>
<html><body>
<video id="hd" src="hd.mp4" muted playsinline></video>
<video id="phone" src="phone.mp4" muted playsinline></video>
<script>
// Reports each video once its position has moved half a second past the
// first position seen while it plays.
const report = (s) => console.log('PLAYBACK ' + s);
for (const v of document.querySelectorAll('video')) {
  v.addEventListener('error', () => report(v.id + ' ERROR ' + (v.error ? v.error.code + ' ' + v.error.message : '')));
  let first = null;
  const timer = setInterval(() => {
    if (first === null && v.readyState >= 2 && v.currentTime > 0) first = v.currentTime;
    if (first !== null && v.currentTime > first + 0.5) {
      clearInterval(timer);
      report(v.id + ' ' + JSON.stringify({readyState: v.readyState, width: v.videoWidth, height: v.videoHeight,
                                          duration: v.duration, first: first, now: v.currentTime}));
    }
  }, 50);
  v.play().catch((e) => report(v.id + ' ERROR play ' + e));
}
</script>
</body></html>
HTML

"$browser" --headless --no-sandbox --disable-gpu --autoplay-policy=no-user-gesture-required \
  --allow-file-access-from-files --enable-logging=stderr --v=0 --user-data-dir="$work/profile" \
  "file://$work/page.html" >browser.out 2>browser.err &
pid=$!
# Wait for both reports (or an error), with a generous ceiling.
reported() {
  grep -q 'PLAYBACK .* ERROR' browser.err || [ "$(grep -c 'PLAYBACK' browser.err)" -ge 2 ] || ! kill -0 "$pid" 2>/dev/null
}
wait_until 240 reported || true
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""

grep -o 'PLAYBACK [^"]*\({.*}\)\?' browser.err >reports.txt || true
/usr/bin/python3 - reports.txt <<'PY'
import json, sys
expected = {"hd": (1280, 720), "phone": (1080, 1920)}
seen = {}
for line in open(sys.argv[1], encoding="utf-8"):
    parts = line.strip().split(" ", 2)
    if len(parts) < 3:
        continue
    name, rest = parts[1], parts[2]
    if rest.startswith("ERROR"):
        sys.exit(f"FAIL: {name} does not play: {rest}")
    seen[name] = json.loads(rest.replace('\\"', '"'))
failed = False
for name, (w, h) in expected.items():
    r = seen.get(name)
    if r is None:
        print(f"FAIL: {name} never played"); failed = True; continue
    checks = [r["readyState"] >= 2, r["width"] == w, r["height"] == h,
              abs(r["duration"] - 3.0) < 0.1, r["now"] > r["first"]]
    status = "ok" if all(checks) else "FAIL"
    failed |= status != "ok"
    print(f"{status}: {name} {r}")
sys.exit(1 if failed else 0)
PY
