#!/bin/sh
# The rigvane tool as a user runs it: output, exit statuses, messages.
set -u
tool=$1
data=$2   # the shared test data folder (may be absent)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Two outputs with the same text between their numbers, and numbers that
# agree within a thousandth (and a hundred-thousandth of their size).
close_enough() {
  printf '%s\n%s\n' "$1" "$2" | awk '
    function abs(v) { return v < 0 ? -v : v }
    # The text with each number replaced by "#", the numbers into nums.
    function parse(s, nums,   n, skeleton) {
      n = 0; skeleton = ""
      while (match(s, /-?[0-9][0-9.e+-]*/)) {
        skeleton = skeleton substr(s, 1, RSTART - 1) "#"
        nums[++n] = substr(s, RSTART, RLENGTH) + 0
        s = substr(s, RSTART + RLENGTH)
      }
      count = n
      return skeleton s
    }
    NR == 1 { sa = parse($0, a); na = count }
    NR == 2 { sb = parse($0, b)
      if (sa != sb || na != count) exit 1
      for (i = 1; i <= na; i++) if (abs(a[i] - b[i]) > 1e-3 + 1e-5 * abs(a[i])) exit 1 }'
}

# Joint names are bytes in the host's code page: 腰 is 0x8D 0x98 in 932.
printf 'HIERARCHY\nROOT \215\230\n' >"$dir/two.bvh"
cat >>"$dir/two.bvh" <<'BVH'
{
  OFFSET 0 90 0
  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation
  JOINT knee
  {
    OFFSET 0 10 0
    CHANNELS 3 Zrotation Xrotation Yrotation
    End Site
    {
      OFFSET 0 15 0
    }
  }
}
MOTION
Frames: 2
Frame Time: 0.5
0 0 0 0 0 0 0 0 0
1 0 0 0 0 0 0 0 90
BVH

out=$("$tool" bvh "$dir/two.bvh") || fail "a good file was refused"
echo "$out" | grep -q '"frames": 2' || fail "frames: $out"
echo "$out" | grep -q '"name": "腰", "parent": -1, "pivot": \[0, 450, 0\], "target": \[0, 500, 0\]' || fail "root: $out"
echo "$out" | grep -q '"name": "knee", "parent": 0, "pivot": \[0, 500, 0\]' || fail "child: $out"
echo "$out" | grep -q '"motion": {"start_frame": 0, "end_frame": 2, "rate": 2}' || fail "motion: $out"
echo "$out" | grep -q '"pose"' && fail "no pose without --frame"

out=$("$tool" bvh "$dir/two.bvh" --frame 1) || fail "--frame 1"
echo "$out" | grep -q '"pose": {"frame": 1, "bones": \[{"pivot": \[5, 450, 0\], "target": \[5, 500, 0\]}' || fail "pose: $out"

"$tool" bvh "$dir/two.bvh" --frame 2 >/dev/null 2>&1; [ $? -eq 2 ] || fail "frame out of range is not status 2"
"$tool" bvh "$dir/two.bvh" --frame x >/dev/null 2>&1; [ $? -eq 2 ] || fail "a bad frame is not status 2"
"$tool" >/dev/null 2>&1; [ $? -eq 2 ] || fail "no arguments is not status 2"
"$tool" --help | grep -q 'rigvane bvh FILE' || fail "--help"

printf 'HIERARCHY\nROOT a\n{\n}\n' >"$dir/still.bvh"
out=$("$tool" bvh "$dir/still.bvh") || fail "a file without motion"
echo "$out" | grep -q '"motion": null' || fail "motion null: $out"
"$tool" bvh "$dir/still.bvh" --frame 0 >/dev/null 2>&1; [ $? -eq 2 ] || fail "--frame without a motion is not status 2"

