#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, and starts
# Lunadesk on the user's display. Without a display it says so, runs
# Lunadesk on the headless driver for a moment and prints the path of a PNG
# of its window.
#
# Each part of the job is a function below; add new ones to main().
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

build_all() {
  bash scripts/install-deps.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)"
}

run_lunadesk() {
  local program="$root/build/lunadesk/shell/lunadesk"
  if [ -n "${DISPLAY:-}" ]; then
    echo "Starting Lunadesk on display $DISPLAY (Esc or its close button ends it)."
    "$program"
    return
  fi
  echo "No X display (DISPLAY is not set): running Lunadesk on the headless driver for 2 s."
  local shots
  shots="$(mktemp -d "${TMPDIR:-/tmp}/lunadesk-shot.XXXXXX")"
  PLATFORM_DRIVER=headless PLATFORM_SNAPSHOT_DIR="$shots" PLATFORM_HEADLESS_EXIT_AFTER_MS=2000 "$program"
  local png
  png="$(find "$shots" -name '*.png' | sort | head -1)"
  if [ -z "$png" ]; then
    echo "Lunadesk wrote no picture of its window." >&2
    return 1
  fi
  echo "Lunadesk's window: $png"
}

main() {
  build_all
  run_lunadesk
}

main "$@"
