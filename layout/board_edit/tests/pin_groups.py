#!/usr/bin/python3
"""The pin groups of every net of a saved board, by networkx over the records as another
program would read them (layout/edit/tests/board_records.py): one node per pin end
"component.pin", one edge per connection with two pin ends. Prints one line per net:
"net <id>: A.1 B.2 | C.1" (pins sorted within a group, groups sorted); a free end counts
as no node. Usage: pin_groups.py BOARD"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "edit", "tests"))
import board_records  # noqa: E402
import networkx  # noqa: E402

board = board_records.read(sys.argv[1])
names = [c["name"] for c in board["comps"]]
graphs = {}
for c in board["conns"]:
    g = graphs.setdefault(c["net"], networkx.Graph())
    ends = [f"{names[e[0] - 1]}.{e[1]}" for e in (c["from"], c["to"]) if e[0] > 0]
    for e in ends:
        g.add_node(e)
    if len(ends) == 2:
        g.add_edge(*ends)
for net in sorted(graphs):
    groups = sorted(" ".join(sorted(comp)) for comp in networkx.connected_components(graphs[net]))
    print(f"net {net}: " + " | ".join(groups))
