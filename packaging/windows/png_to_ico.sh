#!/bin/sh
# png_to_ico.sh IN.png OUT.ico: an icon file holding the one PNG picture (Windows reads
# PNG icons since Vista). The picture must be at most 256 pixels wide and high.
set -eu
in=$1 out=$2
size=$(wc -c <"$in")
# Width and height from the PNG header (bytes 16..23, big-endian); 256 is written as 0.
dim() { od -An -tu1 -j "$1" -N 4 "$in" | awk '{ v = $1*16777216 + $2*65536 + $3*256 + $4; print (v >= 256 ? 0 : v) }'; }
w=$(dim 16) h=$(dim 20)
le16() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
{
  le16 0; le16 1; le16 1                                           # reserved, icon, one picture
  printf "\\$(printf %03o "$w")\\$(printf %03o "$h")\\000\\000"     # size, no palette
  le16 1; le16 32; le32 "$size"; le32 22                           # planes, bits, bytes, offset
  cat "$in"
} >"$out"
