#!/usr/bin/env bash
# Builds the Debian packages the Debian way: dpkg-buildpackage on a clean
# copy of the tree in build/packages/ (packaging/build_packages.sh), then
# lintian; prints the paths of the three packages:
#   lunadesk          Lunadesk and lunarcal
#   photoloom-export  Reelwright and photoloom-host (MLT, FFmpeg)
#   photoloom-tools   both
# DEB_BUILD_OPTIONS passes through; by default the build uses every core and
# leaves the tests to scripts/test.sh ("nocheck parallel=N"). It installs
# nothing but the build's own Debian packages (scripts/install-deps.sh);
# install the result with
#   sudo apt install ./build/packages/*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-"nocheck parallel=$(nproc)"}
bash packaging/build_packages.sh . build/packages
debs=(build/packages/*.deb)
lintian --pedantic --fail-on error,warning "${debs[@]}"
for deb in "${debs[@]}"; do
  echo "$(pwd)/$deb"
done
