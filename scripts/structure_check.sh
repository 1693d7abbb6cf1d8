#!/usr/bin/env bash
# Lists what keeps the program's code from reading top down: circles between files (by
# their includes and by the names one takes from another's header), arrows that run up
# the folders' order, the library model reached into from outside library/, functions
# over 60 lines, source files over 800 lines, folders of more than 12 modules, and folders
# whose module list in the README differs from their modules. Fails when it lists anything.
# "--folders" prints which folder uses which instead (the drawing in the README);
# "--modules" each folder's modules with the first line of their headers (its lists).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(mktemp "${TMPDIR:-/tmp}/structure_check.XXXXXX")
trap 'rm -f "$bin"' EXIT
g++ -std=c++20 -O1 -o "$bin" tools/structure_check.cpp
"$bin" "$@" .
