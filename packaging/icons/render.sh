#!/usr/bin/env bash
# Renders the application icon from velora.svg into the hicolor PNG sizes and
# the small .ico that the browser integration entries point at. The results
# are kept in the repository, so a build needs neither rsvg-convert nor
# ImageMagick; run this again after changing the drawing.
# Needs: librsvg2-bin (rsvg-convert), imagemagick (convert), optipng if present.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" velora.svg -o "hicolor/${size}x${size}/velora.png"
  if command -v optipng >/dev/null; then optipng -quiet -o5 "hicolor/${size}x${size}/velora.png"; fi
done
convert hicolor/16x16/velora.png hicolor/24x24/velora.png hicolor/32x32/velora.png \
        hicolor/48x48/velora.png VLeBayIcon24.ico
