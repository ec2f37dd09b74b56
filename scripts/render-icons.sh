#!/usr/bin/env bash
# Renders the icon sources art/icons/**/*.svg to the PNGs the programs load, at the same path
# under res/ (art/icons/default/image/x.svg -> res/default/image/x.png). Each SVG's width and
# height are its drawn size. A developer tool: the build does not run it, the PNGs are committed.
#
#   scripts/render-icons.sh            render every source
#   scripts/render-icons.sh FILE.svg…  render only these sources
set -euo pipefail
cd "$(dirname "$0")/.."

src_root="art/icons"
dst_root="res"

# rsvg-convert draws, optipng drops the ancillary chunks and packs the result.
missing=()
command -v rsvg-convert >/dev/null 2>&1 || missing+=(librsvg2-bin)
command -v optipng >/dev/null 2>&1 || missing+=(optipng)
if [ "${#missing[@]}" -gt 0 ]; then
    echo "installing ${missing[*]}" >&2
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y "${missing[@]}"
    else
        sudo apt-get install -y "${missing[@]}"
    fi
fi

if [ "$#" -gt 0 ]; then
    sources=("$@")
else
    mapfile -t sources < <(find "$src_root" -name '*.svg' | LC_ALL=C sort)
fi

for svg in "${sources[@]}"; do
    case "$svg" in
        "$src_root"/*.svg) ;;
        *) echo "not an icon source under $src_root/: $svg" >&2; exit 1 ;;
    esac
    rel="${svg#"$src_root"/}"
    png="$dst_root/${rel%.svg}.png"
    mkdir -p "$(dirname "$png")"
    # The size comes from the SVG's width and height.
    rsvg-convert --format=png --output="$png" "$svg"
    optipng -quiet -strip all -o2 "$png"
    echo "$png"
done
