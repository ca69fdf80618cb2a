#!/bin/sh
# The runner itself: a failing step ends the run with a non-zero status,
# names the script, the line number and the line, and runs nothing after it.
#
#   runner_test.sh WINE_LOADER WINESERVER refhost.exe PLUGIN.dll OUTPUT
set -u
wine=$1
server=$2
exe=$3
dll=$4
out=$5
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
# Outside a virtual desktop the status comes back.
"$wine" "$exe" --scenario "Z:$here/fails_at_line.scn" --plugin "Z:$dll" --out "Z:$out" >"$out/stdout.txt" 2>&1
status=$?
"$server" -w
cat "$out/stdout.txt"
[ "$status" -ne 0 ] || fail "the run passed"
[ -f "$out/result.txt" ] || fail "no result.txt"
head -n 1 "$out/result.txt" | grep -q "^fail Z:$here/fails_at_line.scn:5: expect plugin bones=4$" ||
  fail "result.txt does not name the line: $(head -n 1 "$out/result.txt")"
grep -q "^FAIL Z:$here/fails_at_line.scn:5: expect plugin bones=4$" "$out/stdout.txt" || fail "the output does not name the line"
grep -q 'no line of the plug-in.s state has "bones=4"' "$out/stdout.txt" || fail "the output does not say why"
echo "ok: the failing line was reported"