# Values beyond float are refused, though a double holds them.
printf 'HIERARCHY\nROOT a\n{\nOFFSET 1e300 0 0\n}\n' >"$dir/huge.bvh"
"$tool" bvh "$dir/huge.bvh" >/dev/null 2>&1; [ $? -eq 1 ] || fail "an offset beyond float is not refused"
# Offsets within float whose scaled sum is not: the output is still JSON,
# with null where no finite number can stand.
printf 'HIERARCHY\nROOT a\n{\nOFFSET 3e38 0 0\nJOINT b\n{\nOFFSET 3e38 0 0\n}\n}\n' >"$dir/far.bvh"
out=$("$tool" bvh "$dir/far.bvh") || fail "far offsets"
echo "$out" | grep -Eqi '(inf|nan)' && fail "a non-finite number was printed: $out"
echo "$out" | grep -q '"pivot": \[null, 0, 0\]' || fail "far pivot: $out"

printf 'hello\n' >"$dir/bad.bvh"
out=$("$tool" bvh "$dir/bad.bvh" 2>"$dir/err"); status=$?
[ $status -eq 1 ] || fail "a refused file gives status $status"
[ -z "$out" ] || fail "a refused file printed: $out"
grep -q 'はBVHファイルではありません' "$dir/err" || fail "messages: $(cat "$dir/err")"
"$tool" bvh "$dir/none.bvh" >/dev/null 2>&1; [ $? -eq 1 ] || fail "a missing file is not status 1"

# bvh-export: the imported motion written as BVH; importing that gives the
# same bones and, frame by frame, the same pose.
"$tool" bvh-export "$dir/two.bvh" "$dir/out.bvh" || fail "bvh-export of a good file"
grep -q '^Frame Time: 0.5$' "$dir/out.bvh" || fail "frame time: $(cat "$dir/out.bvh")"
for r in 0 1; do
  a=$("$tool" bvh "$dir/two.bvh" --frame $r) && b=$("$tool" bvh "$dir/out.bvh" --frame $r) || fail "bvh of the export"
  close_enough "$a" "$b" || fail "frame $r differs after bvh-export: $a against $b"
done
"$tool" bvh-export "$dir/two.bvh" >/dev/null 2>&1; [ $? -eq 2 ] || fail "bvh-export without OUT is not status 2"
"$tool" bvh-export "$dir/two.bvh" "$dir/out.bvh" extra >/dev/null 2>&1; [ $? -eq 2 ] || fail "an extra argument is not status 2"
"$tool" bvh-export "$dir/bad.bvh" "$dir/x.bvh" 2>"$dir/err"; [ $? -eq 1 ] || fail "a refused IN is not status 1"
grep -q 'はBVHファイルではありません' "$dir/err" || fail "bvh-export messages: $(cat "$dir/err")"
"$tool" bvh-export "$dir/still.bvh" "$dir/x.bvh" 2>/dev/null; [ $? -eq 1 ] || fail "IN without a motion is not status 1"
[ -e "$dir/x.bvh" ] && fail "a refused export left a file"
# OUT that cannot be written: status 1, and OUT as it was, nothing beside it.
"$tool" bvh-export "$dir/two.bvh" "$dir/none/x.bvh" 2>/dev/null; [ $? -eq 1 ] || fail "a missing folder is not status 1"
echo old >"$dir/locked.bvh"
chmod 444 "$dir/locked.bvh"
"$tool" bvh-export "$dir/two.bvh" "$dir/locked.bvh" 2>"$dir/err"; [ $? -eq 1 ] || fail "a read-only OUT is not status 1"
[ "$(cat "$dir/locked.bvh")" = old ] || fail "a read-only OUT was changed"
grep -q 'locked.bvh に書き込めませんでした' "$dir/err" || fail "read-only messages: $(cat "$dir/err")"
# A full disk, as a limit on the size of files (in blocks of 512 bytes).
{ sed -n '1,/^Frames/p' "$dir/two.bvh" | sed 's/^Frames: 2/Frames: 400/'; echo 'Frame Time: 0.5'
  i=0; while [ $i -lt 400 ]; do echo "$i 0 0 0 0 $i 0 0 $i"; i=$((i + 1)); done; } >"$dir/long.bvh"
