"""An independent reader of the writer's full test board: every primitive, padstack, route and
feature with its coordinates, every reference resolved to a defined id, every id unique.
Prints one line per finding and exits 1 when any reference is dangling or an id repeats."""
import sys
from collections import Counter

from lxml import etree

NS = "{http://webstds.ipc.org/2581}"


def local(tag):
    return tag.split("}", 1)[-1] if isinstance(tag, str) else ""


def num(value):
    return f"{float(value):g}"


SET_LEVEL = {"ColorRef", "Color", "LineDescRef", "LineDesc", "Attribute"}


def main(path):
    root = etree.parse(path).getroot()
    problems = []
    ids = {}
    for kind in ("EntryStandard", "EntryUser", "EntryFont", "EntryLineDesc", "EntryColor", "EntryFirmware"):
        found = [e.get("id") for e in root.iter(NS + kind)]
        repeated = [i for i, n in Counter(found).items() if n > 1]
        if repeated:
            problems.append(f"{kind} ids written twice: {repeated}")
        ids[kind] = set(found)
    layers = {e.get("name") for e in root.iter(NS + "Layer")}
    refs = {
        "StandardPrimitiveRef": "EntryStandard",
        "UserPrimitiveRef": "EntryUser",
        "FontRef": "EntryFont",
        "LineDescRef": "EntryLineDesc",
        "ColorRef": "EntryColor",
    }
    for element, entry in refs.items():
        for e in root.iter(NS + element):
            if e.get("id") not in ids[entry]:
                problems.append(f"{element} {e.get('id')} names no {entry}")
    for e in root.iter():
        for attribute in ("layerRef", "fromLayer", "toLayer", "layerOrGroupRef"):
            value = e.get(attribute)
            if value is not None and value not in layers:
                problems.append(f"{local(e.tag)} {attribute}={value} names no Layer")

    primitives = Counter(local(child.tag) for entry in root.iter(NS + "EntryStandard") for child in entry)
    print("standard primitives:", " ".join(sorted(primitives)))
    print("user entries:", len(ids["EntryUser"]), "fonts:", len(ids["EntryFont"]))
    for stack in root.iter(NS + "PadStack"):
        hole = stack.find(NS + "LayerHole")
        if hole is not None:
            print("padstack hole", hole.get("name"), num(hole.get("x")), num(hole.get("y")))
        for pad in stack.iter(NS + "LayerPad"):
            loc = pad.find(NS + "Location")
            shape = pad.find(NS + "StandardPrimitiveRef")
            print("padstack pad", pad.get("layerRef"), num(loc.get("x")), num(loc.get("y")), shape.get("id"))
    for route in root.iter(NS + "Route"):
        print("route", route.get("net"), "layers", len(route.findall(NS + "LayerFeature")))
    for layer in root.iter(NS + "LayerFeature"):
        for s in layer.iter(NS + "Set"):
            for feature in s:
                if local(feature.tag) in SET_LEVEL:
                    continue
                loc = feature.find(NS + "Location")
                if loc is not None:
                    where = f"{num(loc.get('x'))} {num(loc.get('y'))}"
                elif feature.get("x") is not None:
                    where = f"{num(feature.get('x'))} {num(feature.get('y'))}"
                else:
                    where = "-"
                print("feature", layer.get("layerRef"), local(feature.tag), where)
    for p in problems:
        print("PROBLEM", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
