#!/usr/bin/env bash
# Builds the Debian package OUT/vltedit_VERSION_ARCH.deb (OUT is build-deb unless given)
# with Debian's build flags, shows its files and its control data (dependencies included),
# runs lintian on it (any error or warning that is not overridden fails), and unpacks it
# into a scratch root, OUT/root, to run the installed program once. The same sources give
# the same package byte for byte, in any directory and on any day.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh package
out=${1:-build-deb}
# Every time stamp of the build and the package is the changelog's top entry's.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -STimestamp)
export SOURCE_DATE_EPOCH
# Hardened as Debian builds its packages, and stripped as dh_strip strips (below); the
# built-in texts are a section of the program, which no strip removes. Every option is
# given, so that no earlier configuration of OUT counts.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=None -DVLT_TESTS=OFF -DVLT_BENCH=OFF -DVLT_SANITIZE=OFF -DVLT_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$out" -j"${VLT_JOBS:-$(nproc)}" >/dev/null
# What dh_strip does to a program: its texts come through it whole.
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$out/vltedit"
rm -f "$out"/vltedit_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
deb=$(echo "$out"/vltedit_*.deb)

# Built-Using: the source packages of the static libraries linked into the program (cpack
# has no field for it, so the package is put together again with it).
static_libraries=$(sed -n 's/^\(UNISTRING_LIBRARY\|HUNSPELL_LIBRARY\):FILEPATH=//p' "$out/CMakeCache.txt")
for name in libstdc++.a libgcc.a; do static_libraries+=" $(readlink -f "$(g++ -print-file-name=$name)")"; done
built_using=$(for library in $static_libraries; do
    package=$(dpkg -S "$(readlink -f "$library")" | head -1 | cut -d: -f1)
    dpkg-query -W -f='${source:Package} (= ${source:Version})\n' "$package"
  done | sort -u | paste -sd, | sed 's/,/, /g')
repack=$out/repack
rm -rf "$repack"
dpkg-deb -R "$deb" "$repack"
sed -i "/^Depends:/a Built-Using: $built_using" "$repack/DEBIAN/control"
dpkg-deb --root-owner-group -Zxz --build "$repack" "$deb" >/dev/null
rm -rf "$repack"

echo "== $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "== lintian"
lintian --fail-on error,warning --display-info --show-overrides "$deb"
echo "lintian: no error and no warning that is not overridden"
rm -rf "$out/root"
dpkg -x "$deb" "$out/root"
echo "== the installed program, from $out/root"
"$out/root/usr/bin/vltedit" --version
# Without a terminal the editor prints its start-up lines and ends; they say whether the
# built-in texts came along.
started=$(cd "$out" && root/usr/bin/vltedit </dev/null 2>/dev/null || true)  # no terminal: status 1
echo "$started" | grep -F "Loading original VL-strings...done!" || {
  echo "The installed program has lost its built-in texts:"; echo "$started"; exit 1; }
