#!/bin/sh
# Plays open_help.scn against the package that the test "package" unpacked:
#
#   open_help.sh WINE_LOADER WINESERVER refhost.exe PLUGIN UNPACKED OUTPUT
#
# PLUGIN is the plug-in the host loads: "packaged" for the package's own
# Rigvane.dll, or a DLL's path. UNPACKED holds the package's one folder
# Rigvane-VERSION; the playable
# script is written beside OUTPUT, which receives what run_scenario.sh
# writes (log.txt, result.txt). Exits 0 when every step passed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
unpacked=$5
out=$6
package=$(ls -d "$unpacked"/Rigvane-* 2>/dev/null | head -1)
if [ -z "$package" ]; then
  echo "FAIL: no unpacked package in $unpacked (the test \"package\" makes it)" >&2
  exit 1
fi
# Wine sees the Linux file system as drive Z:. The script quotes the path,
# so its backslashes are doubled, and doubled again for sed.
win=$(printf 'Z:%s' "$package" | sed 's|/|\\|g')
quoted=$(printf '%s' "$win" | sed 's|\\|\\\\|g')
replacement=$(printf '%s' "$quoted" | sed 's|[\\&|]|\\&|g')
mkdir -p "$(dirname "$out")"
script="$(dirname "$out")/open_help.scn"
sed "s|@PACKAGE@|$replacement|g" "$here/open_help.scn" >"$script"
cp "$here/../scenarios/layout.inc" "$(dirname "$out")/layout.inc"
plugin=$4
[ "$plugin" = packaged ] && plugin="$package/Rigvane.dll"
exec sh "$here/../scenarios/run_scenario.sh" "$1" "$2" "$3" "$plugin" "$script" "$out"