echo old >"$dir/full.bvh"
(ulimit -f 8; "$tool" bvh-export "$dir/long.bvh" "$dir/full.bvh" 2>/dev/null); [ $? -eq 1 ] || fail "a full disk is not status 1"
[ "$(cat "$dir/full.bvh")" = old ] || fail "a full disk changed OUT"
[ -n "$(find "$dir" -name '*.tmp')" ] && fail "a failed export left $(find "$dir" -name '*.tmp')"
"$tool" bvh-export "$dir/long.bvh" "$dir/full.bvh" || fail "the long file without a limit"
[ "$(grep -c '' "$dir/full.bvh")" -gt 400 ] || fail "the long file was not written whole"

# gltf and pose on a reference-host document: what each status means.
doc=$(dirname "$0")/../scenarios/documents/rig.xml
out=$("$tool" gltf "$doc" "$dir/rig.glb") || fail "gltf of a good document"
echo "$out" | grep -q '"meshes": 2, "joints": 3, "animations": 2' || fail "gltf summary: $out"
[ "$(head -c 4 "$dir/rig.glb")" = glTF ] || fail "not a .glb"
"$tool" gltf "$doc" "$dir/rig.gltf" --scale 0.5 >/dev/null || fail "gltf as JSON"
grep -q '"uri":"rig.bin"' "$dir/rig.gltf" || fail "the .gltf names its buffer"
[ -s "$dir/rig.bin" ] || fail "no buffer beside the .gltf"
for bad in "gltf" "gltf $doc" "gltf $doc $dir/x.glb --scale 0" "gltf $doc $dir/x.glb --scale -1" \
           "gltf $doc $dir/x.glb --scale x" "pose $doc --frame 1" "pose $doc --motion walk" \
           "pose $doc --motion walk --frame x"; do
  # shellcheck disable=SC2086
  "$tool" $bad >/dev/null 2>&1; [ $? -eq 2 ] || fail "'$bad' is not status 2"
done
"$tool" gltf "$dir/none.xml" "$dir/x.glb" 2>/dev/null; [ $? -eq 1 ] || fail "a missing document is not status 1"
echo old >"$dir/locked.glb"
chmod 444 "$dir/locked.glb"
"$tool" gltf "$doc" "$dir/locked.glb" 2>/dev/null; [ $? -eq 1 ] || fail "a read-only OUT is not status 1"
[ "$(cat "$dir/locked.glb")" = old ] || fail "a read-only OUT was changed"
"$tool" pose "$doc" --motion nothing --frame 1 2>/dev/null; [ $? -eq 2 ] || fail "an unknown motion is not status 2"
"$tool" pose "$doc" --motion walk --frame 31 2>/dev/null; [ $? -eq 2 ] || fail "a frame past the end is not status 2"
out=$("$tool" pose "$doc" --motion walk --frame 15 --scale 1) || fail "pose"
echo "$out" | grep -q '^{"motion": "walk", "frame": 15, "rate": 30, "time": 0.5, "objects": \[{"name": "body", "visible": true, "positions": \[\[' ||
  fail "pose: $(echo "$out" | cut -c1-200)"

if [ -f "$data/bvh/dataset-2_walk_active_005.bvh" ]; then
  out=$("$tool" bvh "$data/bvh/dataset-2_walk_active_005.bvh" --frame 100) || fail "the walk capture"
  echo "$out" | grep -q '"frames": 205' || fail "walk frames"
  [ "$(echo "$out" | grep -o '"name"' | wc -l)" -eq 22 ] || fail "walk bones"
  "$tool" bvh-export "$data/bvh/dataset-2_walk_active_005.bvh" "$dir/walk.bvh" || fail "bvh-export of the walk"
  again=$("$tool" bvh "$dir/walk.bvh" --frame 100) || fail "the exported walk"
  close_enough "$out" "$again" || fail "the exported walk differs at frame 100"
else
  echo "the shared test data is not here: the capture checks are skipped"
fi
echo ok
