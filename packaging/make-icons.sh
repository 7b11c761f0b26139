#!/usr/bin/env bash
# Renders the app icon's PNG sizes from its SVG into packaging/icons/hicolor
# (committed; rerun after changing the SVG). Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
svg="$here/icons/app.ordalis.Ordalis.svg"
for size in 16 22 24 32 48 64 128 256 512; do
    out="$here/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$out"
    rsvg-convert --width "$size" --height "$size" --format png "$svg" --output "$out/app.ordalis.Ordalis.png"
done
