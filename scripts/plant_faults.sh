#!/usr/bin/env bash
# Plants small faults in the program one at a time and runs the normal test suite against
# each: a fault that no test notices is a behaviour that no test holds. Each fault is a
# file in tests/faults/:
#
#   breaks: what a user would lose or see wrong
#   file: the source file, from the checkout's root
#   find: one line's text, exactly once in that file
#   replace: what it becomes
#
# The tree is put back after every fault (and on an interrupt). Prints caught or survived
# per fault and the total; "stale" for a fault whose text is no longer in its file. Run by
# hand, not by the test command: it takes about half an hour. Commit nothing while it runs:
# the tree holds a planted fault most of the time.
#
#   bash scripts/plant_faults.sh [FAULT...]     (names under tests/faults/, all by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FAULT_BUILD:-build-faults}
jobs=${FAULT_JOBS:-$(nproc)}
faults=("$@")
if [ ${#faults[@]} -eq 0 ]; then
  for f in tests/faults/*.fault; do faults+=("$(basename "$f")"); done
fi
mkdir -p "$build/logs"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLT_TESTS=ON -DVLT_BENCH=OFF >/dev/null

field() { sed -n "s/^$1: //p" "$2" | head -1; }

planted=""
restore() { [ -n "$planted" ] && git checkout -- "$planted" 2>/dev/null; planted=""; }
trap restore EXIT INT TERM

echo "== the suite without faults"
cmake --build "$build" -j"$jobs" >"$build/logs/build.log" 2>&1 || { tail -30 "$build/logs/build.log"; exit 1; }
ctest --test-dir "$build" -j"$jobs" --timeout 120 >"$build/logs/clean.log" 2>&1 || {
  echo "the suite fails without any fault:"; grep -E "Failed|\*\*\*" "$build/logs/clean.log" | head; exit 1; }

caught=0 survived=0 stale=0
for name in "${faults[@]}"; do
  f=tests/faults/${name%.fault}.fault
  file=$(field file "$f") find=$(field find "$f") replace=$(field replace "$f") breaks=$(field breaks "$f")
  if ! git diff --quiet -- "$file"; then echo "$name: $file has changes of its own; not planted"; exit 1; fi
  if ! FIND="$find" REPLACE="$replace" perl -0777 -i -ne '
        my ($f, $r) = ($ENV{FIND}, $ENV{REPLACE});
        my $n = () = /\Q$f\E/g;
        if ($n != 1) { print; exit 3 }
        s/\Q$f\E/$r/; print' "$file"; then
    printf '%-36s %-9s %s\n' "$name" stale "$breaks"
    stale=$((stale + 1))
    git checkout -- "$file"
    continue
  fi
  planted=$file
  log=$build/logs/${name%.fault}.log
  result=survived
  if ! cmake --build "$build" -j"$jobs" >"$log" 2>&1; then
    result="no build"
  elif ! ctest --test-dir "$build" -j"$jobs" --timeout 120 >>"$log" 2>&1; then
    result=caught
  fi
  restore
  case "$result" in
    caught) caught=$((caught + 1)) ;;
    survived) survived=$((survived + 1)) ;;
    *) stale=$((stale + 1)) ;;
  esac
  first=$(sed -n '/tests FAILED:/,$p' "$log" | grep -m1 -oE '[0-9]+ - [A-Za-z0-9_/.]+' | sed 's/^[0-9]* - //' || true)
  printf '%-36s %-9s %s%s\n' "$name" "$result" "$breaks" "${first:+  [$first]}"
done
cmake --build "$build" -j"$jobs" >/dev/null 2>&1 || true
total=$((caught + survived))
echo "caught $caught of $total planted faults${total:+ ($((total > 0 ? 100 * caught / total : 0)) %)}; survived $survived; stale or not building $stale"
