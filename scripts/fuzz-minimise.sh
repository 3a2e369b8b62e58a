#!/usr/bin/env bash
# Minimises what the fuzz runs found into the corpora kept in the repository:
#   scripts/fuzz-minimise.sh
# fuzz/corpus/decode/ is the smallest set of inputs (each cut to 4 KiB) that
# keeps every coverage feature fuzz_differential sees -- both walks, the
# segment readers and the set-up -- over the kept corpus, every long run's
# corpus in build/fuzz/corpus/ and the seeds; fuzz/corpus/structure/ the same
# for fuzz_structure. Every fuzz run starts from both (fuzz/run-common.sh),
# and scripts/fuzz-coverage.sh measures coverage from them.
set -euo pipefail
cd "$(dirname "$0")/.."
. fuzz/run-common.sh
FUZZ_TARGETS="fuzz_differential fuzz_structure" fuzz_build

work="$FUZZ_BUILD/minimise"
rm -rf "$work"
mkdir -p "$work"
fuzz_seed_corpus "$work/all"
# A long run's corpus holds tens of thousands of files: more than one
# command line takes, so find hands them to cp in batches.
for folder in "$FUZZ_BUILD"/corpus/*/; do
  [ -d "$folder" ] && find "$folder" -maxdepth 1 -type f -exec cp -t "$work/all/" {} +
done
echo "$(find "$work/all" -type f | wc -l) inputs to minimise"

minimise() {
  local target=$1 kept=$2
  mkdir -p "$work/$kept"
  "$FUZZ_BUILD/fuzz/$target" -merge=1 -use_counters=0 -max_len=4096 -timeout=30 -rss_limit_mb=4096 \
    -merge_control_file="$work/$kept.control" "$work/$kept" "$work/all" >"$work/$kept.log" 2>&1
  rm -rf "fuzz/corpus/$kept"
  mkdir -p "fuzz/corpus/$kept"
  cp "$work/$kept"/* "fuzz/corpus/$kept/"
  echo "fuzz/corpus/$kept: $(find "fuzz/corpus/$kept" -type f | wc -l) inputs, $(cat "fuzz/corpus/$kept"/* | wc -c) bytes"
}
minimise fuzz_differential decode
minimise fuzz_structure structure
