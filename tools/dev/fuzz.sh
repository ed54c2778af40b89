#!/usr/bin/env bash
# Runs every fuzz target of BUILD_DIR for SECONDS each, starting from the seed
# corpus in tests/fuzz/corpus/<target>/ (new inputs go to a working corpus in
# the build folder, so the repository stays as it is). Prints one line per
# target and the totals; exits 1 when any target found a crash, a leak or a
# hang (the input that did it is left in BUILD_DIR/fuzz-findings/).
#
#   tools/dev/fuzz.sh BUILD_DIR SECONDS [TARGET...]
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
only=("${@:3}")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
findings="$build/fuzz-findings"
rm -rf "$findings"
mkdir -p "$findings"

total_runs=0
total_seconds=0
failed=()
# The targets are those with a source: a program left in the build folder by
# a target since renamed or removed is not run.
for source in "$source_dir"/tests/fuzz/*_fuzz.cc; do
  target=${source##*/}
  target=${target%_fuzz.cc}
  program="$build/tests/fuzz/fuzz_$target"
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $target "* ]]; then continue; fi
  if [ ! -x "$program" ]; then
    printf 'fuzz %-12s not built (%s)\n' "$target" "$program"
    failed+=("$target")
    continue
  fi
  work="$build/fuzz-corpus/$target"
  mkdir -p "$work"
  log="$build/fuzz-$target.log"
  started=$(date +%s)
  # Inputs are parsed from a scratch folder of their own; run from the
  # findings folder so crash files land there.
  (cd "$findings" && "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" \
    "$work" "$source_dir/tests/fuzz/corpus/$target") >"$log" 2>&1
  status=$?
  elapsed=$(($(date +%s) - started))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  runs=${runs:-0}
  cover=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  total_runs=$((total_runs + runs))
  total_seconds=$((total_seconds + elapsed))
  if [ "$status" -ne 0 ]; then
    failed+=("$target")
    printf 'fuzz %-12s FAILED after %d runs in %d s (see %s)\n' "$target" "$runs" "$elapsed" "$log"
    grep -E '^(==[0-9]+==ERROR|fuzz check failed|SUMMARY)' "$log" | head -5
  else
    printf 'fuzz %-12s %10d runs in %4d s, %s, corpus %d inputs\n' "$target" "$runs" "$elapsed" \
      "${cover:-cov: ?}" "$(ls "$work" | wc -l)"
  fi
done
printf 'fuzz total: %d runs in %d s, %d target(s) failed\n' "$total_runs" "$total_seconds" \
  "${#failed[@]}"
[ ${#failed[@]} -eq 0 ]
