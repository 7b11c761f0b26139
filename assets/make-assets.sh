#!/usr/bin/env bash
# Regenerates every shipped picture and sound of Ordalis from scratch.
# Needs ImageMagick (convert or magick) and sox; draws shapes only, no fonts.
# Usage: assets/make-assets.sh   (from anywhere; writes into assets/ and packaging/)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
pkg="$root/packaging"
mkdir -p "$pkg"

if command -v magick >/dev/null 2>&1; then
  IM=(magick)
elif command -v convert >/dev/null 2>&1; then
  IM=(convert)
else
  echo "make-assets.sh: ImageMagick (convert or magick) is required" >&2
  exit 1
fi
command -v sox >/dev/null 2>&1 || { echo "make-assets.sh: sox is required" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# No timestamps or comments in the outputs, so reruns give identical bytes.
png_out=(-strip -depth 8 -define "png:exclude-chunks=date,time,tIME")

ACCENT='#E3120B'   # tab bar red
LAUNCH='#E2252A'   # launch screen red

im() { "${IM[@]}" "$@"; }

# --- the logo mark: a calendar sheet with binder tabs and a check mark -------
# Drawn white on transparent at 1024 px; the header line, the tab gaps and the
# check are cut out so whatever is behind (the red) shows through.
make_mark() {
  local out=$1
  im -size 1024x1024 xc:none \
    -fill white -draw "roundrectangle 112,200 912,904 132,132" \
    "$work/mark-body.miff"
  # everything cut out of the body
  im -size 1024x1024 xc:none -fill black -stroke black \
    -draw "roundrectangle 282,96 398,330 58,58" \
    -draw "roundrectangle 626,96 742,330 58,58" \
    -fill none -strokewidth 30 \
    -draw "line 112,404 912,404" \
    -strokewidth 84 \
    -draw "stroke-linecap round stroke-linejoin round polyline 338,642 466,766 702,530" \
    "$work/mark-cut.miff"
  # the two binder tabs, standing clear of the body
  im -size 1024x1024 xc:none -fill white \
    -draw "roundrectangle 310,124 370,302 30,30" \
    -draw "roundrectangle 654,124 714,302 30,30" \
    "$work/mark-tabs.miff"
  im "$work/mark-body.miff" "$work/mark-cut.miff" -compose DstOut -composite \
    "$work/mark-tabs.miff" -compose Over -composite \
    "$out"
}

make_mark "$work/mark.miff"

# --- launch image: white mark centred on launch red, 9:16 --------------------
# The mark (~324 px of its 414 px canvas) is ~30% of the width and sits dead centre, so aspect-fill crops to
# wider windows only eat plain red. In a 256-colour palette (the edges round by at most
# 3 levels): it decodes in half the time, while the app starts.
im -size 1080x1920 "xc:$LAUNCH" \
  \( "$work/mark.miff" -filter Lanczos -resize 414x414 \) \
  -gravity center -compose Over -composite \
  -alpha off +dither -colors 256 -type Palette "${png_out[@]}" "$here/launch-image.png"

# --- app icon: the same mark on a rounded red square --------------------------
im -size 1024x1024 xc:none \
  -fill "$LAUNCH" -draw "roundrectangle 32,32 991,991 200,200" \
  \( "$work/mark.miff" -filter Lanczos -resize 640x640 \) \
  -gravity center -compose Over -composite \
  -filter Lanczos -resize 256x256 \
  "${png_out[@]}" "$pkg/ordalis.png"

# --- default avatar: neutral silhouette, centred for a circular clip ---------
# Drawn at 4x and scaled down for smooth edges.
im -size 1024x1024 'xc:#EEEEEE' \
  -fill '#9E9E9E' \
  -draw "circle 512,404 512,584" \
  -draw "ellipse 512,1010 330,320 180,360" \
  -filter Lanczos -resize 256x256 \
  -type TrueColor -strip -quality 90 -sampling-factor 1x1 "$here/avatar-2.jpg"

# --- offline illustration: cloud with a struck-through wifi sign -------------
# 3x of 222x167 logical px. Drawn at 2x (1332x1000) then halved.
# Cloud body: three puffs over a flat base.
cloud_shapes=(
  -draw "circle 420,580 420,740"
  -draw "circle 640,460 640,710"
  -draw "circle 880,540 880,740"
  -draw "rectangle 420,500 880,740"
)
# soft ground shadow
im -size 1332x1000 xc:none \
  -fill '#00000014' -draw "ellipse 670,812 330,22 0,360" \
  "$work/shadow.miff"
# outline trick: every part stroked wide, then every part filled on top,
# which leaves a single outline around the union
im -size 1332x1000 xc:none \
  -fill '#B4B9C0' -stroke '#B4B9C0' -strokewidth 26 "${cloud_shapes[@]}" \
  -fill '#F5F6F8' -stroke none "${cloud_shapes[@]}" \
  "$work/cloud.miff"
# wifi sign: a dot and three 90-degree arcs around (670,660)
# (a fine polyline: stroking an SVG arc path here would also stroke its chord)
wifi_arc() { # radius -> MVG polyline of the arc from -45 to +45 degrees
  awk -v r="$1" 'BEGIN {
    printf "stroke-linecap round stroke-linejoin round polyline"
    for (i = 0; i <= 60; i++) {
      a = (-45 + 90 * i / 60) * 3.14159265358979 / 180
      printf " %.2f,%.2f", 670 + r * sin(a), 660 - r * cos(a)
    }
  }'
}
im -size 1332x1000 xc:none \
  -fill none -stroke '#8C929B' -strokewidth 32 \
  -draw "$(wifi_arc 200)" -draw "$(wifi_arc 132)" -draw "$(wifi_arc 66)" \
  -stroke none -fill '#8C929B' -draw "circle 670,660 670,684" \
  "$work/wifi.miff"
