#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz preset for a while, starting from
# the committed seed corpus; new inputs go to build/fuzz/work, never into
# the repository. A crash fails the run; its input is left in build/fuzz/work
# as crash-*, to be fixed and then added to fuzz/corpus/<target>/.
#   fuzz/run.sh [SECONDS per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
status=0
for target in fuzz_abs2rel fuzz_rel2abs fuzz_three_pointer fuzz_normal; do
  work=build/fuzz/work/$target
  mkdir -p "$work"
  log=build/fuzz/work/$target.log
  # Inputs long enough to pass the limits: 499 and 259 bytes for the literal
  # conversions, 4095 for the normalised reading's Posix style.
  max_len=1400
  [[ $target != fuzz_normal ]] || max_len=4400
  if (cd "$work" && "../../fuzz/$target" -max_total_time="$seconds" -max_len=$max_len -timeout=10 \
        -print_final_stats=1 . "../../../../fuzz/corpus/$target") >"$log" 2>&1; then
    echo "$target: $(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}') executions, no failure"
  else
    echo "$target: FAILED, see $log"
    tail -40 "$log"
    status=1
  fi
done
exit $status
