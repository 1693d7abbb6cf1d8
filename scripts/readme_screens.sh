#!/usr/bin/env bash
# Draws the README's two pictures, doc/screens/main.png and doc/screens/edit.png: the
# built editor (build-run/, as scripts/run.sh makes it) in an 80 by 25 xterm on a virtual X
# server, on the German library that the README's text captures show, with the same keys.
# The text captures themselves are checked by the test ReadmeScreens; run this after
# changing them.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
bash scripts/packages.sh screens
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLT_TESTS=OFF -DVLT_BENCH=OFF -DVLT_SANITIZE=OFF \
  -DVLT_WERROR=OFF >/dev/null
cmake --build build-run -j"${VLT_JOBS:-$(nproc)}" --target vltedit >/dev/null
work=$(mktemp -d /tmp/vltedit-screens-XXXXXX)
display=:$((90 + RANDOM % 100))
cleanup() {
  [ -n "${term_pid:-}" ] && kill "$term_pid" 2>/dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The library: the first eight texts translated, as in the test's capture.
cat >"$work/de.po" <<'PO'
msgid ""
msgstr ""
"Language: de\n"
"Content-Type: text/plain; charset=UTF-8\n"

msgctxt "0"
msgid "Invalid function number"
msgstr "Ungültige Funktionsnummer"

msgctxt "1"
msgid "File not found"
msgstr "Datei nicht gefunden"

msgctxt "2"
msgid "Path not found"
msgstr "Pfad nicht gefunden"

msgctxt "3"
msgid "Too many open files"
msgstr "Zu viele offene Dateien"

msgctxt "4"
msgid "File access denied"
msgstr "Zugriff verweigert"

msgctxt "5"
msgid "Invalid file handle"
msgstr "Ungültiges Datei-Handle"

msgctxt "6"
msgid "Memory control blocks destroyed"
msgstr "Speicherkontrollblöcke zerstört"

msgctxt "7"
msgid "Not enough memory"
msgstr "Nicht genug Speicher"
PO
"$here/build-run/vltedit" --import "$work/de.po" -o "$work/GERMAN.VLT" --language DEUTSCH >/dev/null

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
x_pid=$!
sleep 1
DISPLAY=$display xterm -geometry 80x25+0+0 -fa "DejaVu Sans Mono" -fs 12 -bg black -fg gray -b 0 -bw 0 \
  -xrm 'XTerm*cursorBlink: false' -e env COLORTERM=truecolor HOME="$work" XDG_CONFIG_HOME="$work/config" \
  sh -c "cd '$work' && exec '$here/build-run/vltedit' GERMAN.VLT" &
term_pid=$!
sleep 2
window=$(DISPLAY=$display xdotool search --sync --class xterm | head -1)
# Keys go through the XTEST extension to the focused xterm (xterm ignores sent events).
DISPLAY=$display xdotool windowfocus --sync "$window" 2>/dev/null || true
shot() { DISPLAY=$display xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng -compression 9 >"$1"; }
mkdir -p doc/screens
for _ in 1 2 3 4 5 6 7 8; do DISPLAY=$display xdotool key Down; done
sleep 1
shot doc/screens/main.png
DISPLAY=$display xdotool key Return
sleep 1
DISPLAY=$display xdotool type --delay 20 "Ungültige Speicherblockadresse"
sleep 1
shot doc/screens/edit.png
echo "written: doc/screens/main.png doc/screens/edit.png"
