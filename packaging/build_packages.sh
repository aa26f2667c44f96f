#!/usr/bin/env bash
# Builds the Debian packages the Debian way, from a clean copy of the tree:
#   build_packages.sh SOURCE_TREE SCRATCH_DIR
# copies the tree's files (those git knows, committed or not, without build
# folders) into SCRATCH_DIR/photoloom-tools, runs dpkg-buildpackage -b there
# and leaves the .deb files, the .changes and build.log in SCRATCH_DIR,
# whose earlier content goes. DEB_BUILD_OPTIONS passes through (for
# instance "nocheck parallel=2"); with nocheck the nocheck build profile is
# on as well, so the test tools need not be installed. Installs nothing.
set -euo pipefail
source_tree=$(realpath "$1")
scratch=$(realpath -m "$2")

rm -rf "$scratch"
copy=$scratch/photoloom-tools
mkdir -p "$copy"
if git -C "$source_tree" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked and new files; a file deleted in the work tree is left out.
  # shellcheck disable=SC2016  # the inner shell expands $f
  (cd "$source_tree" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done; true' sh |
    tar --null -T - -cf -) | tar -xf - -C "$copy"
else
  (cd "$source_tree" && tar --exclude='./build' --exclude='./build-*' -cf - .) | tar -xf - -C "$copy"
fi

profiles=()
case " ${DEB_BUILD_OPTIONS:-} " in
  *" nocheck "*) profiles=(-Pnocheck) ;;
esac
# debhelper gives the build a HOME of its own: the compiler cache stays the
# user's.
if command -v ccache >/dev/null && [ -z "${CCACHE_DIR:-}" ]; then
  CCACHE_DIR=$(ccache --get-config cache_dir)
  export CCACHE_DIR
fi
if ! (cd "$copy" && dpkg-buildpackage -us -uc -b "${profiles[@]}") >"$scratch/build.log" 2>&1; then
  tail -40 "$scratch/build.log" >&2
  echo "build_packages: dpkg-buildpackage failed; the whole log is $scratch/build.log" >&2
  exit 1
fi
