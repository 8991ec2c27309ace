#!/usr/bin/env python3
"""The nets of a saved design of one-page schematics, computed from its geometry alone,
beside the nets of a layout netlist (.asc). Reads the schematic (.sch), the schematics of its
hierarchical blocks, its symbol library (.slb) and package library (.plb) as text: pins sit at
the part's position plus the pin's place less the symbol's origin; wire ends and pins on a point
join, a wire end on another wire's middle joins it, wires and ports with one label join within
their schematic (global ports, type g, across the design; a port without a label of its own
takes its symbol's), and a bus's member labels join their taps (a bus joins nothing by where it
lies). A block's pins are those of the symbol its record carries; its schematic is the file its
DEFAULT view names, beside the parent, whose interface ports (type h) join the block's pin of
their label. A part's names are the root's own (the "t" records packaging writes, keyed by the
instance's path) over the part's. A power pin of the package joins the global net its symbol
names for it (ipin(PIN)=NET, the part's own value first), and nothing drawn. Prints "same" when
the nets of two or more packaged pins agree (power pins without a net name left out), else both
sets."""
import os
import re
import sys


def read_symbols(slb):
    symbols, cur = {}, None
    for line in open(slb, encoding="latin-1"):
        line = line.rstrip("\n")
        m = re.match(r"\*symbol (\S+)(?: b)?(?: ako (\S+))?", line)
        if m:
            cur = symbols.setdefault(m.group(1), {"pins": [], "origin": (0, 0), "ako": m.group(2), "sim": False,
                                                  "type": None, "label": "", "ipins": {}})
            continue
        if cur is None:
            continue
        if line.startswith("@type "):
            cur["type"] = line.split()[1]
        elif line.startswith("p "):
            f = line.split()
            cur["pins"].append({"name": f[6], "x": int(f[8]), "y": int(f[9]), "pin": None})
        elif line.startswith("a ") and "PIN=" in line and cur["pins"]:
            cur["pins"][-1]["pin"] = line.split("PIN=", 1)[1]
        elif line.startswith("a ") and "SIMULATIONONLY=" in line:
            cur["sim"] = True
        elif line.startswith("a ") and " LABEL=" in line:
            cur["label"] = line.split(" LABEL=", 1)[1]
        elif line.startswith("a ") and re.search(r" ipin\((\S+)\)=(\S*)$", line):
            pin, net = re.search(r" ipin\((\S+)\)=(\S*)$", line).groups()
            cur["ipins"][pin] = net
        elif line.startswith("@graphics "):
            f = line.split()
            cur["origin"] = (int(f[3]), int(f[4]))
    for s in symbols.values():
        base = symbols.get(s["ako"]) if s["ako"] else None
        if base and not s["pins"]:
            s["pins"], s["origin"], s["type"] = base["pins"], base["origin"], base["type"]
        if base and not s["ipins"]:
            s["ipins"] = base["ipins"]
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
    parts, ports, wires, blocks, section, item = [], [], [], [], None, None
    instance = {}  # the root's own values of parts' attributes (packaging's names), by instance path
    own = None  # the symbol a block's record carries, while it is read
    for line in open(sch, encoding="latin-1"):
        f = line.split()
        if not f:
            continue
        m = re.match(r"t (.*?): a .* (\w+)=(.*)$", line.rstrip("\n"))
        if m:
            instance.setdefault(m.group(1), {})[m.group(2)] = m.group(3)
            continue
        if own is not None:
            if f[0] == "*end":
                own = None
            elif f[0] == "p":
                own["pins"].append({"name": f[6], "x": int(f[8]), "y": int(f[9])})
            elif f[0] == "a" and "=" in line:
                key, value = line.rstrip("\n").split(None, 9)[-1].split("=", 1)
                own["attrs"][key] = value
            continue
        if f[0].startswith("@"):
            section = f[0]
        elif f[0] == "part":
            item = {"id": f[1], "sym": f[2], "x": int(f[3]), "y": int(f[4]), "attrs": {}}
            parts.append(item)
        elif f[0] == "block":
            item = {"id": f[1], "x": int(f[3]), "y": int(f[4]), "attrs": {}, "pins": []}
            blocks.append(item)
        elif f[0] == "*symbol" and item is not None and "pins" in item:
            own = {"pins": item["pins"], "attrs": item.setdefault("views", {})}
        elif f[0] == "port":
            item = {"sym": f[2], "x": int(f[3]), "y": int(f[4]), "attrs": {}}
            ports.append(item)
        elif f[0] in ("w", "b") and section == "@conn":
            item = {"segs": [], "label": None, "bus": f[0] == "b"}
            wires.append(item)
        elif f[0] == "s" and section == "@conn":
            item["segs"].append(tuple(int(v) for v in f[1:5]))
        elif f[0] == "a" and item is not None and "=" in line:
            key, value = line.rstrip("\n").split(None, 9)[-1].split("=", 1)
            if "segs" in item:
                item["label"] = item["label"] or value
            else:
                item["attrs"][key] = value
    return parts, ports, wires, blocks, instance


