#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: today's line of the
# lunar calendar in the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target lunarcal
./build/calendar_engine/lunarcal "$@"
