#!/usr/bin/env python3
"""Whether symbol libraries (.slb) draw their symbols, read as text: every symbol that is not
derived from another has graphics after its "@graphics" line, and no two of its shown texts (a
property or a pin name on a layer other than 0) stand on one point, the pile a symbol whose texts
were never placed shows. Prints one line per fault and exits 1 when there is one."""
import re
import sys


def symbols(path):
    current = None
    for line in open(path, encoding="latin-1"):
        line = line.rstrip("\r\n")
        m = re.match(r"\*symbol (\S+)(.*)", line)
        if m:
            if current:
                yield current
            current = {"name": m.group(1), "derived": " ako " in m.group(2), "graphics": None, "texts": []}
            continue
        if current is None:
            continue
        if line.startswith("@graphics"):
            current["graphics"] = 0
        elif line.startswith("@"):
            continue
        elif current["graphics"] is not None:
            if re.match(r"[arcvisz] ", line):
                current["graphics"] += 1
        elif line.startswith("a 0 "):
            f = line.split()
            layer = int(f[3].split(":")[0])
            if layer != 0 and "=" in line:
                current["texts"].append((line.split(" ", 9)[-1].split("=", 1)[0], int(f[5]), int(f[6])))
        elif line.startswith("p "):
            f = line.split()
            if f[1] != "0":
                current["texts"].append(("pin " + f[6], int(f[2]), int(f[3])))
    if current:
        yield current


def main(paths):
    faults = []
    for path in paths:
        for s in symbols(path):
            if s["derived"]:
                continue
            where = f"{path}: {s['name']}"
            if not s["graphics"]:
                faults.append(f"{where}: no graphics")
            seen = {}
            for name, x, y in s["texts"]:
                if (x, y) in seen:
                    faults.append(f"{where}: {seen[(x, y)]} and {name} both at {x},{y}")
                seen.setdefault((x, y), name)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
