#!/bin/sh
# Assembles the release package from a built plug-in and the pictures that
# the tests wrote, then unpacks and checks it:
#
#   package_test.sh PRODUCT_TREE PICTURE_TREE OUT [DEMO]
#
# PRODUCT_TREE is the i686 tree (bin/Rigvane.dll, objdump and strip in its
# CMakeCache.txt; the compiler that linked it is the toolchain file's);
# PICTURE_TREE the Windows tree whose tests ran
# (its screenshots of scenarios, panels and templates, and of the first
# session unless DEMO names another session's folder). OUT receives
# Rigvane-VERSION.zip and the package unpacked in OUT/unpacked.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
product=$1
pictures=$2
out=$3
demo=${4:-$pictures/screenshots/demo}
setting() { sed -n "s/^$1:[A-Z]*=//p" "$product/CMakeCache.txt"; }
cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER \(.*\))$/\1/p' "$root/cmake/mingw-i686.cmake")
rm -f "$out"/Rigvane-*.zip
python3 "$root/scripts/package_zip.py" --dll "$product/bin/Rigvane.dll" --cxx "$cxx" --strip "$(setting CMAKE_STRIP)" \
  --out "$out" --demo "$demo" --scenarios "$pictures/screenshots/scenarios" \
  --panels "$pictures/bin/screenshots/panels" --templates "$pictures/screenshots/templates"
python3 "$root/tests/package/check_package.py" "$out"/Rigvane-*.zip --unpack "$out/unpacked" \
  --objdump "$(setting CMAKE_OBJDUMP)"
