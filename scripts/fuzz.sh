#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in build-fuzz,
# writes their seeds with the program's own code and runs every target, side by side.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS per target, 60 unless given. 0 runs each target once over its seeds and no
# further (the check of scripts/test.sh); without clang++ that check is skipped. A longer
# run keeps what it learns in build-fuzz/corpus/TARGET, prints the executions and findings
# of every target and writes each finding to build-fuzz/findings/TARGET/. The status is 1
# when a target found something. FUZZ_BUILD names another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
case "$seconds" in '' | *[!0-9]*) echo "usage: bash scripts/fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2 ;; esac
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(library_load_fuzz archive_fuzz colour_file_fuzz escapes_fuzz term_input_fuzz po_import_fuzz spell_words_fuzz)

if [ "$seconds" -eq 0 ] && ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, the fuzz targets are not run (bash scripts/packages.sh fuzz installs it)"
  exit 0
fi
[ "$seconds" -eq 0 ] || bash scripts/packages.sh fuzz

build=${FUZZ_BUILD:-build-fuzz}
mkdir -p "$build/logs"
if ! { cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DVLT_TESTS=OFF -DVLT_BENCH=OFF &&
       cmake --build "$build" -j"$(nproc)" --target seed_corpus "${targets[@]}"; } >"$build/logs/build.log" 2>&1; then
  cat "$build/logs/build.log"
  exit 1
fi
rm -rf "$build/seeds"
"$build/fuzz/seed_corpus" "$build/seeds"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

run() {
  local target=$1 dict=fuzz/${1%_fuzz}.dict
  local options=(-print_final_stats=1 -artifact_prefix="$build/findings/$1/")
  mkdir -p "$build/findings/$target"
  [ -f "$dict" ] && options+=(-dict="$dict")
  [ "$target" = escapes_fuzz ] || [ "$target" = spell_words_fuzz ] && options+=(-max_len=255)
  if [ "$seconds" -eq 0 ]; then
    "$build/fuzz/$target" "${options[@]}" -runs=0 "$build/seeds/$target"
  else
    mkdir -p "$build/corpus/$target"
    "$build/fuzz/$target" "${options[@]}" -max_total_time="$seconds" \
      "$build/corpus/$target" "$build/seeds/$target"
  fi
}

started=$(date +%s)
pids=()
for t in "${targets[@]}"; do
  run "$t" >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
statuses=()
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then statuses+=(0); else statuses+=(1); failed=1; fi
done

printf '%-20s %12s %10s %8s %9s  %s\n' target executions "per sec" corpus findings result
for i in "${!targets[@]}"; do
  t=${targets[$i]} log=$build/logs/${targets[$i]}.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$seconds" -eq 0 ]; then
    corpus=$(find "$build/seeds/$t" -type f | wc -l)
  else
    corpus=$(find "$build/corpus/$t" -type f | wc -l)
  fi
  findings=$(grep -c 'Test unit written to' "$log" || true)
  [ "${statuses[$i]}" -eq 0 ] || [ "$findings" -gt 0 ] || findings=1
  result=ok
  [ "${statuses[$i]}" -eq 0 ] || result="FAILED, see $log"
  printf '%-20s %12s %10s %8s %9s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$corpus" "$findings" "$result"
done
echo "$(( $(date +%s) - started )) s for ${#targets[@]} targets of ${seconds} s each, run side by side"
exit $failed
