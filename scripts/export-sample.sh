#!/usr/bin/env bash
# Builds Reelwright and the stand-in host, makes the sample project (pictures
# and a tone made by ffmpeg, Chinese lyrics in UTF-8) and exports it through
# the host to a VCD file with lyric pictures, showing the progress; prints
# where the file is.
#   bash scripts/export-sample.sh [FOLDER]     (default: build/sample-export/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target reelwright photoloom-host >/dev/null

folder=$(realpath -m "${1:-$root/build/sample-export}")
echo "making the sample project in $folder ..."
bash host/sample/make_sample.sh "$folder" 20 >/dev/null
./build/host/photoloom-host export "$folder/project.json" --reelwright ./build/reelwright/reelwright
echo "the sample video: $folder/sample.mpg"
