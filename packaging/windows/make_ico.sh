#!/bin/sh
# make_ico.sh OUT.ico WORK-DIR SMALL.png... BIG.png: an icon file of 32-bit pictures, the
# small ones (16, 32 and 48 pixels) as bitmaps with an alpha channel, the last one (256
# pixels) as a PNG, as Explorer wants them. icotool stores a PNG as it is given, so the
# big picture first goes through an icon of its own to come out as 32-bit RGBA.
set -eu
out=$1 work=$2
shift 2
mkdir -p "$work"
big=
small=
for picture in "$@"; do
  [ -n "$big" ] && small="$small $big"
  big=$picture
done
icotool -c -b 32 -o "$work/big.ico" "$big"
rm -f "$work/big-rgba.png"
icotool -x -o "$work/big-rgba.png" "$work/big.ico"
# shellcheck disable=SC2086 # the small pictures' names have no blanks
icotool -c -b 32 -o "$out" $small -r "$work/big-rgba.png"
