#!/bin/sh
# short_run.sh EXE WORK RUNS MAX_LEN SEEDS...
# A fixed-seed run of one fuzz target from its checked-in seeds. What it finds
# new goes to WORK/new (never into the seeds); a crash leaves its input in
# WORK/crashes, named in the output, to be kept as a regression case.
set -eu
exe=$1 work=$2 runs=$3 maxlen=$4
shift 4
rm -rf "$work"
mkdir -p "$work/new" "$work/crashes"
exec "$exe" -seed=1 -runs="$runs" -max_len="$maxlen" -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/new" "$@"
