#!/usr/bin/env bash
# Renders every icon file from the master icon.svg; the results are committed.
# Needs rsvg-convert (Debian librsvg2-bin) and python3.
# The thin ring around the centre disc is left out below 48 px, where it
# would blur into the disc.
set -euo pipefail
cd "$(dirname "$0")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep -v 'id="ring"' icon.svg >"$work/small.svg"

render() {  # size output
  local source=icon.svg
  (($1 < 48)) && source="$work/small.svg"
  rsvg-convert --width "$1" --height "$1" --keep-aspect-ratio "$source" -o "$2"
}

for size in 16 24 32 48 64 128 256 512; do
  render "$size" "$work/$size.png"
done
for size in 16 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  cp "$work/$size.png" "hicolor/${size}x${size}/apps/vortak-7.png"
done
cp "$work/32.png" 32x32.png
cp "$work/128.png" 128x128.png
cp "$work/256.png" 128x128@2x.png
python3 pack_icons.py ico icon.ico "$work"/{16,24,32,48,64,256}.png
python3 pack_icons.py icns icon.icns "$work"/{16,32,64,128,256,512}.png
