#!/usr/bin/env bash
# Renders the bitmap sizes of the icon, for the desktops that still ask for
# them: the small sizes from drawings of their own in packaging/small-icons/,
# whose strokes sit on those sizes' pixel grid, the others from the scalable
# SVG. The PNGs are kept in the repository so that building needs no SVG
# renderer; run this after changing a drawing and commit what it wrote. Needs
# rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail

packaging=$(cd "$(dirname "$0")/../packaging" && pwd)
icons="$packaging/icons"
name=example.quelvana.Quelvana
for size in 16 32 48 64 128 256; do
    drawing="$packaging/small-icons/$name-$size.svg"
    [ -f "$drawing" ] || drawing="$icons/scalable/apps/$name.svg"
    mkdir -p "$icons/${size}x$size/apps"
    rsvg-convert -w "$size" -h "$size" "$drawing" -o "$icons/${size}x$size/apps/$name.png"
done
