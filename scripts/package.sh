#!/usr/bin/env bash
# Builds the Debian package photoloom-tools (Lunadesk, Reelwright,
# photoloom-host and lunarcal) with CPack, checks it with lintian and prints
# its path. It installs nothing but the build's own Debian packages
# (scripts/install-deps.sh); install the result with
#   sudo apt install ./build/package/photoloom-tools_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target lunadesk reelwright photoloom-host lunarcal pl_docs
rm -f build/package/photoloom-tools_*.deb
(cd build && cpack -G DEB --config CPackConfig.cmake >/dev/null)
deb=$(ls build/package/photoloom-tools_*.deb)
lintian --fail-on error "$deb"
echo "$(pwd)/$deb"
