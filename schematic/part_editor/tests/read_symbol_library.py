"""Reads a symbol library file without the suite's code: the structure (checksum, offsets,
lengths) through the library tests' checker, then every symbol's box, pins and graphics.
Prints, per symbol:
    symbol <name> box <w> <h>
    pin <name> <number> <type> <x> <y> <orient>
    graphic <kind letter>
and with --attributes first, after the box line, each attribute of the symbol itself, and after
each pin line the pin's own (its number, ERC, FLOAT, ...):
    attribute <name>=<value> layer <value's display layer, 0 hidden>
    pin-attribute <name>=<value>
and with --styles, after those, how each attribute of the symbol and of its pins is drawn (its
markers: s/u/x/a, p when it cannot be changed in a schematic, r when it keeps its orientation
relative to the part):
    style <name> markers <m> layers <value layer> <name layer> place <orientation, h, v just> size <percent>
Exits 1 when the file is damaged."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "..", "library", "tests", "check_library_file.py")


def records(path):
    data = open(path, "rb").read()
    lines = data.split(b"\n")
    pos = 0
    i = 0
    while not lines[i].startswith(b"*version"):
        pos += len(lines[i]) + 1
        i += 1
    pos += len(lines[i]) + len(lines[i + 1]) + 2
    i += 2
    entries = []
    while i < len(lines) and lines[i].lower().startswith(b"symloc"):
        f = lines[i].split()
        entries.append((f[1].decode("latin-1"), int(f[2]), int(f[3])))
        pos += len(lines[i]) + 1
        i += 1
    area = data[pos:]
    for name, offset, length in entries:
        yield name, area[offset:offset + length].decode("latin-1")


def describe(name, text, attributes=False, styles=False):
    out = []
    own = []
    drawn = []
    pin = None
    section = None
    box = ("?", "?")
    for line in text.split("\n"):
        if line.startswith("@"):
            section = line.split()[0]
            if section == "@graphics":
                f = line.split()
                box = (f[1], f[2])
            continue
        if line.startswith("a ") and section in ("@attributes", "@pins"):
            f = line.split(None, 9)
            drawn.append("style %s markers %s layers %s %s place %s size %s"
                         % (f[9].split("=", 1)[0], f[2], f[3], f[4], f[7], f[8]))
        if section == "@attributes" and line.startswith("a "):
            f = line.split(None, 9)
            own.append("attribute %s layer %s" % (f[9], f[3]))
        if section == "@pins":
            f = line.split()
            if line.startswith("p "):
                pin = {"name": f[6], "type": f[7], "x": f[8], "y": f[9], "orient": f[10], "number": "-",
                       "attributes": []}
                out.append(pin)
            elif line.startswith("a ") and pin is not None:
                pin["attributes"].append(line.split(None, 9)[9])
                if "PIN=" in line:
                    pin["number"] = line.split("PIN=", 1)[1].strip()
        elif section == "@graphics" and line[:1] in "rvacisz" and line[:2] != "" and line[1:2] == " ":
            out.append({"graphic": line[0]})
    print("symbol %s box %s %s" % (name.split(",")[0].split(":")[0], box[0], box[1]))
    if attributes:
        for line in own:
            print(line)
    for item in out:
        if "graphic" in item:
            print("graphic %s" % item["graphic"])
        else:
            print("pin %(name)s %(number)s %(type)s %(x)s %(y)s %(orient)s" % item)
            if attributes:
                for a in item["attributes"]:
                    print("pin-attribute " + a)
    if styles:
        for line in drawn:
            print(line)


def main(path, attributes=False, styles=False):
    check = subprocess.run([sys.executable, CHECKER, path], capture_output=True, text=True)
    if check.returncode != 0:
        print(check.stdout + check.stderr)
        sys.exit(1)
    for name, text in records(path):
        describe(name, text, attributes, styles)


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a not in ("--attributes", "--styles")]
    main(args[0], "--attributes" in sys.argv[1:], "--styles" in sys.argv[1:])
