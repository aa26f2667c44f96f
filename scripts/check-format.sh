#!/usr/bin/env bash
# Checks that the C++ lines changed since a base commit follow .clang-format:
#   bash scripts/check-format.sh [BASE]
# BASE defaults to HEAD~1, the last commit (what CI checks on a fresh clone);
# locally give the branch point, e.g. "main". Changes not yet committed count
# too. Lines nobody touched are never checked, so the hand-laid tables of the
# tree stay as they are. Prints clang-format's diff and fails when there is
# one; to apply it: git clang-format BASE.
# Without clang-format or without the base commit (a shallow clone) it says
# so and passes.
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
  echo "check-format: $*; not checked." >&2
  exit 0
}

command -v clang-format >/dev/null 2>&1 || skip "clang-format is not installed"
command -v git-clang-format >/dev/null 2>&1 || skip "git-clang-format is not installed"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "not a git checkout"

base=${1:-HEAD~1}
if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  [ $# -eq 0 ] || { echo "check-format: no commit \"$base\"" >&2; exit 2; }
  skip "no commit before HEAD (a shallow clone or the first commit)"
fi

# Older git clang-format exits 0 even when it prints a diff, newer ones 1:
# the diff itself tells.
status=0
out=$(git clang-format --extensions c,cc,cpp,cxx,h,hh,hpp --diff "$base" 2>&1) || status=$?
if [ "$status" -gt 1 ]; then
  printf '%s\n' "$out" >&2
  echo "check-format: git clang-format failed ($status)" >&2
  exit "$status"
fi
if grep -q '^diff --git' <<<"$out"; then
  printf '%s\n' "$out"
  echo "check-format: lines changed since $base differ from .clang-format (above);" \
    "'git clang-format $base' fixes them." >&2
  exit 1
fi
echo "check-format: the changes since $base follow .clang-format."
