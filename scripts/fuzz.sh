#!/usr/bin/env bash
# The long fuzz run: builds every fuzz target with Clang, libFuzzer, ASan and
# UBSan in build/fuzz, then runs them side by side for SECONDS each (default 600)
# and prints, per target, the inputs executed, their rate and what was found.
#
#   scripts/fuzz.sh                     every target, 10 minutes each
#   scripts/fuzz.sh --time 3600 font    one target for an hour
#
# What a run learns is kept in build/fuzz/corpus/<target>/ (the checked-in seeds
# in tests/fuzz/corpus/ are only read) and grows over runs; an input that
# crashes is written to build/fuzz/crashes/<target>/: add it to the seeds (and a
# test) once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
er_install "${ER_PACKAGES[@]}"

seconds=600
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --time) seconds=$2; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

dir=build/fuzz
er_build_fuzz
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$dir"/tests/fuzz/er_fuzz_*; do targets+=("${exe##*/er_fuzz_}"); done
fi

# The arguments each target's short run in ctest uses, less its run count.
args_of() { ctest --test-dir "$dir" -R "^fuzz\\.$1\$" --show-only=json-v1 |
  python3 -c 'import json,sys; t=json.load(sys.stdin)["tests"][0]["command"]; print(t[4]); print("\n".join(t[5:]))'; }

pids=()
for t in "${targets[@]}"; do
  mapfile -t a < <(args_of "$t")
  maxlen=${a[0]}
  seeds=("${a[@]:1}")
  mkdir -p "$dir/corpus/$t" "$dir/crashes/$t"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$dir/tests/fuzz/er_fuzz_$t" -max_total_time="$seconds" -max_len="$maxlen" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/crashes/$t/" "$dir/corpus/$t" "${seeds[@]}" \
    >"$dir/crashes/$t/log.txt" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then result=ok; else result="FOUND A FAULT (see $dir/crashes/$t/)"; failed=1; fi
  # After a find libFuzzer prints its figures twice: the last ones count.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/crashes/$t/log.txt" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/crashes/$t/log.txt" | tail -n 1)
  printf '%-10s %12s executions %8s per second  corpus %5s  %s\n' "$t" "${runs:-?}" "${rate:-?}" \
    "$(ls "$dir/corpus/$t" | wc -l)" "$result"
done
exit $failed
