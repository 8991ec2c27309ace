#!/usr/bin/env python3
"""The nets of a saved one-page schematic, computed from its geometry alone, beside the nets of
a layout netlist (.asc). Reads the schematic (.sch), its symbol library (.slb) and package
library (.plb) as text: pins sit at the part's position plus the pin's place less the symbol's
origin; wire ends and pins on a point join, a wire end on another wire's middle joins it, wires
and ports with one label join, and a bus's member labels join their taps; a part's names are the root's
own (the "t" records packaging writes) over the part's. Prints "same" when the
nets of two or more packaged pins agree (power pins, which the package ties by name, left out),
else both sets."""
import re
import sys


def read_symbols(slb):
    symbols, cur = {}, None
    for line in open(slb, encoding="latin-1"):
        line = line.rstrip("\n")
        m = re.match(r"\*symbol (\S+)(?: b)?(?: ako (\S+))?", line)
        if m:
            cur = symbols.setdefault(m.group(1), {"pins": [], "origin": (0, 0), "ako": m.group(2), "sim": False})
            continue
        if cur is None:
            continue
        if line.startswith("p "):
            f = line.split()
            cur["pins"].append({"name": f[6], "x": int(f[8]), "y": int(f[9]), "pin": None})
        elif line.startswith("a ") and "PIN=" in line and cur["pins"]:
            cur["pins"][-1]["pin"] = line.split("PIN=", 1)[1]
        elif line.startswith("a ") and "SIMULATIONONLY=" in line:
            cur["sim"] = True
        elif line.startswith("@graphics "):
            f = line.split()
            cur["origin"] = (int(f[3]), int(f[4]))
    for s in symbols.values():
        base = symbols.get(s["ako"]) if s["ako"] else None
        if base and not s["pins"]:
            s["pins"], s["origin"] = base["pins"], base["origin"]
    return symbols


def read_packages(plb):
    packages, cur, gates = {}, None, {}
    for line in open(plb, encoding="latin-1"):
        f = line.split()
        if not f:
            continue
        if f[0] == "*package":
            cur = packages.setdefault(f[1], {"gates": [""], "pins": {}, "power": set()})
        elif cur is None:
            continue
        elif f[0] == "g" and len(f) > 2:
            cur["gates"] = f[2].split(",")
        elif f[0] == "p" and len(f) > 2:
            cur["pins"][f[1]] = f[2].split(",")
        elif f[0] == "s":
            cur["power"].add(f[1])
    return packages


def read_schematic(sch):
    parts, ports, wires, section, item = [], [], [], None, None
    instance = {}  # the root's own values of a part's attributes (packaging's names), by part id
    for line in open(sch, encoding="latin-1"):
        f = line.split()
        if not f:
            continue
        m = re.match(r"t 1;(\d+): a .* (\w+)=(.*)$", line.rstrip("\n"))
        if m:
            instance.setdefault(m.group(1), {})[m.group(2)] = m.group(3)
            continue
        if f[0].startswith("@"):
            section = f[0]
        elif f[0] == "part":
            item = {"id": f[1], "sym": f[2], "x": int(f[3]), "y": int(f[4]), "attrs": {}}
            parts.append(item)
        elif f[0] == "port":
            item = {"sym": f[2], "x": int(f[3]), "y": int(f[4]), "attrs": {}}
            ports.append(item)
        elif f[0] in ("w", "b") and section == "@conn":
            item = {"segs": [], "label": None}
            wires.append(item)
        elif f[0] == "s" and section == "@conn":
            item["segs"].append(tuple(int(v) for v in f[1:5]))
        elif f[0] == "a" and item is not None and "=" in line:
            key, value = line.rstrip("\n").split(None, 9)[-1].split("=", 1)
            if "segs" in item:
                item["label"] = item["label"] or value
            else:
                item["attrs"][key] = value
    for p in parts:
        p["attrs"].update(instance.get(p["id"], {}))
    return parts, ports, wires


def members(label):
    m = re.match(r"(\D+)\[(\d+)-(\d+)\]$", label)
    if not m:
        return [label]
    a, b = int(m.group(2)), int(m.group(3))
    return [m.group(1) + str(i) for i in range(min(a, b), max(a, b) + 1)]


def schematic_nets(sch, slb, plb):
    symbols, packages = read_symbols(slb), read_packages(plb)
    parts, ports, wires = read_schematic(sch)
    parent = {}

    def find(k):
        parent.setdefault(k, k)
        while parent[k] != k:
            parent[k] = parent[parent[k]]
            k = parent[k]
        return k

    def join(a, b):
        parent[find(a)] = find(b)

    segments = []
    for w in wires:
        key = ("wire", id(w))
        for x1, y1, x2, y2 in w["segs"]:
            segments.append((x1, y1, x2, y2))
            join(("pt", x1, y1), key)
            join(("pt", x2, y2), key)
        if w["label"]:
            for name in members(w["label"]):
                join(key, ("label", name)) if len(members(w["label"])) == 1 else None
    points = {k for k in list(parent) if k[0] == "pt"}
    for _, x, y in points:
        for x1, y1, x2, y2 in segments:
            if min(x1, x2) <= x <= max(x1, x2) and min(y1, y2) <= y <= max(y1, y2) and (x1 == x2 or y1 == y2):
                join(("pt", x, y), ("pt", x1, y1))
    for p in ports:
        sym = symbols[p["sym"]]
        for pin in sym["pins"]:
            at = ("pt", p["x"] + pin["x"] - sym["origin"][0], p["y"] + pin["y"] - sym["origin"][1])
            join(at, ("label", p["attrs"].get("LABEL", "")))
    pins = []
    for p in parts:
        sym = symbols[p["sym"]]
        if sym["sim"] or "PKGREF" not in p["attrs"]:
            continue
        package = packages.get(p["sym"])
        gate = p["attrs"].get("GATE", "")
        for pin in sym["pins"]:
            at = ("pt", p["x"] + pin["x"] - sym["origin"][0], p["y"] + pin["y"] - sym["origin"][1])
            if package and pin["name"] in package["power"]:
                continue
            number = pin["pin"]
            if package and pin["name"] in package["pins"]:
                index = package["gates"].index(gate) if gate in package["gates"] else 0
                number = package["pins"][pin["name"]][index]
            name = p["attrs"]["PKGREF"] + "." + number
            find(at)
            pins.append((name, at))
    nets = {}
    for name, at in pins:
        nets.setdefault(find(at), set()).add(name)
    return {frozenset(n) for n in nets.values() if len(n) > 1}


def layout_nets(asc):
    text = open(asc, encoding="latin-1").read()
    nets = set()
    for m in re.finditer(r'^\*NET "[^"]*"((?:\s+\S+\."[^"]*")+)', text, re.M):
        names = {a + "." + b for a, b in re.findall(r'(\S+)\."([^"]*)"', m.group(1))}
        if len(names) > 1:
            nets.add(frozenset(names))
    return nets


if __name__ == "__main__":
    sch, slb, plb, asc = sys.argv[1:5]
    mine, theirs = schematic_nets(sch, slb, plb), layout_nets(asc)
    if mine == theirs:
        print("same")
        for n in sorted(sorted(n) for n in mine):
            print(" ".join(n))
        sys.exit(0)
    print("schematic:", sorted(sorted(n) for n in mine))
    print("netlist:  ", sorted(sorted(n) for n in theirs))
    sys.exit(1)
