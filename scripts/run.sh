#!/usr/bin/env bash
# Builds vltedit in a build directory of its own (build-run, the program alone) and starts
# it, passing on any arguments (for example a library file). It leaves build/, the test
# command's, alone.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
bash scripts/packages.sh
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLT_TESTS=OFF -DVLT_BENCH=OFF -DVLT_SANITIZE=OFF \
  -DVLT_WERROR=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target vltedit >/dev/null
cd "${OLDPWD:-$here}"
exec "$here/build-run/vltedit" "$@"
