#!/usr/bin/env bash
# Installs the Debian packages that building (and, with "test", testing; with "package", making the
# Debian package) needs, only those missing. Installing needs root: run as root, or as a user
# who may use sudo (sudo is used only then, and only when something is missing).
set -euo pipefail
want=(g++ cmake make pkg-config libncurses-dev libunistring-dev libhunspell-dev libexpat1-dev)
# Making the Debian package (scripts/package.sh): cpack's dependency computation and lintian.
if [ "${1:-}" = test ] || [ "${1:-}" = package ]; then want+=(dpkg-dev file lintian); fi
# The reproducibility test builds the package a second time with the clock a day ahead.
if [ "${1:-}" = test ]; then want+=(faketime); fi
if [ "${1:-}" = test ]; then want+=(libgtest-dev libvterm-dev tmux screen locales vim gettext man-db groff-base xvfb xterm xdotool bash-completion acl attr hunspell-de-de hunspell-en-us nano git gawk libxml2-utils translate-toolkit); fi
# The README's pictures (scripts/readme_screens.sh): xterm on a virtual X server, xwd, netpbm.
if [ "${1:-}" = screens ]; then want+=(xvfb xterm xdotool x11-apps netpbm fonts-dejavu-core); fi
# The fuzz targets of scripts/fuzz.sh: clang with its libFuzzer and sanitizer runtimes.
if [ "${1:-}" = fuzz ]; then want+=(clang libclang-rt-dev); fi
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "scripts/packages.sh: installing needs root; run it as root, or install sudo" >&2
    exit 1
  fi
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq || true
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
