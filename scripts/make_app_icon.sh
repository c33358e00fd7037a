#!/usr/bin/env bash
# Redraws the program icon of the Windows host, host/win/testavia_app.ico, from
# the logo's shield (assets/brand/logo.svg without its wordmark) at 16 to 256
# pixels. The build uses the committed file; run this only after the logo
# changed. Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The shield alone, centred in a square.
sed -e 's/width="116" height="32" viewBox="0 0 116 32"/width="32" height="32" viewBox="-2 0 32 32"/' \
    -e '/<!-- wordmark -->/,/<\/text>/d' assets/brand/logo.svg >"$work/shield.svg"

pngs=()
for size in 16 24 32 48 64 128; do
  rsvg-convert -w "$size" -h "$size" "$work/shield.svg" -o "$work/$size.png"
  pngs+=("$work/$size.png")
done
rsvg-convert -w 256 -h 256 "$work/shield.svg" -o "$work/256.png"
# The 256-pixel image is stored as PNG, as Windows expects at that size.
icotool -c -o host/win/testavia_app.ico "${pngs[@]}" -r "$work/256.png"
echo "wrote host/win/testavia_app.ico"
