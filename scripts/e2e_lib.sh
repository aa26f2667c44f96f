# shellcheck shell=bash
# Shared by the end-to-end scripts (sourced after setting e2e_name):
#   e2e_name="colour e2e"
#   source "$(dirname "$0")/../../../scripts/e2e_lib.sh"
#   need_display; need_tools xdotool xwd
# Gives them one way to skip, to fail and to wait for something.

e2e_name=${e2e_name:-e2e}

# skip REASON: exit 77, which CTest counts as skipped (SKIP_RETURN_CODE).
skip() {
  echo "$e2e_name: $*; skipped"
  exit 77
}

# Skips without an X display.
need_display() {
  [ -n "${DISPLAY:-}" ] || skip "no DISPLAY"
}

# need_tools TOOL...: skips when one of the programs is not installed.
need_tools() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing"
  done
}

# fail MESSAGE: says what failed, then runs the script's e2e_on_fail (when
# it has one, e.g. to print a log) and exits 1.
fail() {
  echo "$e2e_name: FAILED: $*" >&2
  if declare -F e2e_on_fail >/dev/null; then e2e_on_fail >&2 || true; fi
  exit 1
}

# wait_until SECONDS COMMAND [ARGS...]: runs COMMAND every 50 ms until it
# succeeds (status 0) or SECONDS have passed (status 1). COMMAND runs in
# this shell, so a function may leave what it saw in a variable. Ceilings
# are generous: a loaded machine must not fail a test that would pass.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((${EPOCHREALTIME//[!0-9]/} + seconds * 1000000))
  while :; do
    if "$@"; then return 0; fi
    [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
