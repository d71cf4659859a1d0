#!/bin/sh
# nsis_uninstall_list.sh STAGE OUT.nsh: the uninstaller's steps for the files of the
# ZIP's folder STAGE: each file deleted by name, then each folder, the deepest first, if
# it is empty. What the player made in the install folder stays.
set -eu
stage=$1 out=$2
cd "$stage"
{
  find . -type f | sort | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|  RMDir "$INSTDIR\\&"|'
} >"$out"
