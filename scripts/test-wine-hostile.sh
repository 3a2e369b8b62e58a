#!/usr/bin/env bash
# Hostile pictures for the real DLL under Wine: each one is put in place as
# "mirtova.jpg" beside the demo host, which must always go on with its own
# start-up and exit 0, never crash or hang. Each case says whether a window
# must show (it is then clicked away), must not show, or may (random bytes).
# Where no window shows, mainDLLInit must return within HOSTILE_BUDGET_MS
# (default 1000 ms), and the host process's peak memory (its maximum
# resident set, from /usr/bin/time) must stay under HOSTILE_PEAK_MB
# (default 128 MB). Cases:
#   truncated       a real picture cut in its entropy-coded data, and two cut
#                   inside its frame header
#   huge            frames over the pixel limit: 65535 x 65535 (over 32 bits),
#                   30000 x 30000, 12000 x 12000 and 65535 x 2000; and a
#                   4096 x 3072 frame over three bytes of data (decodes, flat)
#   big files       a real picture padded to the file size limit (shows), a
#                   run of 0xFF bytes of the limit's size, files of 128 MB and
#                   300 MB (over the limit: not read); made sparse where they
#                   can be, and removed after their case
#   garbage         random bytes after SOI
#   no codes        a scan over Huffman tables that hold no codes
#   0xFF run        64 KiB of 0xFF after SOI
#   empty           a file of no bytes
#   directory       a directory named mirtova.jpg
#   non-ANSI folder a real picture in a game folder whose name has characters
#                   outside the ANSI code page: the ANSI file functions cannot
#                   name it, so there is no splash, and start-up goes on
# Each host run also has a deadline (HOSTILE_DEADLINE_S, default 120 s) that
# only a hang reaches. Build folder: SPLASH_WINDOWS_BUILD (default
# build/windows). Needs no DISPLAY and no terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${NATIVE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
. scripts/wine-session.sh

windows_build=${SPLASH_WINDOWS_BUILD:-build/windows}
deadline_s=${HOSTILE_DEADLINE_S:-120}
budget_ms=${HOSTILE_BUDGET_MS:-1000}
peak_mb=${HOSTILE_PEAK_MB:-128}
[ -f "$windows_build/CMakeCache.txt" ] || cmake --preset windows >/dev/null
cmake --build "$windows_build" --target splashhost
windows_build=$(cd "$windows_build" && pwd)

work="$windows_build/wine-hostile"
rm -rf "$work"
mkdir -p "$work/app" "$work/pictures"
cp "$windows_build/bin/splash.dll" "$windows_build/bin/splashhost.exe" "$work/app/"

