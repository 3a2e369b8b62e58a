#!/usr/bin/env bash
# Line coverage of the decoder (jpeg/) from the fuzz corpus kept in the
# repository (fuzz/corpus/, or the folders given as FUZZ_COVERAGE_CORPUS):
#   scripts/fuzz-coverage.sh
#   FUZZ_COVERAGE_TARGETS=fuzz_splash FUZZ_COVERAGE_CORPUS=build/fuzz/corpus/fuzz_splash scripts/fuzz-coverage.sh
# Builds the decode-side fuzz targets with clang's source-based coverage in
# build/fuzz-coverage, replays every corpus input once through each of them
# (fuzz_decode and fuzz_decode_large take the fast walk, fuzz_differential
# the reference walk too), and prints llvm-cov's per-file summary of jpeg/
# and every line of jpeg/ that no input reached. The report is also left in
# build/fuzz-coverage/report/ (summary.txt, never-reached.txt, and an HTML
# view in html/).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages cmake ninja-build clang libclang-rt-14-dev llvm-14

build=build/fuzz-coverage
report="$build/report"
# shellcheck disable=SC2206
targets=(${FUZZ_COVERAGE_TARGETS:-fuzz_decode fuzz_decode_large fuzz_differential})
profile_flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSPLASH_SANITIZE=ON \
  -DSPLASH_BUILD_FUZZ=ON -DSPLASH_BUILD_TESTS=OFF -DSPLASH_BUILD_TOOLS=OFF \
  -DCMAKE_CXX_FLAGS="$profile_flags" -DCMAKE_EXE_LINKER_FLAGS="$profile_flags" >/dev/null
cmake --build "$build" --parallel 8 --target "${targets[@]}"

rm -rf "$report"
mkdir -p "$report/profiles"
corpus=()
for folder in fuzz/corpus/*/; do
  [ -d "$folder" ] && corpus+=("$folder")
done
# shellcheck disable=SC2206
[ -n "${FUZZ_COVERAGE_CORPUS:-}" ] && corpus=($FUZZ_COVERAGE_CORPUS)
if [ "${#corpus[@]}" -eq 0 ]; then
  echo "fuzz-coverage: no corpus in fuzz/corpus/" >&2
  exit 1
fi
objects=()
for target in "${targets[@]}"; do
  LLVM_PROFILE_FILE="$report/profiles/$target-%p.profraw" \
    "$build/fuzz/$target" -runs=0 -timeout=60 -rss_limit_mb=4096 "${corpus[@]}" >"$report/$target.log" 2>&1
  objects+=(-object "$build/fuzz/$target")
done
llvm-profdata-14 merge -sparse "$report"/profiles/*.profraw -o "$report/merged.profdata"

sources=$(find jpeg -name '*.cpp' -o -name '*.h' | sort)
# shellcheck disable=SC2086
llvm-cov-14 report "${objects[@]:1}" -instr-profile="$report/merged.profdata" $sources >"$report/summary.txt"
# shellcheck disable=SC2086
llvm-cov-14 show "${objects[@]:1}" -instr-profile="$report/merged.profdata" -format=html \
  -output-dir="$report/html" $sources
# Never-reached lines: a count of 0 in llvm-cov's text view ("  N|      0|code").
# shellcheck disable=SC2086
llvm-cov-14 show "${objects[@]:1}" -instr-profile="$report/merged.profdata" -show-instantiations=false \
  $sources | awk -v root="$(pwd)/" '
    /^\/.*:$/ { file = substr($0, 1, length($0) - 1); sub(root, "", file); next }
    /^ *[0-9]+\| *0\|/ { line = $0; number = $0; sub(/^ *[0-9]+\| *0\|/, "", line)
                          sub(/\|.*/, "", number); gsub(/ /, "", number); print file ":" number ":" line }
  ' >"$report/never-reached.txt"
cat "$report/summary.txt"
echo "--- lines of jpeg/ no corpus input reached ($(wc -l <"$report/never-reached.txt")):"
cat "$report/never-reached.txt"
