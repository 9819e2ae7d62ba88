#!/usr/bin/env bash
# Renders the bitmap sizes of the icon from its SVG, for the desktops that still
# ask for them. The PNGs are kept in the repository so that building needs no
# SVG renderer; run this after changing the SVG and commit what it wrote. Needs
# rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail

icons=$(cd "$(dirname "$0")/../packaging/icons" && pwd)
name=example.quelvana.Quelvana
for size in 16 32 48 64 128 256; do
    mkdir -p "$icons/${size}x$size/apps"
    rsvg-convert -w "$size" -h "$size" "$icons/scalable/apps/$name.svg" \
        -o "$icons/${size}x$size/apps/$name.png"
done
