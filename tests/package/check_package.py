#!/usr/bin/env python3
"""Checks a release package as a user receives it:

    check_package.py ZIP --unpack FOLDER --objdump OBJDUMP

- the zip holds one folder Rigvane-VERSION/ (VERSION as the zip's name
  says) with Rigvane.dll, readme.txt, help/index.html, help/english.html and
  licence texts;
- the DLL is the i686 build with its fourteen exports and imports of
  Windows system libraries only (tests/win32/check_dll.sh);
- every help page parses as well-formed HTML (every element closed in
  order, known tags and entities, unique ids, UTF-8, a charset and a title);
- every link, picture and style sheet of a page resolves to a file inside
  the package, every #fragment to an id of its page; no page is left out
  of the links and no picture is unused;
- every name a page quotes in 「」 is a text the plug-in shows: a caption or
  menu item of resources/rigvane.rc or a string of the sources.
The package is unpacked into FOLDER (emptied first). Exits 1 with every
fault found.
"""
import argparse
import html.entities
import os
import posixpath
import re
import shutil
import subprocess
import sys
import zipfile
from html.parser import HTMLParser
from urllib.parse import urlsplit

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

VOID = {"meta", "link", "img", "br", "hr", "input", "wbr", "col", "source"}
KNOWN = VOID | {
    "html", "head", "title", "style", "body", "header", "nav", "main", "footer", "section", "div", "span",
    "h1", "h2", "h3", "h4", "p", "a", "ul", "ol", "li", "dl", "dt", "dd", "table", "thead", "tbody", "tr", "th",
    "td", "figure", "figcaption", "code", "kbd", "var", "em", "strong", "pre", "small", "sup", "sub", "b", "i",
    "blockquote", "abbr", "q",
}


class Page(HTMLParser):
    """One page read strictly; faults are collected, not raised."""

    def __init__(self, name):
        super().__init__(convert_charrefs=False)
        self.name = name
        self.faults = []
        self.stack = []
        self.ids = set()
        self.refs = []  # (tag, attribute, value, line)
        self.doctype = False
        self.charset = False
        self.title = False
        self.text = []  # the text, with each <var> as "\0"
        self.in_var = 0

    def fault(self, what):
        line, _ = self.getpos()
        self.faults.append("%s:%d: %s" % (self.name, line, what))

    def handle_decl(self, decl):
        if decl.lower() == "doctype html" and not self.stack:
            self.doctype = True
        else:
            self.fault("unexpected declaration <!%s>" % decl)

    def handle_starttag(self, tag, attrs):
        self.open(tag, attrs)
        if tag not in VOID:
            self.stack.append((tag, self.getpos()[0]))
        if tag == "var":
            self.in_var += 1
            self.text.append("\0")

    def handle_startendtag(self, tag, attrs):
        self.open(tag, attrs)
        if tag not in VOID:
            self.fault("<%s/> is not a void element" % tag)

    def open(self, tag, attrs):
        if tag not in KNOWN:
            self.fault("unknown element <%s>" % tag)
        names = [n for n, _ in attrs]
        if len(names) != len(set(names)):
            self.fault("<%s> repeats an attribute" % tag)
        a = dict(attrs)
        if "id" in a:
            if a["id"] in self.ids:
                self.fault("id \"%s\" appears twice" % a["id"])
            self.ids.add(a["id"])
        if tag == "meta" and (a.get("charset") or "").lower() == "utf-8":
            self.charset = True
        if tag == "title":
            self.title = True
        if tag == "img" and not a.get("alt"):
            self.fault("<img> without alt text")
        for attr in ("href", "src"):
            if attr in a:
                self.refs.append((tag, attr, a[attr] or "", self.getpos()[0]))

    def handle_endtag(self, tag):
        if tag in VOID:
            self.fault("</%s> closes a void element" % tag)
            return
        if not self.stack or self.stack[-1][0] != tag:
            open_tag = self.stack[-1] if self.stack else None
            self.fault("</%s> does not close the open element %s" % (tag, "<%s> of line %d" % open_tag if open_tag else "(none)"))
            return
        self.stack.pop()
        if tag == "var":
            self.in_var -= 1

    def handle_data(self, data):
        if "<" in data:
            self.fault("a stray '<' in the text")
        if not self.in_var:
            self.text.append(data)

    def handle_entityref(self, name):
        if name not in html.entities.name2codepoint:
            self.fault("unknown entity &%s;" % name)
        elif not self.in_var:
            self.text.append(chr(html.entities.name2codepoint[name]))

    def handle_charref(self, name):
        if not self.in_var:
            self.text.append(chr(int(name[1:], 16) if name[:1] in "xX" else int(name)))

    def finish(self):
        self.close()
        for tag, line in self.stack:
            self.fault("<%s> of line %d is never closed" % (tag, line))
        if not self.doctype:
            self.fault("no <!DOCTYPE html>")
        if not self.charset:
            self.fault("no <meta charset=\"utf-8\">")
        if not self.title:
            self.fault("no <title>")


