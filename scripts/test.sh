#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the Debian package first (built,
# checked by lintian and unpacked into a scratch root, whose program an end-to-end test
# starts), then the normal build with the end-to-end tests and the memory-limit sweep, the
# unit tests again under AddressSanitizer (leaks included) and UBSan, the fuzz targets
# over their seeds, the check of the code's structure (no circle between files, no
# function over 60 lines) and the package built twice to compare it byte for byte.
#
# Every build is configured with all of its options, whatever scripts/run.sh,
# scripts/package.sh or an earlier run left in its directory; the build treats every
# compiler warning as an error; and a suite without a single test fails the run, with the
# count of each suite printed. VLT_JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh test
jobs=${VLT_JOBS:-$(nproc)}

# Counts the tests of each named label of a build directory; fails at the first without any.
expect_suites() {
  local dir=$1 label count
  shift
  for label in "$@"; do
    count=$(ctest --test-dir "$dir" -N -L "^${label}\$" | sed -n 's/^Total Tests: //p')
    echo "suite $label in $dir: ${count:-0} tests"
    if [ "${count:-0}" -eq 0 ]; then
      echo "scripts/test.sh: the suite $label in $dir has no tests" >&2
      exit 1
    fi
  done
}

bash scripts/package.sh
export VLT_PACKAGE_ROOT=$PWD/build-deb/root

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLT_TESTS=ON -DVLT_BENCH=ON -DVLT_SANITIZE=OFF \
  -DVLT_WERROR=ON -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS=
cmake --build build -j"$jobs"
expect_suites build unit e2e sweep stress kill_edit
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 120 --no-tests=error

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVLT_TESTS=ON -DVLT_BENCH=OFF -DVLT_SANITIZE=ON \
  -DVLT_WERROR=ON -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS=
cmake --build build-asan -j"$jobs" --target unit_tests
expect_suites build-asan unit
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -L unit --timeout 120 --no-tests=error
# Every fuzz target once over its seeds, where clang is there to build them.
bash scripts/fuzz.sh 0
# Circles between files, arrows up the folders' order, functions over 60 lines, files over
# 800 lines, folders of more than 12 modules, README lists that differ: listed, and the run
# fails when there is any.
bash scripts/structure_check.sh
# The same package from another directory and another day.
bash scripts/reproducible_check.sh
