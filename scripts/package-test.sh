#!/usr/bin/env bash
# The release as a player and a packager meet it: the README's Release build exactly as
# written (and free of warnings), the Debian package made from it with cpack, checked by
# desktop-file-validate, appstreamcli and lintian, installed with apt-get, played on its
# installed data, removed and purged again, leaving nothing but the player's own files.
# Installing the package takes root, as in CI; others get the command to run.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $(id -u) -ne 0 ]]; then
  echo "package test skipped: installing the package needs root (sudo $0)"
  exit 0
fi
scripts/setup.sh
source scripts/debian_packages.sh
need_packages "The package test" lintian appstream desktop-file-utils dpkg-dev python3

fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The README's build, word for word but in a folder of its own (the developer's build/
# stays as it is); a warning fails it here, as -Werror would.
build=build-test-package
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNEWARD_TESTS=OFF | tee "$work/configure.log"
cmake --build $build 2>&1 | tee "$work/build.log"
if grep -q "warning:" "$work/build.log"; then
  grep -B2 -A4 "warning:" "$work/build.log" | head -40
  fail "the Release build has warnings"
fi
grep -q "No link-time optimisation" "$work/configure.log" && fail "no link-time optimisation"
# Link-time optimisation leaves much of the compiling to the link, where g++ finds less to
# warn about; the programs optimised file by file, with warnings as errors, show it all.
# A caller that has just made such a build names it in RUNEWARD_RELEASE_BUILD (scripts/
# test.sh's g++ suite), and it is not made twice.
if [[ -z ${RUNEWARD_RELEASE_BUILD:-} ]]; then
  cmake -S . -B build-test-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNEWARD_LTO=OFF \
    -DRUNEWARD_WERROR=ON -DRUNEWARD_TESTS=OFF >/dev/null
  cmake --build build-test-release
else
  for setting in CMAKE_BUILD_TYPE:STRING=Release RUNEWARD_WERROR:BOOL=ON RUNEWARD_LTO:BOOL=OFF; do
    grep -qx "$setting" "$RUNEWARD_RELEASE_BUILD/CMakeCache.txt" ||
      fail "$RUNEWARD_RELEASE_BUILD is not a Release build with warnings as errors and no link-time optimisation"
  done
  echo "package test: the release's warnings were checked in $RUNEWARD_RELEASE_BUILD"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $build/CMakeCache.txt)
deb=runeward_${version}_amd64.deb
rm -f "$build/$deb"
(cd $build && cpack -G DEB) >"$work/cpack.log" || { cat "$work/cpack.log"; fail "cpack"; }
[[ -f "$build/$deb" ]] || fail "cpack made no $build/$deb: $(ls $build/*.deb 2>/dev/null)"
echo "package: $build/$deb, $(stat -c %s "$build/$deb") bytes"

# What the package holds and needs.
dpkg-deb -c "$build/$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/games/runeward /usr/games/runeward-check /usr/games/runeward-image \
         /usr/share/games/runeward/data/global.dat /usr/share/games/runeward/data/tutorial/local.dat \
         /usr/share/applications/runeward.desktop /usr/share/icons/hicolor/64x64/apps/runeward.png \
         /usr/share/man/man6/runeward.6.gz /usr/share/doc/runeward/copyright \
         /usr/share/doc/runeward/changelog.gz; do
  grep -qx "$f" "$work/contents" || fail "$f is not in the package"
done
grep -q '^/usr/share/metainfo/.*\.metainfo\.xml$' "$work/contents" || fail "no metainfo"
depends=$(dpkg-deb -f "$build/$deb" Depends)
[[ "$depends" == *libsdl2-2.0-0* && "$depends" == *libpng16-16* ]] || fail "Depends: $depends"

dpkg-deb -x "$build/$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/runeward.desktop"
appstreamcli validate --no-net "$work/root"/usr/share/metainfo/*.metainfo.xml
metainfo=$(cat "$work/root"/usr/share/metainfo/*.metainfo.xml)
for part in "<screenshot" "<keywords>" "<project_license>" "<release version=\"$version\""; do
  [[ "$metainfo" == *"$part"* ]] || fail "the metainfo lacks $part"
done
lintian_status=0
lintian --fail-on error --display-level ">=warning" "$build/$deb" >"$work/lintian.log" 2>&1 \
  || lintian_status=$?
grep -v "root privileges" "$work/lintian.log" || true
[[ $lintian_status -eq 0 ]] || fail "lintian reports errors"

# Installed, played, removed. The player's files live in a home of their own. A game
# installed before this test is the machine's own: it is neither replaced nor removed.
if dpkg-query -W -f='${Status}' runeward 2>/dev/null | grep -q "install ok installed"; then
  echo "package test: a runeward package is installed already; it stays, and the package is"
  echo "not installed, played and removed here"
  exit 0
fi
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 "./$build/$deb"
home="$work/home"
mkdir -p "$home"
play() {
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" XDG_DATA_HOME="$home/share" \
    timeout 120 "$@"
}
[[ $(play /usr/games/runeward --version) == "runeward $version" ]] || fail "runeward --version"
play /usr/games/runeward-check /usr/share/games/runeward/data >"$work/check.log" \
  || { cat "$work/check.log"; fail "runeward-check on the installed data"; }
# Into the first campaign and a few steps on its first map.
printf 'idle\ntap Enter\nidle\ntap Enter\nframes 5\ntap Enter\nframes 20\ntap Right\nframes 10\n' \
  >"$work/script.txt"
play /usr/games/runeward --headless --seed 3 --script "$work/script.txt" --dump "$work/dump.json" \
  >"$work/play.log" 2>&1 || { cat "$work/play.log"; fail "the installed game"; }
python3 - "$work/dump.json" <<'PY'
import json, sys
dump = json.load(open(sys.argv[1]))
assert dump["exit"] == "script-end", dump["exit"]
assert dump["state"]["campaignDir"] == "tutorial", dump["state"]["campaignDir"]
PY
copy="$home/share/runeward/data"
[[ -f "$copy/global.dat" && -f "$copy/tutorial/local.dat" ]] || fail "no copy in $copy"
grep -q "copied" "$work/play.log" || fail "the first start did not say it copied: $(cat "$work/play.log")"
# Playing left nothing in the installed data.
find /usr/share/games/runeward -type f | sort >"$work/installed"
grep '^/usr/share/games/runeward/.*[^/]$' "$work/contents" | sort >"$work/packaged"
diff "$work/packaged" "$work/installed" || fail "playing changed the installed data"

apt-get remove -y -qq -o DPkg::Lock::Timeout=300 runeward
[[ ! -e /usr/games/runeward ]] || fail "the game is still there after apt-get remove"
# A package without configuration files is gone with its removal; purge what may be left.
if dpkg-query -W runeward >/dev/null 2>&1; then
  apt-get purge -y -qq -o DPkg::Lock::Timeout=300 runeward
fi
dpkg-query -W runeward >/dev/null 2>&1 && fail "dpkg still knows runeward after purging"
while read -r path; do
  [[ "$path" == */ ]] && continue
  [[ -e "$path" || -L "$path" ]] && fail "$path is left after purging"
done <"$work/contents"
for dir in /usr/share/games/runeward /usr/share/doc/runeward; do
  [[ ! -e "$dir" ]] || fail "$dir is left after purging"
done
[[ -f "$copy/global.dat" ]] || fail "purging took the player's copy"
echo "package test passed: $build/$deb"
