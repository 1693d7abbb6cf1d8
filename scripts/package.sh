#!/usr/bin/env bash
# Builds the Debian package build-deb/vltedit_VERSION_ARCH.deb with Debian's build flags,
# shows its files and its control data (dependencies included), runs lintian on it (any
# error or warning that is not overridden fails), and unpacks it into a scratch root,
# build-deb/root, to run the installed program once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh package
out=build-deb
# Hardened as Debian builds its packages; linked stripped (-s), for the archive with the
# built-in texts is appended behind the linked program and nothing may strip it afterwards.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=None -DVLT_TESTS=OFF -DVLT_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS) -s" >/dev/null
cmake --build "$out" -j"$(nproc)" >/dev/null
rm -f "$out"/vltedit_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
deb=$(echo "$out"/vltedit_*.deb)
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
# built-in texts behind the program came along.
started=$(cd "$out" && root/usr/bin/vltedit </dev/null 2>/dev/null || true)  # no terminal: status 1
echo "$started" | grep -F "Loading original VL-strings...done!" || {
  echo "The installed program has lost its built-in texts:"; echo "$started"; exit 1; }
