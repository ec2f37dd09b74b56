#!/usr/bin/env bash
# Renders the icon sources art/icons/**/*.svg to the PNGs the programs load, at the same path
# under res/ (art/icons/default/image/x.svg -> res/default/image/x.png). Each SVG's width and
# height are its drawn size. Picture sources under art/pictures/ become JPEGs the same way
# (art/pictures/default/image/smart/face.svg -> res/default/image/smart/face.jpg): the pages name
# some placeholders as .jpg. A developer tool: the build does not run it, the results are committed.
#
#   scripts/render-icons.sh            render every source
#   scripts/render-icons.sh FILE.svg…  render only these sources
set -euo pipefail
cd "$(dirname "$0")/.."

src_root="art/icons"
pic_root="art/pictures"
dst_root="res"

# rsvg-convert draws, optipng drops the ancillary chunks and packs the result.
missing=()
command -v rsvg-convert >/dev/null 2>&1 || missing+=(librsvg2-bin)
command -v optipng >/dev/null 2>&1 || missing+=(optipng)
command -v pngtopnm >/dev/null 2>&1 || missing+=(netpbm)
command -v cjpeg >/dev/null 2>&1 || missing+=(libjpeg-turbo-progs)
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
    mapfile -t sources < <(find "$src_root" "$pic_root" -name '*.svg' | LC_ALL=C sort)
fi

for svg in "${sources[@]}"; do
    case "$svg" in
        "$src_root"/*.svg) ;;
        "$pic_root"/*.svg)
            rel="${svg#"$pic_root"/}"
            jpg="$dst_root/${rel%.svg}.jpg"
            mkdir -p "$(dirname "$jpg")"
            rsvg-convert --format=png "$svg" | pngtopnm | cjpeg -quality 90 -optimize >"$jpg"
            echo "$jpg"
            continue ;;
        *) echo "not an icon source under $src_root/ or $pic_root/: $svg" >&2; exit 1 ;;
    esac
    rel="${svg#"$src_root"/}"
    png="$dst_root/${rel%.svg}.png"
    mkdir -p "$(dirname "$png")"
    # The size comes from the SVG's width and height.
    rsvg-convert --format=png --output="$png" "$svg"
    optipng -quiet -strip all -o2 "$png"
    echo "$png"
done
