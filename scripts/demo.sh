#!/usr/bin/env bash
# The splash for real: builds splash.dll and the demo host splashhost.exe
# (mingw-w64, 32-bit), puts a sample picture of ours beside them as
# mirtova.jpg, and runs the host under Wine. The host calls mainDLLInit as a
# game would and reports how long its start-up was held.
#
# With DISPLAY set, the splash appears on that display, centred, for three
# seconds (or until you click it). Without DISPLAY, it runs on a private Xvfb
# and saves a screenshot taken while the splash is up, printing its path.
#
# SPLASH_DEMO_BUILD chooses the build folder (default build/demo).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages cmake ninja-build "${WINDOWS_PACKAGES[@]}"
. scripts/wine-session.sh

build=${SPLASH_DEMO_BUILD:-build/demo}
cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release \
  -DSPLASH_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target splashhost
build=$(cd "$build" && pwd)

game="$build/game"
mkdir -p "$game"
cp "$build/bin/splash.dll" "$build/bin/splashhost.exe" "$game/"
# Our sample picture (made by tests/fixtures/make-fixtures.sh), which the
# tests hold to `splashpic check`.
cp tests/fixtures/sample-mirtova.jpg "$game/mirtova.jpg"
echo "Demo folder: $game (splashhost.exe, splash.dll, mirtova.jpg 320x240)"

cleanup() {
  stop_wine
  stop_private_xvfb
}
trap cleanup EXIT

if [ -n "${DISPLAY:-}" ]; then
  use_wine_prefix "$build/wineprefix"
  echo "Showing the splash on $DISPLAY ..."
  (cd "$game" && wine splashhost.exe </dev/null)
  exit 0
fi

screen_w=1024 screen_h=768
start_private_xvfb "$build" "${screen_w}x${screen_h}x24"
use_wine_prefix "$build/wineprefix"
echo "No DISPLAY: running on a private Xvfb ($DISPLAY, ${screen_w}x${screen_h})"
(cd "$game" && exec wine splashhost.exe </dev/null) &
host=$!
shot="$build/splash-screenshot.png"
rm -f "$shot"
# The root window is white; the splash covers the screen's centre.
if wait_for_pixel_change $((screen_w / 2)) $((screen_h / 2)) FFFFFF "$host" 60; then
  sleep 0.5  # let the first paint finish
  import -window root "$shot"
fi
code=0
wait "$host" || code=$?
if [ -f "$shot" ]; then
  echo "Screenshot taken while the splash was up: $shot"
else
  echo "The splash did not appear; no screenshot." >&2
  code=1
fi
exit "$code"
