#!/usr/bin/env python3
"""After the day: the design and the board as the programs left them, against the snapshots the
steps kept and against each other, read with the outside readers (schematic_nets.py,
day_board.py). The schematic's nets are compared with those of the latest kept schematic, the
board's components and nets with those of the latest kept board, and the schematic's nets with
the board's. A snapshot that no step kept is skipped with a line that says so. Prints one line
per comparison ("same ..." or "differs ..." with both sides, or "skipped ..."); exits 1 when one
differs.

usage: restart_check.py DESIGN.sch BOARD.qel LIBRARY_FOLDER KEPT_FOLDER
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests"))
sys.path.insert(0, here)
from day_board import components_and_nets as board  # noqa: E402
from schematic_nets import schematic_nets  # noqa: E402

# The snapshots, the latest step's first.
SCHEMATICS = ["day-annotated.sch", "day-packaged.sch"]
BOARDS = ["day-annotated.qel", "day-routed.qel", "day-forward.qel"]


def latest(kept, names):
    for name in names:
        if os.path.exists(os.path.join(kept, name)):
            return os.path.join(kept, name)
    return None


def report(what, mine, theirs):
    if mine == theirs:
        print("same", what)
        return 0
    print("differs", what)
    print("  now: ", sorted(sorted(n) if isinstance(n, frozenset) else n for n in mine))
    print("  kept:", sorted(sorted(n) if isinstance(n, frozenset) else n for n in theirs))
    return 1


def main(sch, qel, library, kept):
    slb, plb = os.path.join(library, "sample.slb"), os.path.join(library, "sample.plb")
    failed = 0
    nets = schematic_nets(sch, slb, plb)
    snapshot = latest(kept, SCHEMATICS)
    if snapshot:
        failed += report("schematic nets as " + os.path.basename(snapshot), nets, schematic_nets(snapshot, slb, plb))
    else:
        print("skipped schematic: no step kept one of", ", ".join(SCHEMATICS))
    comps, board_nets = board(qel)
    snapshot = latest(kept, BOARDS)
    if snapshot:
        their_comps, their_nets = board(snapshot)
        failed += report("board components as " + os.path.basename(snapshot), comps, their_comps)
        failed += report("board nets as " + os.path.basename(snapshot), board_nets, their_nets)
    else:
        print("skipped board: no step kept one of", ", ".join(BOARDS))
    failed += report("schematic nets as the board's", nets, board_nets)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
