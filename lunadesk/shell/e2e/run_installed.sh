#!/usr/bin/env bash
# Lunadesk as installed and without its pictures, on the headless driver:
#   run_installed.sh BUILD_DIR LUNADESK
# 1. cmake --install (component lunadesk) into a scratch prefix; the lunadesk command on the
#    PATH starts the program, which finds its PictureFile through the link;
# 2. the program alone in a folder (no PictureFile) still starts, runs and
#    ends by itself, showing another picture than with its files.
set -euo pipefail
build=$1
lunadesk=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/lunadesk-installed.XXXXXX")
trap 'rm -rf "$work"' EXIT
e2e_name="lunadesk installed"
# shellcheck source=scripts/e2e_lib.sh
source "$(dirname "$0")/../../../scripts/e2e_lib.sh"

# Runs a program headless for a moment; the window's PNG lands in $2.
run_headless() {
  mkdir -p "$2"
  env -u DISPLAY PLATFORM_DRIVER=headless PLATFORM_SNAPSHOT_DIR="$2" PLATFORM_HEADLESS_EXIT_AFTER_MS=500 "$1" \
    2>"$work/err" || fail "$1 ended with status $? ($(head -3 "$work/err"))"
  [ -n "$(find "$2" -name '*.png')" ] || fail "$1 showed no window"
}

cmake --install "$build" --prefix "$work/prefix" --component lunadesk >/dev/null
for f in bin/lunadesk libexec/photoloom-tools/lunadesk/lunadesk libexec/photoloom-tools/lunadesk/PictureFile/BackGroud.bmp \
         libexec/photoloom-tools/lunadesk/PictureFile/50x20button.png share/applications/lunadesk.desktop \
         share/icons/hicolor/64x64/apps/lunadesk.png; do
  [ -e "$work/prefix/$f" ] || fail "$f is not installed"
done
PATH="$work/prefix/bin:$PATH" run_headless lunadesk "$work/installed"

mkdir "$work/bare"
cp "$lunadesk" "$work/bare/"
run_headless "$work/bare/lunadesk" "$work/bare-shot"
if cmp -s "$(find "$work/installed" -name '*.png' | head -1)" "$(find "$work/bare-shot" -name '*.png' | head -1)"; then
  fail "the window looks the same with and without its pictures"
fi
echo "lunadesk installed: all passed"
