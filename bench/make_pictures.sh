#!/usr/bin/env bash
# Makes the benchmark's pictures from one photograph that a Debian package
# ships (mate-backgrounds: a ladybird on a grass stalk, 2560x1600): scaled to
# cover each size and centre-cropped with ImageMagick, then encoded with
# libjpeg-turbo's cjpeg as baseline JPEG at quality 75 and 95, in greyscale,
# 4:4:4, 4:2:2 and 4:2:0, without and with a restart marker after every MCU
# row. The 3840x2160 pictures are scaled up from the 2560-pixel original.
#
# usage: bench/make_pictures.sh OUTDIR
set -euo pipefail
out=${1:?usage: make_pictures.sh OUTDIR}
photo=/usr/share/backgrounds/mate/nature/LadyBird.jpg
[ -r "$photo" ] || { echo "make_pictures.sh: $photo is missing (package mate-backgrounds)" >&2; exit 1; }
mkdir -p "$out"
stamp="$out/.made-from"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$photo v1" ]; then exit 0; fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 640x480 1920x1080 3840x2160; do
  convert "$photo" -filter Lanczos -resize "${size}^" -gravity center -extent "$size" "$tmp/$size.ppm"
  for quality in 75 95; do
    for layout in grey 444 422 420; do
      case $layout in
        grey) flags=(-grayscale) ;;
        444) flags=(-sample 1x1) ;;
        422) flags=(-sample 2x1) ;;
        420) flags=(-sample 2x2) ;;
      esac
      base="$out/${size}-q${quality}-${layout}"
      cjpeg -baseline -quality "$quality" "${flags[@]}" -outfile "$base.jpg" "$tmp/$size.ppm"
      cjpeg -baseline -quality "$quality" "${flags[@]}" -restart 1 -outfile "$base-rst.jpg" "$tmp/$size.ppm"
    done
  done
done
echo "$photo v1" >"$stamp"