def literals():
    """The texts the plug-in shows: strings of the resource script and of
    the sources, as they stand and as patterns (printf conversions match
    anything of their kind)."""
    texts = set()
    with open(os.path.join(ROOT, "resources", "rigvane.rc"), encoding="utf-8") as f:
        texts.update(re.findall(r'"((?:[^"\\]|\\.)*)"', f.read()))
    for folder, _, names in os.walk(os.path.join(ROOT, "src")):
        for name in names:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    texts.update(re.findall(r'"((?:[^"\\\n]|\\.)*)"', f.read()))
    texts = {t.replace("\\n", "\n").replace('\\"', '"').replace("\\\\", "\\") for t in texts if t}
    patterns = []
    for t in texts:
        parts = re.split(r"%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t|L)?[a-zA-Z]", t)
        # A pattern of conversions alone ("%s") would match any quote.
        if len(parts) > 1 and len("".join(parts).strip()) >= 3:
            patterns.append(re.compile(".*".join(re.escape(p) for p in parts), re.S))
    return texts, patterns


def quoted_names(page, texts, patterns):
    faults = []
    for q in re.findall(r"「([^」]*)」", "".join(page.text)):
        # A quote with a placeholder (<var>) names a kind of text.
        if "\0" in q:
            continue
        if any(q in t for t in texts) or any(p.fullmatch(q) for p in patterns):
            continue
        faults.append("%s: 「%s」 is not a text of the plug-in (resources/rigvane.rc or a string of src/)" % (page.name, q))
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("zip")
    ap.add_argument("--unpack", required=True)
    ap.add_argument("--objdump", required=True)
    a = ap.parse_args()
    faults = []

    m = re.fullmatch(r"Rigvane-(.+)\.zip", os.path.basename(a.zip))
    if m is None:
        sys.exit("FAIL: %s is not named Rigvane-VERSION.zip" % a.zip)
    top = "Rigvane-%s/" % m.group(1)
    with zipfile.ZipFile(a.zip) as z:
        names = z.namelist()
        outside = [n for n in names if not n.startswith(top) or ".." in n.split("/")]
        if outside:
            faults.append("entries outside %s: %s" % (top, outside))
        for needed in ("Rigvane.dll", "readme.txt", "help/index.html", "help/english.html"):
            if top + needed not in names:
                faults.append("the package lacks %s" % needed)
        if not any(n.startswith(top + "licenses/") and n.endswith(".txt") for n in names):
            faults.append("the package holds no licence text")
        if faults:
            sys.exit("FAIL:\n  " + "\n  ".join(faults))
        shutil.rmtree(a.unpack, ignore_errors=True)
        z.extractall(a.unpack)
    base = os.path.join(a.unpack, top)

    dll = subprocess.run(["sh", os.path.join(ROOT, "tests", "win32", "check_dll.sh"), os.path.join(base, "Rigvane.dll"),
                          a.objdump, "i686"], capture_output=True, text=True, env=dict(os.environ, LC_ALL="C"))
    if dll.returncode != 0:
        faults.append("Rigvane.dll: " + (dll.stderr or dll.stdout).strip())

    for name in ("readme.txt",) + tuple("licenses/" + n for n in os.listdir(os.path.join(base, "licenses"))):
        with open(os.path.join(base, name), "rb") as f:
            data = f.read()
        if not data.startswith(b"\xef\xbb\xbf") or b"\n" in data.replace(b"\r\n", b""):
            faults.append("%s: not UTF-8 with a byte order mark and CR LF lines" % name)

    help_dir = os.path.join(base, "help")
    pages = {}
    for name in sorted(os.listdir(help_dir)):
        if not name.endswith(".html"):
            continue
        with open(os.path.join(help_dir, name), "rb") as f:
            raw = f.read()
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError as e:
            faults.append("help/%s: not UTF-8 (%s)" % (name, e))
            continue
        page = Page("help/" + name)
        page.feed(text)
        page.finish()
        faults += page.faults
        pages[name] = page

    # Links: every target inside the package, every fragment an id there.
    reached, used = {"index.html"}, set()
    for name, page in pages.items():
        for tag, attr, value, line in page.refs:
            where = "%s:%d: <%s %s=\"%s\">" % (page.name, line, tag, attr, value)
            parts = urlsplit(value)
            if parts.scheme or parts.netloc or value.startswith("/") or "\\" in value:
                faults.append(where + " leaves the package")
                continue
            target = posixpath.normpath(posixpath.join("help", parts.path)) if parts.path else "help/" + name
            if target == ".." or target.startswith("../"):
                faults.append(where + " leaves the package")
                continue
            if not os.path.isfile(os.path.join(base, target)):
                faults.append(where + " names a file the package lacks")
                continue
            used.add(target)
            if target.endswith(".html"):
                reached.add(posixpath.basename(target))
                linked = pages.get(posixpath.basename(target))
                if parts.fragment and linked is not None and parts.fragment not in linked.ids:
                    faults.append(where + " names no id of " + target)
    for name in sorted(set(pages) - reached):
        faults.append("help/%s: no page links to it" % name)
    img_dir = os.path.join(help_dir, "img")
    for name in sorted(os.listdir(img_dir)) if os.path.isdir(img_dir) else []:
        if "help/img/" + name not in used:
            faults.append("help/img/%s: no page shows it" % name)

    texts, patterns = literals()
    for page in pages.values():
        faults += quoted_names(page, texts, patterns)

    if faults:
        print("FAIL: %s\n  %s" % (a.zip, "\n  ".join(faults)))
        sys.exit(1)
    print("ok: %s: Rigvane.dll %s; %d pages and %d pictures, every link resolves" % (
        os.path.basename(a.zip), dll.stdout.strip(), len(pages), len(used - {"help/" + p for p in pages})))


if __name__ == "__main__":
    main()
