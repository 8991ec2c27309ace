"""Reads a schematic file independently of the suite's code and prints the reference designator
each part of the root's pages shows: the package reference (PKGREF) and gate (GATE) that the
header's target lines give its instance ("<page>;<id>:"), else those of its own lines, else its
own REFDES. One line per part, in file order: "<page> <id> <designator>"; exits 1 on a fault."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing", "python"))
from capture_files import fail  # noqa: E402


def name_and_value(attribute_text):
    # "a <mask> <markers> <layers> <layer> <x> <y> <style> <size> <name>=<value>"
    fields = attribute_text.split(" ", 9)
    if len(fields) < 10 or fields[0] != "a" or "=" not in fields[9]:
        fail("bad attribute line %r" % attribute_text)
    name, value = fields[9].split("=", 1)
    return name.upper(), value


def main(path):
    lines = open(path, "rb").read().decode("latin-1").splitlines()
    targets = {}
    parts = []  # [page, id, {name: value}]
    page = None
    current = None
    for line in lines:
        if page is None and line.startswith("t "):
            path_field, _, attribute_text = line[2:].partition(" ")
            name, value = name_and_value(attribute_text)
            targets.setdefault(path_field, {})[name] = value
        elif line.startswith("*page "):
            page = int(line.split()[1])
            current = None
        elif page is not None and line.startswith("part "):
            fields = line.split()
            if len(fields) < 3:
                fail("bad part line %r" % line)
            current = [page, int(fields[1]), {}]
            parts.append(current)
        elif current is not None and line.startswith("a "):
            name, value = name_and_value(line)
            current[2].setdefault(name, value)
        else:
            current = None
    if page is None:
        fail("no page")
    for page, item, own in parts:
        given = targets.get("%d;%d:" % (page, item), {})
        pkgref = given.get("PKGREF", own.get("PKGREF"))
        gate = given.get("GATE", own.get("GATE", ""))
        designator = pkgref + gate if pkgref else own.get("REFDES", "")
        if designator:
            print("%d %d %s" % (page, item, designator))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        fail("usage: schematic_designators.py FILE")
    main(sys.argv[1])
