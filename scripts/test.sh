#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the Debian package first (built,
# checked by lintian and unpacked into a scratch root, whose program an end-to-end test
# starts), then the normal build with the end-to-end tests and the memory-limit sweep, the
# unit tests again under AddressSanitizer (leaks included) and UBSan, the fuzz targets
# over their seeds, and the check of the code's structure (no circle between files, no
# function over 60 lines).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh test
jobs=$(nproc)
bash scripts/package.sh
export VLT_PACKAGE_ROOT=$PWD/build-deb/root
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 120
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVLT_SANITIZE=ON -DVLT_BENCH=OFF
cmake --build build-asan -j"$jobs" --target unit_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -L unit --timeout 120
# Every fuzz target once over its seeds, where clang is there to build them.
bash scripts/fuzz.sh 0
# Circles between files, arrows up the folders' order, functions over 60 lines, files over
# 800 lines, folders of more than 12 modules, README lists that differ: listed, and the run
# fails when there is any.
bash scripts/structure_check.sh
