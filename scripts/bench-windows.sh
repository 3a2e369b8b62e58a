#!/usr/bin/env bash
# Shows that the Windows build decodes as fast as the Linux i686 build that
# the benchmark measures: builds the timing program (bench/decode_timing.cpp)
# from the Windows build's library (mingw-w64, the DLL's flags) and from the
# Linux i686 build's (cmake/linux-i686.cmake), then runs them in turns on one
# pinned core - Linux, Wine, Linux, Wine - on the benchmark's photos, and sets
# the medians side by side.
#   BENCH_CPU    the core (default 2)
#   BENCH_ROUNDS decodes of each picture per run (default 21)
#   BENCH_BUILD_DIR the build folders' stem (default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${NATIVE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${BENCH_I686_PACKAGES[@]}"
. scripts/wine-session.sh

stem=${BENCH_BUILD_DIR:-build/bench}
cpu=${BENCH_CPU:-2}
rounds=${BENCH_ROUNDS:-21}
pictures="$stem/pictures-photos"
bench/make_pictures.sh "$pictures" photos
linux=$stem-i686
windows=$stem-windows
cmake -S . -B "$linux" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake -DCMAKE_BUILD_TYPE=Release \
  -DSPLASH_BUILD_BENCH=ON -DSPLASH_BUILD_TESTS=OFF -DSPLASH_BUILD_TOOLS=OFF >/dev/null
cmake --build "$linux" --target splash_decode_timing
cmake -S . -B "$windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release \
  -DSPLASH_BUILD_BENCH=ON -DSPLASH_BUILD_TESTS=OFF -DSPLASH_BUILD_TOOLS=OFF >/dev/null
cmake --build "$windows" --target splash_decode_timing

out=$(mktemp -d)
trap 'stop_wine; rm -rf "$out"' EXIT
# The prefix lives in the build folder, which may be given relative or absolute.
use_wine_prefix "$(cd "$windows" && pwd)/wine-prefix"
for turn in 1 2; do
  taskset -c "$cpu" "$linux/bench/splash_decode_timing" "$pictures" "$rounds" >"$out/linux-$turn"
  taskset -c "$cpu" wine "$windows/bench/splash_decode_timing.exe" "$(winepath -w "$pictures")" "$rounds" \
    | tr -d '\r' >"$out/windows-$turn"
done

# The faster of each build's two runs per picture, side by side.
best() { awk -F'|' 'FNR > 2 { gsub(/ /, "", $2); if ($3 + 0 > best[$2]) best[$2] = $3 + 0 }
  END { for (p in best) printf "%s %.1f\n", p, best[p] }' "$@" | sort; }
best "$out"/linux-* >"$out/linux"
best "$out"/windows-* >"$out/windows"
echo "DecodeJpeg, megapixels per second (the better of two runs, each the median of $rounds decodes)"
echo
echo "| picture | Linux i686 | Windows under Wine | Windows / Linux |"
echo "|---|---:|---:|---:|"
join "$out/linux" "$out/windows" | awk '{ printf "| %s | %.1f | %.1f | %.2f |\n", $1, $2, $3, $3 / $2; l += log($3 / $2); n++ }
  END { printf "| geometric mean | | | %.2f |\n", exp(l / n) }'
