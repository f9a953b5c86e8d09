#!/usr/bin/env bash
# Renders the committed pictures from their SVG drawings. Run it after changing a drawing; the build itself
# needs no SVG renderer. Needs librsvg2-bin (rsvg-convert) and imagemagick (convert).
set -euo pipefail
cd "$(dirname "$0")/.."

for size in 16 32 48 64 128 256; do
    mkdir -p packaging/icons/${size}x${size}
    rsvg-convert -w $size -h $size packaging/icons/scalable/corvane.svg -o packaging/icons/${size}x${size}/corvane.png
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The speed bar's pictures are 16-colour images at their drawn size.
# The @2x copies are what Qt shows on screens scaled to 150 % and more, instead of blurring the small ones.
for name in open new wizard; do
    rsvg-convert resources/art/$name.svg -o "$tmp/$name.png"
    convert "$tmp/$name.png" -strip -colors 16 PNG8:resources/speedbar/$name.png
    rsvg-convert -z 2 resources/art/$name.svg -o "$tmp/$name@2x.png"
    convert "$tmp/$name@2x.png" -strip -colors 16 PNG8:resources/speedbar/$name@2x.png
done
# The About box's picture is one bit deep.
rsvg-convert resources/art/about.svg -o "$tmp/about.png"
convert "$tmp/about.png" -strip -colorspace Gray -threshold 55% -type Bilevel \
    -define png:bit-depth=1 -define png:color-type=0 resources/about/about.png
