#!/usr/bin/env bash
# The browser build's tests: builds the site (scripts/web.sh --build-only), makes the
# desktop headless runs the page must agree with, and runs page_test.js in Debian's
# Chromium through puppeteer-core (npm ci; it downloads no browser).
#
# RUNEWARD_NATIVE_BUILD names a native build (with its runeward and data) to use instead
# of making one in build-web/native.
set -euo pipefail
cd "$(dirname "$0")/../.."

packages=(chromium)
# A node and npm of another origin do as well as Debian's.
command -v npm >/dev/null || packages+=(npm)
source scripts/debian_packages.sh
need_packages "The browser tests" "${packages[@]}"

native=${RUNEWARD_NATIVE_BUILD:-build-web/native}
if [[ -z "${RUNEWARD_NATIVE_BUILD:-}" ]]; then
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNEWARD_TESTS=OFF >/dev/null
  cmake --build "$native" -j "$(nproc)" --target runeward runeward_data runeward-sound
fi
RUNEWARD_WEB_DATA=$native/data RUNEWARD_WERROR=ON scripts/web.sh --build-only

# What the desktop headless runs end in: the selector and the tutorial played through;
# and the title tune, once through, as the desktop's synthesizer renders it.
work=build-web/test
rm -rf "$work"
mkdir -p "$work/references"
runeward=$native/src/runeward
scripts=tests/e2e/scripts
run_on_fresh_data() {
  rm -rf "$work/data"
  cp -r "$native/data" "$work/data"
  "$runeward" --data "$work/data" --seed 11 "$@"
}
printf 'idle\ntap Enter\nframes 1\nidle\ntap Enter\nframes 3\n' >"$work/selector.txt"
run_on_fresh_data --script "$work/selector.txt" --dump "$work/references/selector.json"
run_on_fresh_data --script "$scripts/tutorial.txt" --dump "$work/references/tutorial.json" \
  --screen-out "$work/references/tutorial.png"
"$native/tools/runeward-sound" --loops 1 "$native/data/music/title.txt" "$work/references/title.wav" >/dev/null
# Campaigns to import: the tutorial under a name of its own, deflated, as archivers make,
# with a tune of its own that cannot be played; and once more under another name.
python3 - "$native/data" "$work/references/campaign.zip" <<'PY'
import pathlib, sys, zipfile
data, out = pathlib.Path(sys.argv[1]), sys.argv[2]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("mycamp/", "")
    for f in sorted((data / "tutorial").iterdir()):
        z.write(f, "mycamp/" + f.name)
    z.writestr("mycamp/mycamp.txt", "tempo fast\r\n")
    z.writestr("global.dat", "mycamp, My Own Campaign\r\n")
with zipfile.ZipFile(out.replace("campaign.zip", "campaign2.zip"), "w") as z:
    for f in sorted((data / "tutorial").iterdir()):
        z.write(f, "yourcamp/" + f.name)
    z.writestr("global.dat", "yourcamp, Your Campaign\r\n")
with zipfile.ZipFile(out.replace("campaign.zip", "no-campaign.zip"), "w") as z:
    z.writestr("readme.txt", "no campaign here\r\n")
PY

(cd tests/web && npm ci --no-audit --no-fund --silent)
for suite in page_test page_files_test page_controls_test; do
  node "tests/web/$suite.js" build-web/site "$work/references" "$scripts" "$work/screenshots"
done
