#!/usr/bin/env python3
"""Assembles the release package from what the build and the tests made:

    package_zip.py --dll Rigvane.dll --cxx COMPILER --strip STRIP --out FOLDER
                   --demo DIR --scenarios DIR --panels DIR --templates DIR

writes FOLDER/Rigvane-VERSION.zip holding one folder Rigvane-VERSION/ with
Rigvane.dll (the build's, its symbols and debugging sections stripped),
readme.txt, help/ (the pages of help/ with the pictures that
help/pictures.txt names, copied from the folders the tests wrote, PNG files
compressed again) and licenses/ (the licence texts of the runtime libraries
linked into the DLL, from the Debian packages that hold them). Prints the
zip's path and size. VERSION is the one the plug-in's version dialog shows,
read from the DLL itself.
"""
import argparse
import os
import re
import subprocess
import struct
import sys
import tempfile
import time
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HELP = os.path.join(ROOT, "help")

# Where each kind of picture comes from, and which test makes it.
KINDS = {
    "demo": "the first session (scripts/demo, or the CTest test demo_first_session)",
    "scenarios": "the scenario test scenario_<name>",
    "panels": "the CTest test ui_tests",
    "templates": "the CTest test template_screenshots",
}

# The libraries the DLL links statically (-static, -static-libgcc,
# -static-libstdc++): their licences travel with it.
LINKED = ["libstdc++.a", "libgcc.a", "libgcc_eh.a", "libwinpthread.a", "libmingwex.a", "libmsvcrt.a", "dllcrt2.o"]
# The GCC Runtime Library Exception is an exception to version 3 of the GPL.
COMMON_LICENCES = ["/usr/share/common-licenses/GPL-3"]


def fail(message):
    sys.exit("package: " + message)


def version_of(dll):
    """The version in the note of the version dialog ("Rigvane ver X")."""
    with open(dll, "rb") as f:
        found = set(re.findall(rb"Rigvane ver ([0-9A-Za-z.\-]+)", f.read()))
    if len(found) != 1:
        fail("%s should hold one version note \"Rigvane ver X\", found %s" % (dll, sorted(found)))
    return found.pop().decode("ascii")


def pictures():
    """(name in help/img, kind, path inside the kind's folder) from help/pictures.txt."""
    entries = []
    with open(os.path.join(HELP, "pictures.txt"), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            kind = words[1].split("/", 1)[0] if len(words) == 2 else ""
            if kind not in KINDS:
                fail("help/pictures.txt:%d: expected NAME KIND/PATH with KIND one of %s" % (number, ", ".join(KINDS)))
            entries.append((words[0], kind, words[1].split("/", 1)[1]))
    return entries


def licences(cxx):
    """(file name in licenses/, path) for the copyright files of the Debian
    packages that hold the linked libraries, each text once."""
    texts = {}
    for lib in LINKED:
        path = subprocess.run([cxx, "-print-file-name=" + lib], capture_output=True, text=True, check=True).stdout.strip()
        if not os.path.isabs(path):
            fail("the compiler %s does not know %s" % (cxx, lib))
        owner = subprocess.run(["dpkg", "-S", os.path.realpath(path)], capture_output=True, text=True)
        if owner.returncode != 0:
            fail("no Debian package holds %s" % path)
        package = owner.stdout.split(":", 1)[0]
        copyright_file = os.path.realpath("/usr/share/doc/%s/copyright" % package)
        if not os.path.isfile(copyright_file):
            fail("the package %s has no copyright file" % package)
        # Several packages share one documentation folder: named after it.
        texts.setdefault(copyright_file, os.path.basename(os.path.dirname(copyright_file)) + ".txt")
    out = [(name, path) for path, name in sorted(texts.items(), key=lambda t: t[1])]
    for path in COMMON_LICENCES:
        if not os.path.isfile(path):
            fail("missing %s" % path)
        out.append((os.path.basename(path) + ".txt", path))
    return out


def stripped(dll, strip):
    """The DLL without its symbol table and debugging sections (which the
    build keeps for the tests' stack traces): a twentieth of the size."""
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "Rigvane.dll")
        subprocess.run([strip, "--strip-all", "-o", out, dll], check=True)
        with open(out, "rb") as f:
            return f.read()


def recompressed(png):
    """A PNG of the reference host (stored, not compressed: it writes its
    pictures without a compression library) with its image data deflated
    again; the pixels stay as they are."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        return png
    chunks, data, at = [], b"", 8
    while at + 8 <= len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IDAT":
            data += body
        else:
            chunks.append((kind, body))
    # The image data goes back in one chunk, before the closing one.
    at_end = [i for i, (kind, _) in enumerate(chunks) if kind == b"IEND"]
    if not data or not at_end:
        return png
    chunks.insert(at_end[0], (b"IDAT", zlib.compress(zlib.decompress(data), 9)))
    out = png[:8]
    for kind, body in chunks:
        out += struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return out if len(out) < len(png) else png


def windows_text(path):
    """A text file as Windows editors read it: UTF-8 with a byte order mark,
    lines ending in CR LF."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return ("\ufeff" + text.replace("\r\n", "\n").replace("\n", "\r\n")).encode("utf-8")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dll", required=True)
    p.add_argument("--cxx", required=True, help="the i686 C++ compiler the DLL was linked with")
    p.add_argument("--strip", required=True, help="the i686 strip")
    p.add_argument("--out", required=True)
    for kind in KINDS:
        p.add_argument("--" + kind, required=True)
    a = p.parse_args()

    version = version_of(a.dll)
    top = "Rigvane-%s/" % version
    files = [(top + "Rigvane.dll", stripped(a.dll, a.strip))]
    files.append((top + "readme.txt", windows_text(os.path.join(HELP, "readme.txt"))))
    for name in sorted(os.listdir(HELP)):
        if name.endswith((".html", ".css")):
            with open(os.path.join(HELP, name), "rb") as f:
                files.append((top + "help/" + name, f.read()))
    missing = []
    for name, kind, path in pictures():
        source = os.path.join(getattr(a, kind), path)
        if not os.path.isfile(source):
            maker = KINDS[kind].replace("<name>", path.split("/")[0])
            missing.append("  %s (for img/%s): made by %s" % (source, name, maker))
            continue
        with open(source, "rb") as f:
            files.append((top + "help/img/" + name, recompressed(f.read())))
    if missing:
        fail("pictures missing:\n" + "\n".join(missing))
    for name, path in licences(a.cxx):
        files.append((top + "licenses/" + name, windows_text(path)))

    # Every entry dated as the plug-in was built.
    stamp = time.localtime(os.path.getmtime(a.dll))[:6]
    os.makedirs(a.out, exist_ok=True)
    zip_path = os.path.join(a.out, "Rigvane-%s.zip" % version)
    partial = zip_path + ".part"
    with zipfile.ZipFile(partial, "w") as z:
        for name, data in files:
            # Pictures are compressed already.
            method = zipfile.ZIP_STORED if name.endswith((".png", ".gif")) else zipfile.ZIP_DEFLATED
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = method
            info.external_attr = 0o644 << 16
            z.writestr(info, data)
    os.replace(partial, zip_path)
    print("%s: %d files, %d bytes" % (zip_path, len(files), os.path.getsize(zip_path)))


if __name__ == "__main__":
    main()
