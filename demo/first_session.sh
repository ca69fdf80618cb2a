#!/bin/sh
# Plays the first session (demo/first_session.scn) with programs already
# built, inside a Wine virtual desktop on the current X display:
#
#   first_session.sh WINE_LOADER WINESERVER BIN_DIR CAPTURE FRAMES OUTPUT
#
# BIN_DIR holds refhost.exe, RigvaneTest.dll and make_humanoid.exe of one
# Windows tree; CAPTURE is the BVH file the session imports; FRAMES is how
# many frames of the motion go into the animation. OUTPUT receives the
# pictures, motion.gif, the documents, log.txt, report.txt and result.txt.
# Exits 0 when every step passed.
set -u
wine=$1
server=$2
bin=$3
capture=$4
frames=$5
out=$6
here=$(cd "$(dirname "$0")" && pwd)

# Bones the capture gives the rig: one per joint, ROOT included.
bones=$(grep -cE '^[[:space:]]*(ROOT|JOINT)[[:space:]]' "$capture")
rm -rf "$out"
mkdir -p "$out"
# The character: a body built around the capture's skeleton by our own
# generator, as a document of the reference host with the mesh only.
made=$("$wine" "$bin/make_humanoid.exe" "Z:$capture" "Z:$out/character.xml" </dev/null | tr -d '\r')
[ -n "$made" ] || {
  echo "FAIL: no character for $capture: $made" >&2
  exit 1
}
echo "character: $made"
set -- $made
head_first=$6
head_last=$7

# The playable script: the session with its document, its capture and the
# frames to render put in. Each frame of the animation is ten frames of the
# motion further on (the timeline's ">>"), a third of a second of a
# 30-frames-a-second capture.
frames_file="$out/frames.inc"
: >"$frames_file"
i=0
while [ "$i" -lt "$frames" ]; do
  echo "gif-frame 25" >>"$frames_file"
  [ $((i % 9)) -eq 4 ] && echo "render-views 07_frame_$((i * 10))" >>"$frames_file"
  echo "click \"トラック\"/1377" >>"$frames_file"
  i=$((i + 1))
done
script="$out/first_session.scn"
sed -e "s|@CHARACTER@|character.xml|; s|@CAPTURE@|Z:$capture|; s|@HEAD_FIRST@|$head_first|; s|@HEAD_LAST@|$head_last|" \
    -e "s|@BONES@|$bones|" \
    -e "/^@FRAMES@$/{r $frames_file
d}" "$here/first_session.scn" >"$script"
cp "$here/../tests/scenarios/layout.inc" "$out/layout.inc"

"$wine" explorer "/desktop=rigvane_demo,1280x1024" "$bin/refhost.exe" --scenario "Z:$script" \
  --plugin "Z:$bin/RigvaneTest.dll" --out "Z:$out"
# The desktop and its processes are gone before anything else starts.
"$server" -w
rm -f "$frames_file" "$out/layout.inc"

# What the glTF export wrote, as the Khronos validator and three.js read
# it; where the native tool was built, the saved character is also exported
# by it and posed by three.js against the plug-in's own poses.
node_dir="$here/../build/node"
tool="$here/../build/native/rigvane"
if [ -f "$out/character.glb" ] && [ -d "$node_dir/node_modules" ]; then
  set -- "$out/character.glb"
  [ -x "$tool" ] && set -- "$@" "$out/character_rigged.xml"
  gltf=$(node "$here/../tests/export/gltf_check.mjs" "$node_dir" "$tool" "$out/gltf" "$@")
  echo "$gltf" | sed -e '$d' -e 's/^/glTF: /' >>"$out/report.txt"
  case "$gltf" in *" 0 failed") ;; *) echo "fail glTF: $gltf" >"$out/result.txt" ;; esac
fi

[ -f "$out/report.txt" ] && cat "$out/report.txt"
status=failed
[ -f "$out/result.txt" ] && read -r status rest <"$out/result.txt"
if [ "$status" != ok ]; then
  echo "FAIL (see $out/log.txt):" >&2
  tail -5 "$out/log.txt" >&2 2>/dev/null
  exit 1
fi
exit 0
