#!/usr/bin/env bash
# Runs shellcheck (settings in .shellcheckrc) on every shell script of the
# tree: the files git knows that end in .sh or start with a sh or bash
# "#!" line (packaging and maintainer scripts included). Fails when it warns.
# Without shellcheck it says so and passes.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v shellcheck >/dev/null 2>&1; then
  echo "check-shell: shellcheck is not installed; not checked." >&2
  exit 0
fi

scripts=()
while IFS= read -r -d '' f; do
  [ -f "$f" ] || continue
  case $f in
    *.sh) scripts+=("$f") ;;
    *) if head -n1 "$f" | grep -qE '^#!.*[/ ](ba)?sh( |$)'; then scripts+=("$f"); fi ;;
  esac
done < <(if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard
else
  find . -path ./build -prune -o -path './build-*' -prune -o -type f -print0
fi)

if shellcheck -x "${scripts[@]}"; then
  echo "check-shell: ${#scripts[@]} scripts pass shellcheck."
else
  echo "check-shell: shellcheck found problems (above)." >&2
  exit 1
fi
