#!/usr/bin/env bash
# Builds the Windows version of Runeward on this Debian machine: installs the mingw-w64
# cross compiler and Wine, builds the libraries the game needs for Windows from Debian's
# own source packages (kept in build-win/deps), cross-compiles the game and its tools into
# build-win, packs build-win/runeward-VERSION-win64.zip, builds the installer
# build-win/runeward-VERSION-setup.exe with NSIS and runs the tests under Wine.
#
#   scripts/windows.sh               everything: the ZIP, then the tests under Wine
#   scripts/windows.sh --build-only  stops once the ZIP and the installer are built
#
# As root it installs what is missing with apt-get; otherwise it prints the command to run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build_only=false
case "${1:-}" in
  "") ;;
  --build-only) build_only=true ;;
  *) echo "usage: scripts/windows.sh [--build-only]" >&2; exit 2 ;;
esac

jobs=${JOBS:-$(nproc)}
out=$root/build-win
deps=$out/deps
prefix=$deps/x86_64-w64-mingw32
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
say() { echo "windows.sh: $*"; }

# --- The tools: the cross compiler, Wine, and what unpacks Debian's source packages.
packages=(g++-mingw-w64-x86-64 wine64 dpkg-dev zip cmake ninja-build pkg-config
          libcli11-dev nlohmann-json3-dev libinih-dev googletest xvfb xdotool nsis icoutils)
source "$root/scripts/debian_packages.sh"
need_packages "The Windows build" "${packages[@]}"

# --- The libraries, from Debian's source packages, built once into build-win/deps.
# zlib, libpng, SDL2, inih and libzip are linked into the programs statically (their licences
# allow it), and so are the compiler's own runtime libraries: the ZIP needs no DLL.
source_packages=(zlib libpng1.6 libsdl2 libinih libzip)
toolchain=$root/cmake/mingw-w64-x86_64.cmake