def members(label):
    m = re.match(r"(\D+)\[(\d+)-(\d+)\]$", label)
    if not m:
        return [label]
    a, b = int(m.group(2)), int(m.group(3))
    return [m.group(1) + str(i) for i in range(min(a, b), max(a, b) + 1)]


def schematic_nets(sch, slb, plb):
    symbols, packages = read_symbols(slb), read_packages(plb)
    parent, pins = {}, []

    def find(k):
        parent.setdefault(k, k)
        while parent[k] != k:
            parent[k] = parent[parent[k]]
            k = parent[k]
        return k

    def join(a, b):
        parent[find(a)] = find(b)

    def place(item, pin, origin):
        return item["x"] + pin["x"] - origin[0], item["y"] + pin["y"] - origin[1]

    # One schematic, its points and labels scoped by its instance path ("1" for the root's
    # page 1); its blocks' schematics below it.
    def walk(path, scope, instance):
        parts, ports, wires, blocks, own_instance = read_schematic(path)
        instance = instance if instance is not None else own_instance
        segments = []
        for w in wires:
            if w["bus"]:
                continue
            key = ("wire", scope, id(w))
            for x1, y1, x2, y2 in w["segs"]:
                segments.append((x1, y1, x2, y2))
                join(("pt", scope, x1, y1), key)
                join(("pt", scope, x2, y2), key)
            if w["label"] and len(members(w["label"])) == 1:
                join(key, ("label", scope, w["label"]))
        points = {k for k in list(parent) if k[0] == "pt" and k[1] == scope}
        for _, _, x, y in points:
            for x1, y1, x2, y2 in segments:
                if min(x1, x2) <= x <= max(x1, x2) and min(y1, y2) <= y <= max(y1, y2) and (x1 == x2 or y1 == y2):
                    join(("pt", scope, x, y), ("pt", scope, x1, y1))
        for p in ports:
            sym = symbols[p["sym"]]
            label = ("label", None if sym["type"] == "g" else scope, p["attrs"].get("LABEL", sym["label"]))
            for pin in sym["pins"]:
                join(("pt", scope) + place(p, pin, sym["origin"]), label)
        for b in blocks:
            child = os.path.join(os.path.dirname(path), b["views"]["DEFAULT"])
            inner = '%s;%s:"%s";1' % (scope, b["id"], os.path.splitext(os.path.basename(child))[0])
            for pin in b["pins"]:
                join(("pt", scope) + place(b, pin, (0, 0)), ("label", inner, pin["name"]))
            walk(child, inner, instance)
        for p in parts:
            p["attrs"].update(instance.get("%s;%s" % (scope, p["id"]), {}))
            sym = symbols[p["sym"]]
            if sym["sim"] or "PKGREF" not in p["attrs"]:
                continue
            package = packages.get(p["sym"])
            gate = p["attrs"].get("GATE", "")
            for pin in sym["pins"]:
                if package and pin["name"] in package["power"]:
                    net = p["attrs"].get("ipin(%s)" % pin["name"], sym["ipins"].get(pin["name"], ""))
                    if net and pin["pin"]:
                        name = p["attrs"]["PKGREF"] + "." + pin["pin"]
                        join(("power", name), ("label", None, net))
                        pins.append((name, ("power", name)))
                    continue
                number = pin["pin"]
                if package and pin["name"] in package["pins"]:
                    index = package["gates"].index(gate) if gate in package["gates"] else 0
                    number = package["pins"][pin["name"]][index]
                at = ("pt", scope) + place(p, pin, sym["origin"])
                find(at)
                pins.append((p["attrs"]["PKGREF"] + "." + number, at))

    walk(sch, "1", None)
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