trap end_wine_session EXIT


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
# Each name starts with what the case expects: window-, none- or any-.
pictures = {
    "window-truncated-data": real[: sos + (len(real) - sos) // 2],
    # Cut inside the frame header, the rest of the header is read from the
    # EOI markers the decoder sees past the end (0xFF 0xD9 ...): cut after
    # the precision, the frame is 0xFFD9 x 0xFFD9, over the pixel limit; cut
    # after the height's high byte, it is 0xD9FF x 0x00FF, which decodes.
    "none-truncated-in-frame-height": real[: sof + 5],
    "window-truncated-in-frame-width": real[: sof + 6],
    "none-huge-over-32-bits": SOI + DQT + DC_ONLY + sof0(65535, 65535) + GREY_SCAN + b"\x12\x34",
    "none-huge-30000x30000": SOI + DQT + DC_ONLY + sof0(30000, 30000) + GREY_SCAN + b"\x12\x34",
    "none-huge-12000x12000": SOI + DQT + DC_ONLY + sof0(12000, 12000) + GREY_SCAN + b"\x12\x34",
    "none-huge-65535x2000": SOI + DQT + DC_ONLY + sof0(65535, 2000) + GREY_SCAN + b"\x12\x34",
    "window-huge-over-three-bytes": SOI + DQT + DC_ONLY + sof0(4096, 3072) + GREY_SCAN + b"\x12\x34\x56",
    "any-garbage-after-soi": SOI + bytes(rng.choice([0xFF, rng.randrange(256)]) for _ in range(4096)),
    "window-no-codes": SOI + sof0(512, 384) + GREY_SCAN + bytes(range(256)) + EOI,
    "none-ff-run": SOI + b"\xFF" * 65536,
    "none-empty": b"",
}
for name, data in pictures.items():
    open(f"{out}/{name}.jpg", "wb").write(data)
PY

start_private_xvfb "$work" 1024x768x24
use_wine_prefix "$work/prefix"
echo "Xvfb on $DISPLAY, Wine prefix $WINEPREFIX"
centre_x=512 centre_y=384
root_colour=$(screen_pixel "$centre_x" "$centre_y")

# run_case NAME [APP_FOLDER]: runs the host in APP_FOLDER (default app/) with
# whatever mirtova.jpg is there now; a window that appears is clicked away.
# The host must return from mainDLLInit, go on and exit 0 before the
# deadline; NAME's prefix (window-, none-, any-) says whether a window must
# show; without one the call must end within the budget. The host's peak
# memory must stay under its bound in every case.
run_case() {
  local name=$1 app=${2:-$work/app} code=0 deadline=$((SECONDS + deadline_s)) shown=""
  (cd "$app" && exec /usr/bin/time -o "$work/$name.time" -f '%M' \
    wine "$app/splashhost.exe" >"$work/$name.out" 2>&1 </dev/null) &
  HOST_PID=$!
  while kill -0 "$HOST_PID" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    if [ -z "$shown" ] && [ "$(screen_pixel "$centre_x" "$centre_y")" != "$root_colour" ]; then
      xdotool mousemove "$centre_x" "$centre_y" click 1
      shown=yes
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
  local call_ms peak_kb
  call_ms=$(sed -n 's/^splashhost: mainDLLInit returned after \([0-9.]*\) ms.*/\1/p' "$work/$name.out")
  peak_kb=$(tail -n1 "$work/$name.time" 2>/dev/null || echo 0)
  local peak="peak $((peak_kb / 1024)) MB"
  if [ "$code" -ne 0 ]; then
    fail "$name: host exited with $code: $(tr '\n' ' ' <"$work/$name.out")"
  elif [ -z "$call_ms" ] || ! grep -q '^splashhost: host start-up goes on' "$work/$name.out"; then
    fail "$name: the host did not go on: $(tr '\n' ' ' <"$work/$name.out")"
  elif [ "${name%%-*}" = window ] && [ -z "$shown" ]; then
    fail "$name: no window showed (mainDLLInit returned after $call_ms ms)"
  elif [ "${name%%-*}" = none ] && [ -n "$shown" ]; then
    fail "$name: a window showed"
  elif [ -z "$shown" ] && [ "${call_ms%.*}" -ge "$budget_ms" ]; then
    fail "$name: no window, yet mainDLLInit held the start-up $call_ms ms (budget $budget_ms ms)"
  elif [ "$peak_kb" -ge $((peak_mb * 1024)) ]; then
    fail "$name: $peak, over the bound of $peak_mb MB"
  else
    echo "ok: $name: mainDLLInit returned after $call_ms ms, $peak${shown:+ (a window showed and was clicked away)}"
  fi
}

for picture in "$work"/pictures/*.jpg; do
  name=$(basename "$picture" .jpg)
  rm -rf "$work/app/mirtova.jpg"
  cp "$picture" "$work/app/mirtova.jpg"
  run_case "$name"
done

# Big files, one at a time: the padding of a real picture and the files over
# the limit are sparse (truncate), the 0xFF run is written out.
limit_bytes=$((64 << 20))
big_case() {
  local name=$1
  run_case "$name"
  rm -f "$work/app/mirtova.jpg"
}
rm -rf "$work/app/mirtova.jpg"
cp "$work/real.jpg" "$work/app/mirtova.jpg"
truncate -s "$limit_bytes" "$work/app/mirtova.jpg"
big_case window-file-at-the-limit
python3 -c 'import sys; sys.stdout.buffer.write(b"\xFF\xD8" + b"\xFF" * (int(sys.argv[1]) - 2))' "$limit_bytes" \
  >"$work/app/mirtova.jpg"
big_case none-ff-run-at-the-limit
for megabytes in 128 300; do
  cp "$work/real.jpg" "$work/app/mirtova.jpg"
  truncate -s "${megabytes}M" "$work/app/mirtova.jpg"
  big_case "none-file-of-${megabytes}-mb"
done

mkdir "$work/app/mirtova.jpg"
run_case none-directory
rmdir "$work/app/mirtova.jpg"

# The game in a folder that the ANSI code page cannot name (Greek and CJK
# characters, outside code page 1252): the DLL's ANSI file functions get a
# name with '?' in place of them, so the picture is not found.
non_ansi="$work/game-Ωμέγα-日本"
rm -rf "$non_ansi"
mkdir -p "$non_ansi"
cp "$work/app/splash.dll" "$work/app/splashhost.exe" "$non_ansi/"
cp "$work/real.jpg" "$non_ansi/mirtova.jpg"
run_case none-non-ansi-folder "$non_ansi"
rm -rf "$non_ansi"

if [ "$failures" -ne 0 ]; then
  echo "$failures hostile picture(s) failed; output in $work" >&2
  exit 1
fi
echo "All hostile pictures passed."