# Source packages come from the machine's own Debian mirrors: a deb-src entry for each of
# its Debian sources, in a list of its own beside them.
ensure_source_list() {
  local list=/etc/apt/sources.list.d/runeward-deb-src.sources
  [[ -f $list ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "The Windows build needs Debian's source packages: add deb-src entries for your" >&2
    echo "mirrors (as $list), run apt-get update and try again." >&2
    exit 1
  fi
  local tmp
  tmp=$(mktemp)
  {
    # deb822 files: each stanza of type deb that points at a Debian archive, as deb-src.
    for f in /etc/apt/sources.list.d/*.sources; do
      [[ -f $f && $f != "$list" ]] || continue
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*debian/ && !/(^|\n)Enabled: *no/ {
             gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
    done
    # One-line lists: each "deb" line of a Debian archive, as a stanza.
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [[ -f $f ]] || continue
      awk '$1 == "deb" && $0 ~ /debian/ {
             i = 2; opts = ""
             if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
             printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
             for (j = i + 2; j <= NF; j++) printf " %s", $j
             printf "\n\n" }' "$f"
    done
  } >"$tmp"
  if ! grep -q '^Types: deb-src' "$tmp"; then
    rm -f "$tmp"
    echo "windows.sh: no Debian archive found in the apt sources" >&2
    exit 1
  fi
  install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  say "added $list"
  apt-get -o DPkg::Lock::Timeout=600 update -qq
}

# The version of a source package that apt would fetch.
source_version() {
  { apt-cache showsrc "$1" 2>/dev/null || true; } | awk '/^Version:/ { print $2; exit }'
}

fetch_source() {  # package -> the unpacked directory
  local pkg=$1 version upstream dir
  version=$(source_version "$pkg")
  if [[ -z $version ]]; then
    ensure_source_list
    version=$(source_version "$pkg")
  fi
  [[ -n $version ]] || { echo "windows.sh: no source package $pkg" >&2; exit 1; }
  upstream=${version#*:}
  upstream=${upstream%-*}
  mkdir -p "$deps/src"
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "*-$upstream" -print -quit)
  if [[ -z $dir || ! -f $dir/.fetched-$version ]]; then
    (cd "$deps/src" && apt-get source -qq "$pkg=$version" >/dev/null 2>&1) ||
      (cd "$deps/src" && apt-get source "$pkg=$version")
    dir=$(find "$deps/src" -maxdepth 1 -type d -name "*-$upstream" -print -quit)
    touch "$dir/.fetched-$version"
  fi
  echo "$dir"
}

cmake_dep() {  # source dir, build name, cmake options...
  local src=$1 name=$2; shift 2
  cmake -S "$src" -B "$deps/build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DRUNEWARD_WIN_DEPS="$prefix" \
    "$@" >/dev/null
  cmake --build "$deps/build/$name" -j "$jobs" >/dev/null
  cmake --install "$deps/build/$name" >/dev/null
}

build_dep() {
  local pkg=$1 src
  case $pkg in
    zlib)
      # Only the static library (Debian's source lacks the resources of the DLL).
      src=$(fetch_source zlib)
      cmake -S "$src" -B "$deps/build/zlib" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DRUNEWARD_WIN_DEPS="$prefix" >/dev/null 2>&1
      cmake --build "$deps/build/zlib" -j "$jobs" --target zlibstatic >/dev/null
      mkdir -p "$prefix/lib" "$prefix/include"
      cp "$deps/build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
      cp "$src/zlib.h" "$deps/build/zlib/zconf.h" "$prefix/include/" ;;
    libpng1.6)
      src=$(fetch_source libpng1.6)
      cmake_dep "$src" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" ;;
    libsdl2)
      src=$(fetch_source libsdl2)
      cmake_dep "$src" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_INSTALL_DOCS=ON ;;
    libzip)
      # Only what reading and writing plain ZIP archives needs: no other compressions,
      # no encryption, no tools.
      src=$(fetch_source libzip)
      cmake_dep "$src" libzip -DBUILD_SHARED_LIBS=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
        -DENABLE_ZSTD=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
        -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
        -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" ;;
    libinih)
      # inih is one C file, built with its default options as Debian builds it. A mirror
      # that lacks its source (this machine's does) gets the build's own reader of the
      # same interface, with Debian's header.
      local ini_c=$root/packaging/windows/inih/ini.c ini_h=/usr/include/ini.h
      if src=$(fetch_source libinih 2>/dev/null) && [[ -f $src/ini.c ]]; then
        ini_c=$src/ini.c ini_h=$src/ini.h
      else
        say "the source package libinih cannot be fetched: using packaging/windows/inih"
      fi
      mkdir -p "$deps/build/inih" "$prefix/lib/pkgconfig" "$prefix/include"
      cp "$ini_h" "$prefix/include/"
      x86_64-w64-mingw32-gcc-posix -O2 -I"$prefix/include" -c "$ini_c" -o "$deps/build/inih/ini.o"
      x86_64-w64-mingw32-ar rcs "$prefix/lib/libinih.a" "$deps/build/inih/ini.o"
      printf 'prefix=%s\nName: inih\nDescription: INI file parser\nVersion: %s\nLibs: -L${prefix}/lib -linih\nCflags: -I${prefix}/include\n' \
        "$prefix" "$(source_version libinih)" >"$prefix/lib/pkgconfig/inih.pc" ;;
  esac
}

deps_started=$SECONDS
mkdir -p "$prefix"
[[ -n $(source_version zlib) ]] || ensure_source_list
toolchain_hash=$(sha256sum "$toolchain" | cut -c1-16)
for pkg in "${source_packages[@]}"; do
  stamp=$deps/$pkg.built
  want="$(source_version "$pkg") $toolchain_hash"
  if [[ -f $stamp && $(cat "$stamp") == "$want" ]]; then continue; fi
  say "building $pkg for Windows"
  build_dep "$pkg"
  echo "$(source_version "$pkg") $toolchain_hash" >"$stamp"
done
# The header-only libraries and GoogleTest come from the machine's own packages.
if [[ ! -f $deps/headers.built ]]; then
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/CLI /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  touch "$deps/headers.built"
fi
if [[ ! -f $deps/googletest.built ]]; then
  say "building GoogleTest for Windows"
  cmake_dep /usr/src/googletest googletest -Dgtest_disable_pthreads=OFF
  touch "$deps/googletest.built"
fi
say "libraries ready ($((SECONDS - deps_started)) s)"

# --- THIRD-PARTY.txt: the notice of every library linked into the programs, from the
# sources they were built of; inih only when its own source was (not the stand-in).
notices=$prefix/share/runeward/THIRD-PARTY.txt
mkdir -p "$(dirname "$notices")"
notice() {  # title, file
  [[ -f $2 ]] || { echo "windows.sh: the notice $2 is missing" >&2; exit 1; }
  printf '%s\n%s\n\n' "$1" "$(printf '%*s' ${#1} '' | tr ' ' '=')"
  cat "$2"
  printf '\n\n'
}
first() { compgen -G "$1" | head -n 1 || true; }
{
  echo "The Windows programs of Runeward (runeward.exe, runeward-check.exe and"
  echo "runeward-image.exe) have these libraries linked into them. Their notices follow."
  echo
  notice "SDL2 $(source_version libsdl2)" "$(first "$deps/src/libsdl2-*/LICENSE.txt")"
  notice "libpng $(source_version libpng1.6)" "$(first "$deps/src/libpng1.6-*/LICENSE")"
  notice "zlib $(source_version zlib)" "$(first "$deps/src/zlib-*/LICENSE")"
  inih_src=$(first "$deps/src/libinih-*/ini.c")
  if [[ -n $inih_src ]]; then
    notice "inih $(source_version libinih)" "$(dirname "$inih_src")/LICENSE.txt"
  fi
  notice "The MinGW-w64 runtime and winpthreads (Debian's copyright file of mingw-w64)" \
    /usr/share/doc/mingw-w64-x86-64-dev/copyright
  echo "The GCC runtime libraries (libgcc, libstdc++)"
  echo "============================================="
  echo
  echo "They are under the GNU General Public License, version 3, with the GCC Runtime"
  echo "Library Exception, which lets programs compiled with GCC link them in under terms"
  echo "of their own choosing."
} >"$notices"

# --- Wine: a prefix of the build's own, made once, and one Wine server kept running for
# every program the build and the tests start (each start would wait for one otherwise).
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  say "making the Wine prefix"
  scripts/wine-run.sh wineboot --init </dev/null >/dev/null 2>&1 || true
  "$wineserver" -w
fi
"$wineserver" -p </dev/null >/dev/null 2>&1 || true  # one may be running already
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# Wine's own services start with the first program and stay as long as the server: they
# must not hold on to the output of a test (CTest would wait for them).
scripts/wine-run.sh cmd /c exit </dev/null >/dev/null 2>&1 || true

# --- The game, its tools and its tests. Without link-time optimisation: mingw-w64's g++ 12
# then warns wrongly inside the standard library (-Wstringop-overflow and friends).
cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DRUNEWARD_WIN_DEPS="$prefix" -DRUNEWARD_WERROR=ON -DRUNEWARD_LTO=OFF -DRUNEWARD_WINE_WINDOW_TEST=ON >/dev/null
cmake --build "$out" -j "$jobs"
cmake --build "$out" --target runeward_zip
zip_file=$(ls "$out"/runeward-*-win64.zip)
say "packed $zip_file ($(stat -c %s "$zip_file") bytes)"
cmake --build "$out" --target runeward_installer
setup_file=$(ls "$out"/runeward-*-setup.exe)
say "built $setup_file ($(stat -c %s "$setup_file") bytes)"
$build_only && exit 0

# --- The tests under Wine: one CTest for each test program.
(cd "$out" && ctest --output-on-failure -j "$jobs" --timeout 600)

# --- The tutorial played through by the Windows game under Wine and by the Linux game
# ends in the same state dump, the same screen and the same saved high scores; the data
# that the tools made under Wine is the Linux build's, byte for byte.
linux=${RUNEWARD_LINUX_BUILD:-$out/linux}
if [[ ! -x $linux/src/runeward ]]; then
  say "building the Linux game to compare with"
  "$root/scripts/setup.sh"
  cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNEWARD_TESTS=OFF >/dev/null
  cmake --build "$linux" -j "$jobs" --target runeward runeward_data >/dev/null
fi
compare=$out/compare
rm -rf "$compare" && mkdir -p "$compare"
diff -r --exclude=tempscrn.bsp "$linux/data" "$out/data" ||
  { echo "windows.sh: the data built under Wine differs from the Linux build's" >&2; exit 1; }
script=tests/e2e/scripts/tutorial.txt
for side in linux windows; do
  cp -r "$linux/data" "$compare/$side"
done
"$linux/src/runeward" --data "$compare/linux" --seed 11 --script "$script" --max-frames 30000 \
  --dump "$compare/linux.json" --screen-out "$compare/linux.screen" --stats 2>"$compare/linux.txt"
scripts/wine-run.sh "$out/runeward.exe" --data "$compare/windows" --seed 11 --script "$script" \
  --max-frames 30000 --dump "$compare/windows.json" --screen-out "$compare/windows.screen" \
  --stats 2>"$compare/windows.txt"
cmp "$compare/linux.json" "$compare/windows.json"
cmp "$compare/linux.screen" "$compare/windows.screen"
cmp "$compare/linux/tutorial/high.txt" "$compare/windows/tutorial/high.txt"
grep -q '"exit": "program-end"' "$compare/windows.json"
say "the tutorial ends alike: Linux $(grep -o '[0-9.]* frames per real second' "$compare/linux.txt"), Wine $(grep -o '[0-9.]* frames per real second' "$compare/windows.txt")"
