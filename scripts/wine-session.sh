# Sourced by test-wine.sh and demo.sh: a private X server, a Wine prefix of
# our own, and reading the screen. Everything started here is stopped by its
# own id: the Xvfb by its PID, the wineserver by its prefix.

# The checks' outcomes: fail counts, pass only says; each script ends by
# looking at failures.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# start_private_xvfb DIR [GEOMETRY]: starts Xvfb on a free display with a
# white root window (so a black or grey window frame shows against it) and
# exports DISPLAY. Sets XVFB_PID.
start_private_xvfb() {
  local dir=$1 geometry=${2:-1024x768x24}
  local number_file="$dir/xvfb-display"
  rm -f "$number_file"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -wr 3>"$number_file" >"$dir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local tries
  for tries in $(seq 100); do
    [ -s "$number_file" ] && break
    sleep 0.1
  done
  if [ ! -s "$number_file" ]; then
    echo "Xvfb did not start; see $dir/xvfb.log" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$number_file")"
  export DISPLAY
}

stop_private_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}

# use_wine_prefix PREFIX: a 32-bit prefix, prepared once: no Mono or Gecko
# prompts, no crash dialog (it would hang a headless run), and unmanaged X
# windows, because without a window manager Wine waits about 2 s for one at
# the end of every window.
use_wine_prefix() {
  export WINEPREFIX=$1 WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  # One server for the whole session instead of one per program (this fails
  # harmlessly when the prefix's server is already up).
  wineserver -p 2>/dev/null || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  fi
}

stop_wine() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
}

# image_pixel FILE X Y: a pixel of a picture file as RRGGBB.
image_pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
    sed -n '2s/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'a-f' 'A-F'
}

# splash_geometry DECODED: for a picture of pic_w x pic_h centred on a
# screen_w x screen_h screen, sets left and top (the window's corner),
# centre_x and centre_y (the screen's centre, inside the picture),
# centre_colour (what our decoder's DECODED picture puts there: what the
# screen shows once the splash is painted; the frame takes the window's
# first row and column) and root_colour (the white root window around it).
splash_geometry() {
  left=$(((screen_w - pic_w) / 2)) top=$(((screen_h - pic_h) / 2))
  centre_x=$((screen_w / 2)) centre_y=$((screen_h / 2))
  centre_colour=$(image_pixel "$1" $((centre_x - left - 1)) $((centre_y - top - 1)))
  root_colour=FFFFFF
}

# end_wine_session: for trap EXIT: stops the host still running (HOST_PID,
# when set), the prefix's Wine and the private Xvfb.
HOST_PID=
end_wine_session() {
  [ -n "$HOST_PID" ] && kill "$HOST_PID" 2>/dev/null || true
  stop_wine
  stop_private_xvfb
}

# screen_pixel X Y: the pixel's colour as RRGGBB.
screen_pixel() {
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null |
    sed -n '2s/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'a-f' 'A-F'
}

# wait_for_pixel X Y COLOUR PID TIMEOUT_S: waits until the pixel has that
# colour; fails when the process PID ends first or the time is up.
wait_for_pixel() {
  local x=$1 y=$2 colour=$3 pid=$4 deadline=$((SECONDS + $5))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(screen_pixel "$x" "$y")" = "$colour" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# wait_for_pixel_change X Y COLOUR PID TIMEOUT_S: waits until the pixel is no
# longer that colour; fails when the process PID ends first or time is up.
wait_for_pixel_change() {
  local x=$1 y=$2 colour=$3 pid=$4 deadline=$((SECONDS + $5))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(screen_pixel "$x" "$y")" != "$colour" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
