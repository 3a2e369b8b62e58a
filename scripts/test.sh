#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the native (g++ and
# clang), sanitizer and Windows presets, runs their tests, then the tests
# under Wine and the short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${NATIVE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"

jobs=$(nproc)
for preset in native native-clang native-asan; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "=== windows"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

for stage in scripts/test-wine.sh scripts/test-wine-hostile.sh scripts/fuzz-short.sh; do
  if [ -x "$stage" ]; then
    echo "=== $stage"
    "$stage"
  fi
done
echo "All tests passed."
