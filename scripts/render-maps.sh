#!/usr/bin/env bash
# Renders the sample floor plans art/maps/*.svg to the JPGs that ship in the program folder's
# "maps" folder (res/program/maps/x.jpg). A developer tool: the build does not run it, the JPGs
# are committed. Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p res/program/maps
for svg in art/maps/*.svg; do
    name="$(basename "${svg%.svg}")"
    tmp="$(mktemp --suffix=.png)"
    rsvg-convert --format=png --output="$tmp" "$svg"
    convert "$tmp" -strip -quality 88 "res/program/maps/$name.jpg"
    rm -f "$tmp"
    echo "res/program/maps/$name.jpg"
done
