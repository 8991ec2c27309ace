"""The placement matrices of a saved board, read with the record reader of layout/edit/tests:
one line of column positions and one of row positions per matrix, ascending.

Usage: saved_matrices.py READER_DIR BOARD
"""
import sys

sys.path.insert(0, sys.argv[1])
import board_records  # noqa: E402

NO_LINE = 0x7FFFFFFF
MATRIX = 12

for o in board_records.read(sys.argv[2])["obs"]:
    if o["kind"] == MATRIX:
        print(*sorted(c["x"] for c in o["corners"] if c["x"] != NO_LINE))
        print(*sorted(c["y"] for c in o["corners"] if c["y"] != NO_LINE))
