#!/usr/bin/env python3
"""Fails when docs/architecture.md cites a file that the tree does not hold.

Every `quoted` name that looks like a file of the tree (a source, script or
fixture name) must name one: as written from the top of the tree or from one
of the usual roots (src/, src/model/, src/gui/, tests/, ...), or, for a name
cited by its end alone, as the end of some file's path. Patterns (<name>, *)
and per-user files are not checked.
"""
import os
import re
import sys

EXTENSIONS = ("h", "cpp", "inc", "md", "py", "sh", "cmake", "kav", "cir", "unt", "txt")
ROOTS = ("", "src/", "src/model/", "src/gui/", "tests/", "tests/model/", "tests/gui/", "bench/", "tools/")
TOKEN = re.compile(r"`([^`\s]+)`")
FILE = re.compile(r"^[A-Za-z0-9_./-]+\.(%s)$" % "|".join(EXTENSIONS))


def tree_files(top):
    files = []
    for root, dirs, names in os.walk(top):
        dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith("build")]
        for name in names:
            files.append(os.path.relpath(os.path.join(root, name), top).replace(os.sep, "/"))
    return files


def main():
    top = sys.argv[1]
    doc = sys.argv[2] if len(sys.argv) > 2 else os.path.join(top, "docs", "architecture.md")
    files = tree_files(top)
    present = set(files)
    with open(doc, encoding="utf-8") as f:
        text = f.read()
    missing = []
    checked = 0
    for token in sorted(set(TOKEN.findall(text))):
        name = token.rstrip(".,;:")
        if not FILE.match(name):
            continue
        checked += 1
        if any(root + name in present for root in ROOTS):
            continue
        if any(path == name or path.endswith("/" + name) for path in files):
            continue
        missing.append(name)
    if missing:
        print("docs cite files the tree does not hold:")
        for name in missing:
            print("  " + name)
        return 1
    print("%d file names cited, every one in the tree" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
