#!/bin/sh
# Plays one scenario script through the reference host under Wine, inside a
# Wine virtual desktop so that frames and captions are drawn as a user sees
# them, on the X display of the test run:
#
#   run_scenario.sh WINE_LOADER WINESERVER refhost.exe PLUGIN.dll SCRIPT OUTPUT
#
# OUTPUT receives the screenshots, saved documents, log.txt and result.txt.
# The desktop launcher does not pass the exit status on: result.txt says
# whether every step passed.
set -u
wine=$1
server=$2
exe=$3
dll=$4
script=$5
out=$6

name=$(basename "$script" .scn)
rm -rf "$out"
mkdir -p "$out"
# Wine sees the Linux file system as drive Z:.
"$wine" explorer "/desktop=rigvane_$name,1280x1024" "$exe" --scenario "Z:$script" --plugin "Z:$dll" --out "Z:$out"
# The desktop and its processes are gone before the next scenario's start.
"$server" -w
if [ ! -f "$out/result.txt" ]; then
  echo "FAIL: the scenario runner wrote no result (it crashed or never started)" >&2
  exit 1
fi
read -r status rest <"$out/result.txt"
if [ "$status" != ok ]; then
  exit 1
fi
exit 0
