#!/usr/bin/env bash
# Builds vltedit and starts it, passing on any arguments (for example a library file).
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
bash scripts/packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLT_TESTS=OFF -DVLT_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vltedit >/dev/null
cd "${OLDPWD:-$here}"
exec "$here/build/vltedit" "$@"
