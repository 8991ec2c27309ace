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


def read_assembly(root, problems):
    """The BOM against the components, each component's package and land pattern, the nets pin
    by pin, the AVL, vendor data, physical nets, step repeats and DFX measurements."""
    packages = {p.get("name"): p for p in root.iter(NS + "Package")}
    components = {c.get("refDes"): c for c in root.iter(NS + "Component")}
    persons = {p.get("name") for p in root.iter(NS + "Person")}
    enterprises = {e.get("id") for e in root.iter(NS + "Enterprise")}
    avl_items = {i.get("OEMDesignNumber") for i in root.iter(NS + "AvlItem")}
    bom_items = {i.get("OEMDesignNumberRef") for i in root.iter(NS + "BomItem")}
    for p in packages.values():
        land = p.find(NS + "LandPattern")
        pads = [] if land is None else land.findall(NS + "Pad")
        pins = [pin.get("number") for pin in p.findall(NS + "Pin")]
        print("package", p.get("name"), p.get("type"), "pads", len(pads), "pins", " ".join(pins))
        if not pads:
            problems.append(f"package {p.get('name')} has no land pattern pads")
    for c in components.values():
        x = c.find(NS + "Xform")
        loc = c.find(NS + "Location")
        rotation = num(x.get("rotation", "0")) if x is not None else "0"
        mirror = x.get("mirror", "false") if x is not None else "false"
        print("component", c.get("refDes"), c.get("packageRef"), c.get("layerRef"),
              num(loc.get("x")), num(loc.get("y")), rotation, mirror)
        if c.get("packageRef") not in packages:
            problems.append(f"component {c.get('refDes')} names no Package {c.get('packageRef')}")
    listed = Counter()
    for bom in root.iter(NS + "Bom"):
        for item in bom.iter(NS + "BomItem"):
            names = [r.get("name") for r in item.findall(NS + "RefDes")]
            listed.update(names)
            print("bom", bom.get("name"), item.get("OEMDesignNumberRef"), num(item.get("quantity")),
                  item.get("category"), " ".join(names))
            if float(item.get("quantity")) != len(names):
                problems.append(f"BomItem {item.get('OEMDesignNumberRef')} quantity differs from its RefDes")
            if avl_items and item.get("OEMDesignNumberRef") not in avl_items:
                problems.append(f"BomItem {item.get('OEMDesignNumberRef')} names no AvlItem")
            for name in names:
                c = components.get(name)
                if c is None:
                    problems.append(f"BOM RefDes {name} names no Component")
                elif item.get("packageRef") and c.get("packageRef") != item.get("packageRef"):
                    problems.append(f"BOM RefDes {name} has package {c.get('packageRef')}")
    for name in components:
        if listed[name] != 1:
            problems.append(f"Component {name} is listed {listed[name]} times in the BOM")
    for net in root.iter(NS + "LogicalNet"):
        members = []
        for pin in net.findall(NS + "PinRef"):
            members.append(f"{pin.get('componentRef')}.{pin.get('pin')}")
            c = components.get(pin.get("componentRef"))
            package = packages.get(c.get("packageRef")) if c is not None else None
            if package is None or pin.get("pin") not in {p.get("number") for p in package.findall(NS + "Pin")}:
                problems.append(f"net {net.get('name')} pin {members[-1]} is no pin of a placed package")
        print("net", net.get("name"), net.get("netClass"), " ".join(members))
    for item in root.iter(NS + "AvlItem"):
        mpns = []
        for vmpn in item.findall(NS + "AvlVmpn"):
            mpn = vmpn.find(NS + "AvlMpn")
            mpns.append(mpn.get("name") + ("*" if vmpn.get("chosen") == "true" else ""))
            vendor = vmpn.find(NS + "AvlVendor").get("enterpriseRef")
            if vendor not in enterprises:
                problems.append(f"AvlVendor {vendor} names no Enterprise")
        print("avl", item.get("OEMDesignNumber"), " ".join(mpns))
    for e in list(root.iter(NS + "ChangeRec")) + list(root.iter(NS + "Approval")):
        if e.get("personRef") not in persons:
            problems.append(f"{local(e.tag)} personRef {e.get('personRef')} names no Person")
    for v in root.iter(NS + "VplComponent"):
        if v.get("componentRef") not in components or v.get("bomItemRef") not in bom_items:
            problems.append(f"VplComponent {v.get('componentRef')} {v.get('bomItemRef')} dangles")
        print("vpl", v.get("componentRef"), v.get("bomItemRef"), v.get("vplPackageRef"),
              " ".join(c.get("cadMpn") for c in v.findall(NS + "CadVmpn")))
    for group in root.iter(NS + "PhyNetGroup"):
        for net in group.findall(NS + "PhyNet"):
            points = [f"{p.get('layerRef')}@{num(p.get('x'))},{num(p.get('y'))}" for p in net.findall(NS + "PhyNetPoint")]
            print("phynet", group.get("name"), net.get("name"), " ".join(points))
    for step in root.iter(NS + "Step"):
        for r in step.findall(NS + "StepRepeat"):
            print("repeat", step.get("name"), r.get("stepRef"), r.get("nx"), r.get("ny"), num(r.get("dx")),
                  num(r.get("dy")), num(r.get("angle")))
    for dfx in root.iter(NS + "DfxMeasurementList"):
        for m in dfx.findall(NS + "DfxMeasurement"):
            for d in m.findall(NS + "FeatureDescription"):
                print("dfx", dfx.get("name"), dfx.get("category"), num(m.get("value")), d.get("layerRef"),
                      len(d.findall(NS + "Location")), "shapes", len(m) - len(m.findall(NS + "FeatureDescription")))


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
    read_assembly(root, problems)
    for p in problems:
        print("PROBLEM", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
