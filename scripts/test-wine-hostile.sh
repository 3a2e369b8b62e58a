#!/usr/bin/env bash
# Hostile pictures for the real DLL under Wine: each one is put in place as
# "mirtova.jpg" beside the demo host, which must always go on with its own
# start-up and exit 0, never crash or hang. A picture that still decodes into
# a window may show it; the script then clicks it away. Cases:
#   truncated       a real picture cut in its entropy-coded data, and one cut
#                   inside its frame header
#   huge            a frame whose buffer does not fit in 32 bits, one that
#                   fits in 32 bits but not in a 32-bit process, and a
#                   4096 x 3072 frame over three bytes of data (decodes, flat)
#   garbage         random bytes after SOI
#   no codes        a scan over Huffman tables that hold no codes
#   0xFF run        64 KiB of 0xFF after SOI
#   empty           a file of no bytes
#   directory       a directory named mirtova.jpg
# Each host run has a deadline (HOSTILE_DEADLINE_S, default 120 s) that only
# a hang reaches. Build folder: SPLASH_WINDOWS_BUILD (default build/windows).
# Needs no DISPLAY and no terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${NATIVE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
. scripts/wine-session.sh

windows_build=${SPLASH_WINDOWS_BUILD:-build/windows}
deadline_s=${HOSTILE_DEADLINE_S:-120}
[ -f "$windows_build/CMakeCache.txt" ] || cmake --preset windows >/dev/null
cmake --build "$windows_build" --target splashhost
windows_build=$(cd "$windows_build" && pwd)

work="$windows_build/wine-hostile"
rm -rf "$work"
mkdir -p "$work/app" "$work/pictures"
cp "$windows_build/bin/splash.dll" "$windows_build/bin/splashhost.exe" "$work/app/"

HOST_PID=
cleanup() {
  [ -n "$HOST_PID" ] && kill "$HOST_PID" 2>/dev/null || true
  stop_wine
  stop_private_xvfb
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

echo "--- the pictures"
python3 scripts/synth_picture.py 320 240 "$work/picture.ppm"
cjpeg -quality 90 "$work/picture.ppm" >"$work/real.jpg"
python3 - "$work/real.jpg" "$work/pictures" <<'PY'
import random, struct, sys

real = open(sys.argv[1], "rb").read()
out = sys.argv[2]

def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body

def sof0(width, height):
    return segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + bytes([1, 0x11, 0]))

SOI, EOI = b"\xFF\xD8", b"\xFF\xD9"
GREY_SCAN = segment(0xDA, bytes([1, 1, 0x00, 0, 63, 0]))
DQT = segment(0xDB, bytes([0]) + bytes([1]) * 64)
DC_ONLY = segment(0xC4, bytes([0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1] + [0] * 7) + bytes(range(12))
                  + bytes([0x10, 1] + [0] * 15) + bytes([0]))
sof = real.index(b"\xFF\xC0")
sos = real.index(b"\xFF\xDA")
rng = random.Random(4)
pictures = {
    "truncated-data": real[: sos + (len(real) - sos) // 2],
    "truncated-header": real[: sof + 6],
    "huge-over-32-bits": SOI + DQT + DC_ONLY + sof0(65535, 65535) + GREY_SCAN + b"\x12\x34",
    "huge-over-the-process": SOI + DQT + DC_ONLY + sof0(30000, 30000) + GREY_SCAN + b"\x12\x34",
    "huge-over-three-bytes": SOI + DQT + DC_ONLY + sof0(4096, 3072) + GREY_SCAN + b"\x12\x34\x56",
    "garbage-after-soi": SOI + bytes(rng.choice([0xFF, rng.randrange(256)]) for _ in range(4096)),
    "no-codes": SOI + sof0(512, 384) + GREY_SCAN + bytes(range(256)) + EOI,
    "ff-run": SOI + b"\xFF" * 65536,
    "empty": b"",
}
for name, data in pictures.items():
    open(f"{out}/{name}.jpg", "wb").write(data)
PY

start_private_xvfb "$work" 1024x768x24
use_wine_prefix "$work/prefix"
echo "Xvfb on $DISPLAY, Wine prefix $WINEPREFIX"
centre_x=512 centre_y=384
root_colour=$(screen_pixel "$centre_x" "$centre_y")

# run_case NAME: runs the host with whatever app/mirtova.jpg now is; a window
# that appears is clicked away; the host must return from mainDLLInit, go on
# and exit 0 before the deadline.
run_case() {
  local name=$1 code=0 deadline=$((SECONDS + deadline_s)) clicked=""
  (cd "$work/app" && exec wine "$work/app/splashhost.exe" >"$work/$name.out" 2>&1 </dev/null) &
  HOST_PID=$!
  while kill -0 "$HOST_PID" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    if [ -z "$clicked" ] && [ "$(screen_pixel "$centre_x" "$centre_y")" != "$root_colour" ]; then
      xdotool mousemove "$centre_x" "$centre_y" click 1
      clicked=" (a window showed and was clicked away)"
    fi
    sleep 0.1
  done
  if kill -0 "$HOST_PID" 2>/dev/null; then
    kill "$HOST_PID" 2>/dev/null || true
    wait "$HOST_PID" 2>/dev/null || true
    HOST_PID=
    fail "$name: the host was still running after ${deadline_s} s"
    return
  fi
  wait "$HOST_PID" || code=$?
  HOST_PID=
  local call_ms
  call_ms=$(sed -n 's/^splashhost: mainDLLInit returned after \([0-9.]*\) ms.*/\1/p' "$work/$name.out")
  if [ "$code" -ne 0 ]; then
    fail "$name: host exited with $code: $(tr '\n' ' ' <"$work/$name.out")"
  elif [ -z "$call_ms" ] || ! grep -q '^splashhost: host start-up goes on' "$work/$name.out"; then
    fail "$name: the host did not go on: $(tr '\n' ' ' <"$work/$name.out")"
  else
    echo "ok: $name: mainDLLInit returned after $call_ms ms$clicked"
  fi
}

for picture in "$work"/pictures/*.jpg; do
  name=$(basename "$picture" .jpg)
  rm -rf "$work/app/mirtova.jpg"
  cp "$picture" "$work/app/mirtova.jpg"
  run_case "$name"
done

rm -rf "$work/app/mirtova.jpg"
mkdir "$work/app/mirtova.jpg"
run_case directory

if [ "$failures" -ne 0 ]; then
  echo "$failures hostile picture(s) failed; output in $work" >&2
  exit 1
fi
echo "All hostile pictures passed."
