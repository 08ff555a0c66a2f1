#!/bin/sh
# Draws the program's own edition pictures (ImageMagick). The JPEG files beside this script
# are what it made; they are built into the program as Qt resources.
set -e
cd "$(dirname "$0")"
# "about4": the about box's banner: a blue sky over a row of buildings and a rising bar chart.
convert -size 420x140 gradient:'#1E5AA8'-'#8EC5F0' \
  -fill '#F4F8FC' -draw "rectangle 0,118 420,140" \
  -fill '#2C3E50' -draw "rectangle 24,70 56,118" -draw "rectangle 62,48 98,118" \
  -draw "rectangle 104,82 132,118" -draw "polygon 138,118 138,60 160,40 182,60 182,118" \
  -fill '#F9D46B' -draw "rectangle 30,78 36,84" -draw "rectangle 44,78 50,84" \
  -draw "rectangle 70,58 76,64" -draw "rectangle 84,58 90,64" -draw "rectangle 70,74 76,80" \
  -draw "rectangle 84,74 90,80" -draw "rectangle 154,70 166,80" \
  -fill '#43A047' -draw "rectangle 236,96 256,118" -fill '#F57C00' -draw "rectangle 264,80 284,118" \
  -fill '#E53935' -draw "rectangle 292,62 312,118" -fill '#8E24AA' -draw "rectangle 320,40 340,118" \
  -stroke '#FFFFFF' -strokewidth 3 -fill none -draw "polyline 230,92 270,74 300,58 346,30" \
  -stroke none -fill '#FFFFFF' -draw "polygon 346,30 334,30 344,40" \
  -fill '#FFFFFF' -font DejaVu-Sans-Bold -pointsize 22 -annotate +232+28 'quantiva' \
  -quality 90 about4.jpg
