#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60),
# all at once, one per core. Each starts from a scratch copy of its seed
# corpus under fuzz/corpus/, so the committed corpus stays small. Prints each
# target's executions, coverage and findings; exits non-zero when a target
# found something (the input is kept under fuzz/findings/).
#
#   fuzz/run.sh [SECONDS]
#   GPA_FUZZ_BUILD=dir  build directory (default fuzz/build)
#   GPA_FUZZ_KEEP=1     keep the scratch corpora and logs
set -euo pipefail

seconds="${1:-60}"
fuzz_dir="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$fuzz_dir")"
build="${GPA_FUZZ_BUILD:-$fuzz_dir/build}"
findings="$fuzz_dir/findings"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DGPA_FUZZ=ON -DGPA_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j --target fuzz_all >/dev/null

# The targets and the longest input of each, as fuzz/CMakeLists.txt lists them.
targets=()
declare -A max_len=()
while read -r target length; do
  targets+=("$target")
  max_len[$target]=$length
done <"$build/fuzz/targets.txt"
[ ${#targets[@]} -gt 0 ] || { echo "run.sh: no fuzz target in $build/fuzz/targets.txt" >&2; exit 1; }

scratch="$(mktemp -d "${TMPDIR:-/tmp}/gpa-fuzz.XXXXXX")"
if [[ "${GPA_FUZZ_KEEP:-0}" != 1 ]]; then trap 'rm -rf "$scratch"' EXIT; fi
mkdir -p "$findings"

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  cp "$fuzz_dir/corpus/$target/"* "$scratch/$target/" 2>/dev/null || true
  (
    cd "$scratch"
    ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$build/fuzz/$target" "$scratch/$target" -max_total_time="$seconds" -timeout=10 \
      -max_len="${max_len[$target]}" -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      >"$scratch/$target.log" 2>&1
  ) &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  log="$scratch/$target.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  last="$(grep -E '^#[0-9]+' "$log" | tail -1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  corp="$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")"
  if [[ $status -eq 0 ]]; then
    result="no finding"
  else
    result="FINDING (exit $status), see $findings/$target-*"
    failed=1
    echo "---- $target: the end of its log" >&2
    tail -40 "$log" >&2
  fi
  printf '%-20s %10s runs %8s/s  cov %5s  ft %6s  corpus %5s  %s\n' \
    "$target" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
done
exit "$failed"
