#!/usr/bin/env python3
"""The values a simulator run left, read outside the program: the first plot of an ngspice raw
file (binary or ASCII) and, for each PART:PIN argument, the voltage of the node the alias file
(.als) gives that pin. Prints "PART:PIN value" a line; fails when a pin or node is missing."""
import re
import struct
import sys


def first_plot(raw):
    data = open(raw, "rb").read()
    names, count, points, flags, at = [], 0, 1, "real", 0
    while at < len(data):
        end = data.index(b"\n", at)
        line = data[at:end].decode("latin-1")
        at = end + 1
        key = line.split(":", 1)[0].strip().lower()
        if key == "flags":
            flags = line.split(":", 1)[1].strip().lower()
        elif key == "no. variables":
            count = int(line.split(":", 1)[1])
        elif key == "no. points":
            points = int(line.split(":", 1)[1])
        elif key == "variables":
            for _ in range(count):
                end = data.index(b"\n", at)
                names.append(data[at:end].decode("latin-1").split()[1].lower())
                at = end + 1
        elif key == "binary":
            width = 2 if "complex" in flags else 1
            values = struct.unpack_from("<%dd" % (count * width), data, at)
            return {n: values[i * width] for i, n in enumerate(names)}
        elif key == "values":
            text = data[at:].decode("latin-1").split()
            values = [float(v.split(",")[0]) for i, v in enumerate(text) if i % (count + 1) != 0]
            return dict(zip(names, values[:count]))
    sys.exit("no plot in " + raw)


def node_of(als, part, pin):
    for line in open(als, encoding="latin-1"):
        m = re.match(r"\S+\s+(\S+)\((.*)\)\s*$", line.strip())
        if m and m.group(1) == part:
            for name, node in re.findall(r"(\S+?)=(\S+)", m.group(2)):
                if name == pin:
                    return node
    sys.exit("no pin %s:%s in %s" % (part, pin, als))


if __name__ == "__main__":
    plot = first_plot(sys.argv[1])
    for wanted in sys.argv[3:]:
        part, pin = wanted.split(":")
        node = node_of(sys.argv[2], part, pin).lower()
        value = 0.0 if node == "0" else plot.get("v(%s)" % node, plot.get(node))
        if value is None:
            sys.exit("no node %s in the plot (%s)" % (node, " ".join(plot)))
        print(wanted, value)
