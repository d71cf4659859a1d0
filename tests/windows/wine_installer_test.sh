#!/usr/bin/env bash
# The Windows installer under Wine: /S installs into a folder with an umlaut (NSIS takes
# /D=FOLDER only unquoted, so without a blank) without a question, the same files as the ZIP, a Start-menu entry and an entry among the
# installed programs; the uninstaller, /S as well, then leaves none of it behind.
#   wine_installer_test.sh WINE-RUN SETUP.EXE ZIP
set -euo pipefail
wine_run=$1
setup=$2
zip=$3
[[ -f $setup ]] || { echo "skipped: no installer at $setup (cmake --build . --target runeward_installer)"; exit 77; }
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The arguments reach Wine in UTF-8.
export LC_ALL=C.UTF-8
folder="$work/Spiele-Ü/Runeward"
winfolder="Z:$(printf '%s' "$folder" | tr / '\\')"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Runeward'
# The Wine prefix as WINE-RUN (scripts/wine-run.sh) takes it.
prefix=${WINEPREFIX:-$(cd "$(dirname "$wine_run")/.." && pwd)/build-win/wineprefix}
menu="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Runeward.lnk"
fail() { echo "FAIL: $*"; exit 1; }
registered() { "$wine_run" reg query "$key" /v UninstallString </dev/null 2>/dev/null | tr -d '\r' | grep -a UninstallString || true; }

timeout 120 "$wine_run" "$setup" /S "/D=$winfolder" </dev/null >"$work/setup.log" 2>&1 ||
  { cat "$work/setup.log"; fail "the installer failed"; }
[[ -f $folder/runeward.exe && -f $folder/uninstall.exe ]] || fail "nothing installed in $folder"

# The same files as the ZIP, byte for byte, and the uninstaller besides.
python3 - "$zip" "$folder" <<'PY'
import pathlib, sys, zipfile
archive, folder = zipfile.ZipFile(sys.argv[1]), pathlib.Path(sys.argv[2])
names = [n for n in archive.namelist() if not n.endswith("/")]
top = names[0].split("/")[0]
zipped = {n[len(top) + 1:]: archive.read(n) for n in names}
installed = {p.relative_to(folder).as_posix() for p in folder.rglob("*") if p.is_file()}
missing, extra = set(zipped) - installed, installed - set(zipped) - {"uninstall.exe"}
assert not missing and not extra, f"missing {sorted(missing)}, extra {sorted(extra)}"
changed = [n for n, data in zipped.items() if (folder / n).read_bytes() != data]
assert not changed, f"changed: {changed}"
print(f"installed the {len(zipped)} files of the ZIP")
PY
[[ -f $menu ]] || fail "no Start-menu entry at $menu"
entry=$(registered)
[[ $entry == *uninstall.exe* ]] || fail "no entry among the installed programs: '$entry'"
echo "registered: $entry"

# The uninstaller copies itself away to delete itself, so its end is the folder's going.
timeout 60 "$wine_run" "$folder/uninstall.exe" /S </dev/null >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log"; fail "the uninstaller failed"; }
for _ in $(seq 300); do
  [[ -e $folder ]] || break
  sleep 0.1
done
[[ ! -e $folder ]] || { find "$folder"; fail "the install folder is left"; }
[[ ! -e $menu ]] || fail "the Start-menu entry is left"
[[ -z $(registered) ]] || fail "the entry among the installed programs is left"
echo "uninstalled: nothing left"
