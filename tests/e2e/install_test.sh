#!/usr/bin/env bash
# `cmake --install` into a scratch root: the programs, the bundled data without the
# build's own files, the desktop entry, the icon and the manual page land where a
# desktop looks for them, and the installed programs work on the installed data.
set -euo pipefail
build=$1

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
DESTDIR="$root" cmake --install "$build" >"$root/install.log"
top="$root$prefix"

fail() { echo "FAIL: $*"; exit 1; }
for f in games/runeward games/runeward-check games/runeward-image \
         share/games/runeward/data/global.dat share/games/runeward/data/grandpal.pal \
         share/games/runeward/data/font.fnt share/games/runeward/data/tutorial/local.dat \
         share/applications/runeward.desktop share/icons/hicolor/64x64/apps/runeward.png \
         share/man/man6/runeward.6.gz share/man/man6/runeward-check.6.gz \
         share/man/man6/runeward-image.6.gz share/doc/runeward/README.md \
         share/doc/runeward/automation.md share/doc/runeward/copyright \
         share/doc/runeward/changelog.gz; do
  [[ -f "$top/$f" ]] || fail "$f is not installed"
done
for f in games/runeward games/runeward-check games/runeward-image; do
  [[ -x "$top/$f" ]] || fail "$f cannot be run"
done
data="$top/share/games/runeward/data"
if find "$data" -name CMakeFiles -o -name '*.cmake' -o -name tempscrn.bsp | grep -q .; then
  fail "build files in the installed data: $(find "$data" -name CMakeFiles -o -name '*.cmake' -o -name tempscrn.bsp)"
fi

# The desktop entry names the program and the icon that are installed.
grep -qx 'Exec=runeward' "$top/share/applications/runeward.desktop" || fail "Exec line"
grep -qx 'Icon=runeward' "$top/share/applications/runeward.desktop" || fail "Icon line"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$top/share/applications/runeward.desktop"
fi
info=$("$top/games/runeward-image" --info "$top/share/icons/hicolor/64x64/apps/runeward.png")
[[ "$info" == *"64x64 pixels, an indexed PNG" ]] || fail "icon: $info"

# The manual page is well-formed and covers the tools.
if command -v groff >/dev/null; then
  page=$(zcat "$top/share/man/man6/runeward.6.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [[ -z "$page" ]] || fail "manual page warnings: $page"
fi
for word in runeward-check runeward-image settings.ini --record F12; do
  zgrep -q -- "${word//-/\\\\-}\|$word" "$top/share/man/man6/runeward.6.gz" || fail "manual page lacks $word"
done

# The installed programs on the installed data.
"$top/games/runeward-check" "$data" >"$root/check.log" || { cat "$root/check.log"; fail "runeward-check"; }
copy="$root/play"
cp -r "$data" "$copy"
printf 'frames 5\n' >"$root/script.txt"
"$top/games/runeward" --data "$copy" --seed 3 --script "$root/script.txt" --dump "$root/dump.json"
grep -q '"exit": *"script-end"' "$root/dump.json" || fail "installed game: $(head -c 300 "$root/dump.json")"
echo "installed into $top"
