#!/usr/bin/env bash
# Builds the Debian package twice from copies of the checkout in two different directories,
# the second with the clock a day ahead (faketime), and compares the two with cmp: the same
# sources must give the same package, byte for byte, wherever and whenever they are built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh test
work=$(mktemp -d /tmp/vltedit-reproducible-XXXXXX)
trap 'rm -rf "$work"' EXIT
# The checkout as it stands (changes not yet committed included), without build directories.
copy_to() {
  mkdir -p "$1"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$1" 2>/dev/null || true
  else
    tar --exclude='./build*' -cf - . | tar -xf - -C "$1"
  fi
}
copy_to "$work/first/vltedit"
copy_to "$work/second/in/another/place/vltedit-src"
(cd "$work/first/vltedit" && bash scripts/package.sh >"$work/first.log" 2>&1) || { tail -20 "$work/first.log"; exit 1; }
(cd "$work/second/in/another/place/vltedit-src" && faketime -f +1d bash scripts/package.sh >"$work/second.log" 2>&1) ||
  { tail -20 "$work/second.log"; exit 1; }
first=$(echo "$work"/first/vltedit/build-deb/vltedit_*.deb)
second=$(echo "$work"/second/in/another/place/vltedit-src/build-deb/vltedit_*.deb)
echo "clock in the second build: $(faketime -f +1d date -u '+%Y-%m-%d %H:%M'), now $(date -u '+%Y-%m-%d %H:%M')"
if cmp "$first" "$second"; then
  echo "reproducible: $(basename "$first") is the same byte for byte ($(stat -c %s "$first") bytes, sha256 $(sha256sum "$first" | cut -c1-16)...)"
else
  echo "NOT reproducible: the two packages differ"; exit 1
fi
