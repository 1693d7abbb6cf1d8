#!/usr/bin/env bash
# The exit status of every start of the editor that fails, as a script that starts it sees
# it in $?: 1, after the line that says why. A normal end, and --version, give 0.
# A terminal is given by script(1) from util-linux; the editor runs from a copy of its own.
# Usage: exit_statuses_test.sh PATH-TO-VLTEDIT
set -u
program=${1:?usage: exit_statuses_test.sh PATH-TO-VLTEDIT}
work=$(mktemp -d "${TMPDIR:-/tmp}/vlt-exit-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/vltedit"
# The built-in texts cut short at the end of the program file.
head -c -100 "$program" > "$work/damaged"
chmod +x "$work/vltedit" "$work/damaged"
cd "$work"
export XDG_CONFIG_HOME="$work/config"
failures=0

# check WHAT STATUS REASON COMMAND...: the command's status, and its reason in its output.
# Every command is bounded by timeout, so that a start that hangs fails instead.
check() {
    local what=$1 want=$2 reason=$3
    shift 3
    local out status
    out=$("$@" 2>&1)
    status=$?
    if [ "$status" != "$want" ]; then
        echo "FAIL  $what: status $status, not $want"
        failures=$((failures + 1))
    elif ! grep -qF -- "$reason" <<<"$out"; then
        echo "FAIL  $what: status $status, but no \"$reason\" in:"
        printf '%s\n' "$out" | tail -5
        failures=$((failures + 1))
    else
        printf '%-44s %s  (%s)\n' "$what" "$status" "$reason"
    fi
}

# In a pseudo-terminal; the command's status is script's.
inTerminal() { timeout 30 script -qefc "$1" /dev/null </dev/null; }
# Alt-X, then Enter on OK of the exit question, typed into the terminal.
leaveAtOnce() {
    { sleep 1.5; printf '\033x'; sleep 1; printf '\r'; sleep 1.5; } | timeout 30 script -qefc "$1" /dev/null
}

check "no terminal (input and output piped)" 1 "needs a terminal" timeout 30 ./vltedit </dev/null
check "TERM=dumb" 1 "cannot place the cursor" inTerminal "TERM=dumb ./vltedit"
check "damaged built-in texts" 1 "Internal text-overlay destroyed!" inTerminal "./damaged"
check "out of memory (a heap of 16 bytes)" 1 "Not enough memory to run VLT-Edit!" \
    inTerminal "VLTEDIT_HEAP=16 ./vltedit"
check "normal end (Alt-X, Enter)" 0 "Loading original VL-strings...done!" leaveAtOnce "./vltedit"
check "--version" 0 "VLT-Edit" timeout 30 ./vltedit --version

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
