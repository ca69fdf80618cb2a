#!/bin/sh
# Screenshots of every dialog template of the plug-in file, rendered by Wine
# inside a virtual desktop (so that Wine draws frames and captions) on the
# X display of the test run, written as OUTPUT/<id>.png.
#
#   template_shots.sh WINE_LOADER template_shots.exe Rigvane.dll OUTPUT
set -eu
wine=$1
exe=$2
dll=$3
out=$4

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$dll" ] || fail "no plug-in file $dll"
rm -rf "$out"
mkdir -p "$out"
# Wine sees the Linux file system as drive Z:.
"$wine" explorer /desktop=rigvane_templates,1024x768 "$exe" "Z:$dll" "Z:$out" || true
[ -f "$out/result.txt" ] || fail "the renderer wrote no result"
read -r status count <"$out/result.txt"
[ "$status" = ok ] || fail "$count template(s) could not be rendered"

for bmp in "$out"/*.bmp; do
  convert "$bmp" "${bmp%.bmp}.png" || fail "cannot convert $bmp"
  rm -f "$bmp"
done
echo "ok: $count screenshots in $out"