# slash: a gap in the cloud colour first, then the accent stroke
im -size 1332x1000 xc:none \
  -fill none -stroke '#F5F6F8' -strokewidth 76 \
  -draw "stroke-linecap round line 545,425 795,695" \
  -stroke "$ACCENT" -strokewidth 34 \
  -draw "stroke-linecap round line 545,425 795,695" \
  "$work/slash.miff"
im "$work/shadow.miff" "$work/cloud.miff" -compose Over -composite \
  "$work/wifi.miff" -compose Over -composite \
  "$work/slash.miff" -compose Over -composite \
  -filter Lanczos -resize 666x500 \
  "${png_out[@]}" PNG32:"$here/nointernet.png"

# --- the same cloud for the other reasons a page is not shown ---------------
# untrusted.png: a padlock struck through (a certificate the system does not
# trust); stopped.png: a page with a crack across it (its web process died).
offline_picture() { # signs.miff out.png
  im "$work/shadow.miff" "$work/cloud.miff" -compose Over -composite \
    "$1" -compose Over -composite \
    -filter Lanczos -resize 666x500 \
    "${png_out[@]}" PNG32:"$2"
}
shackle() { # the padlock's bow: a half circle of radius 66 over (670,540), with legs
  awk 'BEGIN {
    printf "stroke-linecap butt stroke-linejoin round polyline 604,570 604,540"
    for (i = 0; i <= 60; i++) {
      a = (180 + 180 * i / 60) * 3.14159265358979 / 180
      printf " %.2f,%.2f", 670 + 66 * cos(a), 540 + 66 * sin(a)
    }
    printf " 736,570"
  }'
}
im -size 1332x1000 xc:none \
  -fill none -stroke '#8C929B' -strokewidth 30 -draw "$(shackle)" \
  -stroke none -fill '#8C929B' -draw "roundrectangle 570,560 770,700 22,22" \
  -fill '#F5F6F8' -draw "circle 670,616 670,636" -draw "rectangle 661,624 679,664" \
  -fill none -stroke '#F5F6F8' -strokewidth 76 \
  -draw "stroke-linecap round line 545,425 795,695" \
  -stroke "$ACCENT" -strokewidth 34 \
  -draw "stroke-linecap round line 545,425 795,695" \
  "$work/lock.miff"
offline_picture "$work/lock.miff" "$here/untrusted.png"
im -size 1332x1000 xc:none \
  -fill '#F5F6F8' -stroke '#8C929B' -strokewidth 26 -draw "stroke-linejoin round polygon 590,430 712,430 760,478 760,700 590,700" \
  -fill none -draw "stroke-linejoin round polyline 712,430 712,478 760,478" \
  -stroke '#F5F6F8' -strokewidth 70 \
  -draw "stroke-linecap round stroke-linejoin round polyline 560,570 625,606 668,548 716,616 790,574" \
  -stroke "$ACCENT" -strokewidth 30 \
  -draw "stroke-linecap round stroke-linejoin round polyline 560,570 625,606 668,548 716,616 790,574" \
  "$work/page.miff"
offline_picture "$work/page.miff" "$here/stopped.png"

# --- notification chime: two bell-like tones, rising a fourth ---------------
# Each tone: fundamental plus a quiet octave, fast attack, smooth decay.
# (-R -D: fixed seed, no dither, so reruns give identical samples)
tone() { # out freq length
  local out=$1 f=$2 len=$3
  local f2
  f2=$(awk -v f="$f" 'BEGIN { printf "%.2f", f * 2 }')
  sox -R -D -n -r 44100 -b 16 -c 1 "$work/a.wav" synth "$len" sine "$f"
  sox -R -D -n -r 44100 -b 16 -c 1 "$work/b.wav" synth "$len" sine "$f2"
  sox -R -D -m -v 0.55 "$work/a.wav" -v 0.15 "$work/b.wav" "$out" fade q 0.008 "$len" "$(awk -v l="$len" 'BEGIN { print l - 0.01 }')"
}
tone "$work/t1.wav" 1318.51 0.42   # E6
tone "$work/t2.wav" 1760.00 0.62   # A6
sox -R -D "$work/t2.wav" "$work/t2d.wav" pad 0.16
sox -R -D -m -v 0.7 "$work/t1.wav" -v 0.7 "$work/t2d.wav" "$work/chime.wav"
sox -R -D "$work/chime.wav" -r 44100 -b 16 -c 1 "$here/smartnotif2.wav" \
  fade t 0.004 0.78 0.3 gain -n -4
