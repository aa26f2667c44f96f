#!/usr/bin/env bash
# Installs what is missing, checks the layout of the C++ lines the last
# commit changed (scripts/check-format.sh) and the shell scripts
# (scripts/check-shell.sh), builds, and runs every test
# twice: in the normal build and in the AddressSanitizer +
# UndefinedBehaviorSanitizer build (which also runs the fuzz targets for a
# short while). The programs are also compiled in Release, where the
# optimiser warns about more. Warnings are errors in all three builds
# (PL_WERROR). Each test run has a private virtual X server
# (scripts/with-xvfb.sh), ended with it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)

echo "== style =="
bash scripts/check-format.sh
bash scripts/check-shell.sh

echo "== normal build =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPL_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
normal_status=0
(cd build && bash ../scripts/with-xvfb.sh ctest --output-on-failure -j"$jobs" --timeout 600) || normal_status=$?

echo "== release build (the programs only) =="
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPL_WERROR=ON -DPL_BENCHMARKS=OFF >/dev/null
cmake --build build-release -j"$jobs" --target lunadesk lunarcal reelwright photoloom-host

echo "== sanitizer build (ASan + UBSan) =="
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPL_SANITIZE=ON -DPL_FUZZ=ON \
  -DPL_BENCHMARKS=OFF -DPL_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
asan_status=0
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 bash ../scripts/with-xvfb.sh ctest --output-on-failure -j"$jobs" --timeout 900) || asan_status=$?

if [ "$normal_status" -ne 0 ]; then
  echo "The normal build's tests failed (see above)." >&2
  exit "$normal_status"
fi
exit "$asan_status"
