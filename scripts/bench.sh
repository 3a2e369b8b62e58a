#!/usr/bin/env bash
# Runs the decode benchmark: installs what it needs, makes the pictures,
# builds the benchmark (Release) and runs it pinned to one core. Extra
# arguments go to the benchmark (e.g. --no-reference,
# --benchmark_filter=1920x1080). Each figure is the median of five runs, interleaved at random with the other decoders' runs so that a change in the machine's load falls on all of them alike. BENCH_CPU picks the core (default 2),
# BENCH_BUILD_DIR the build folder (default build/bench).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${NATIVE_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

build=${BENCH_BUILD_DIR:-build/bench}
cpu=${BENCH_CPU:-2}
bench/make_pictures.sh "$build/pictures"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPLASH_BUILD_BENCH=ON \
  -DSPLASH_BUILD_TESTS=OFF -DSPLASH_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" --target splash_bench
exec taskset -c "$cpu" "$build/bench/splash_bench" --pictures="$build/pictures" --benchmark_min_time=0.1 \
  --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true "$@"
