#!/usr/bin/env bash
# Makes the files of this folder with ImageMagick, cjpeg and tiffcp, so that the loader is tested
# on other programs' output. Most are 35 x 34 pixels in four quarters, whose colours
# image_file_test.cpp knows.
set -euo pipefail
cd "$(dirname "$0")"

# quarters 'TOP-LEFT TOP-RIGHT BOTTOM-LEFT BOTTOM-RIGHT' OPTION... FILE
quarters() {
  read -r a b c d <<<"$1"
  convert \( -size 16x16 "xc:$a" -size 19x16 "xc:$b" +append \) \
    \( -size 16x18 "xc:$c" -size 19x18 "xc:$d" +append \) -append +repage -strip -depth 8 "${@:2}"
}

color='#C8281E #1EA03C #1432DC #F0E6C8'
grey='#282828 #646464 #AAAAAA #F0F0F0'
mono='black white white black'
half='#C8281EFF #1EA03CFF #1432DCFF #F0E6C880'
grey_half='#282828FF #646464FF #AAAAAAFF #F0F0F080'
hole='#C8281EFF #1EA03CFF #1432DCFF #F0E6C800'

quarters "$color" -quality 95 -interlace plane progressive.jpg
quarters "$color" -quality 95 -colorspace CMYK cmyk.jpg
quarters "$grey" -quality 95 -type Grayscale grey.jpg

quarters "$hole" png8:palette.png
quarters "$grey_half" -define png:color-type=4 grey_alpha.png
quarters "$half" -depth 16 png64:deep.png
quarters "$color" -interlace plane png24:interlaced.png
quarters "$mono" -type Bilevel mono.png

quarters "$hole" -interlace line interlaced.gif

quarters "$half" -type TrueColorAlpha -compress zip -define tiff:endian=msb big_endian.tif
quarters "$grey_half" -type GrayscaleAlpha -compress lzw grey_alpha.tif
quarters "$color" -type TrueColor -compress lzw -define tiff:tile-geometry=16x16 tiled.tif
quarters "$grey_half" -type GrayscaleAlpha -depth 16 -compress zip \
  -define tiff:tile-geometry=32x32 deep_grey_tiles.tif

# 17 x 9, a strip a row, its directory behind them and the strips' offsets last, as the colour tags
# that would follow them are left out.
convert -size 17x9 gradient:'#100000'-'#F0F0F0' -depth 8 -type TrueColor -compress none row_strips_src.tif
tiffset -u 318 row_strips_src.tif
tiffset -u 319 row_strips_src.tif
tiffcp -c none -s -r 1 row_strips_src.tif row_strips.tif
rm row_strips_src.tif

# deep TYPE NAME: 16-bit samples of 17 x 9 pixels whose two bytes differ, in both byte orders.
deep() {
  convert -size 17x9 gradient:'#102030C0'-'#F0E0D040' -depth 16 -type "$1" -compress none "$2.tif"
  tiffcp -B "$2.tif" "$2_big_endian.tif"
}
deep Grayscale deep_grey
deep TrueColor deep_rgb
deep TrueColorAlpha deep_rgba

# raw_tiles QUARTERS TYPE NAME: 16 x 16 tiles without compression, samples together and apart.
raw_tiles() {
  quarters "$1" -type "$2" -compress none "$3_strips.tif"
  tiffcp -t -w 16 -l 16 -c none "$3_strips.tif" "$3.tif"
  tiffcp -t -w 16 -l 16 -c none -p separate "$3_strips.tif" "$3_separate.tif"
  rm "$3_strips.tif"
}
raw_tiles "$grey" Grayscale raw_tiles_grey
raw_tiles "$color" TrueColor raw_tiles_rgb
raw_tiles "$half" TrueColorAlpha raw_tiles_rgba

quarters "$mono" -type Bilevel bmp3:1_bit.bmp
quarters "$color" -type Palette bmp2:4_bit_core.bmp
quarters "$color" -type Palette -compress rle bmp3:8_bit_runs.bmp
quarters "$color" -type TrueColor -define bmp:subtype=RGB565 16_bit.bmp
quarters "$color" -type TrueColor bmp3:24_bit.bmp
quarters "$half" -type TrueColorAlpha 32_bit_masks.bmp

# One JPEG file of each way of coding, for the test that cuts them: ImageMagick's rose, 70 x 46.
rose() { convert rose: -depth 8 ppm:- | cjpeg "$@"; }
rose >baseline.jpg
rose -sample 1x1 -restart 1 >restarts.jpg
rose -progressive -restart 1 >progressive_restarts.jpg
rose -scans <(printf '0;\n1;\n2;\n') >scan_per_component.jpg
rose -arithmetic >arithmetic.jpg
