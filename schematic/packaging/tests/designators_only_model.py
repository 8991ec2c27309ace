"""A model of numbering parts without changing their gates, written apart from the suite's code.

Input files (one list each, answered one after the other, each answer ended by "--"): the first line "<mode> <first number> <page increment>", then one part a line:
    <template>|<designator>|<gate>|<part>|<net on the shared pin>|<page>|<gates of its package>
Prints one designator a line, in the parts' order.

Rules: in mode 0 a part whose designator has a number keeps it; in mode 2 every part is numbered
anew. A kept designator of a package of several gates opens the device's other gates, or takes
its own gate of a device opened before. Then, in the parts' order, a part with a gate takes the
first free gate of that name of an opened device of the same part and net, else the first free
number from its page's start (and opens the device's other gates); a part without a gate takes
a number of its own."""
import re
import sys

GATES = ["A", "B", "C", "D"]


def main(path):
    lines = [line for line in open(path).read().split("\n") if line]
    mode, first, step = (int(w) for w in lines[0].split())
    parts = [line.split("|") for line in lines[1:]]
    used = {}
    free = {}
    waiting = {}
    result = [None] * len(parts)

    def open_gates(pattern, designator, gate, part, net):
        for other in GATES:
            if other != gate:
                free[pattern].append({"designator": designator, "gate": other, "part": part, "net": net})

    for i, (template, designator, gate, part, net, page, gates) in enumerate(parts):
        used.setdefault(template, set())
        free.setdefault(template, [])
        waiting.setdefault(template, [])
        number = re.fullmatch(r"[A-Za-z]+([0-9]+)", designator) if mode == 0 else None
        if not number:
            waiting[template].append(i)
            continue
        n = int(number.group(1))
        result[i] = designator
        several = int(gates) > 1
        if n not in used[template]:
            if several and gate:
                open_gates(template, designator, gate, part, net)
            used[template].add(n)
        elif several:
            for slot in free[template]:
                if (slot["part"], slot["net"], slot["gate"], slot["designator"].upper()) == (part, net, gate, designator.upper()):
                    free[template].remove(slot)
                    break

    for template, queue in waiting.items():
        for i in queue:
            _, _, gate, part, net, page, gates = parts[i]
            several = int(gates) > 1
            taken = None
            if several and gate:
                for slot in free[template]:
                    if (slot["part"], slot["net"], slot["gate"]) == (part, net, gate):
                        taken = slot
                        break
            if taken:
                free[template].remove(taken)
                result[i] = taken["designator"]
                continue
            n = max(1, first + step * (int(page) - 1))
            while n in used[template]:
                n += 1
            used[template].add(n)
            result[i] = template.replace("?", str(n))
            if several and gate:
                open_gates(template, result[i], gate, part, net)
    for r in result:
        print(r)
    print("--")


if __name__ == "__main__":
    for name in sys.argv[1:]:
        main(name)
