"""Writes waveform data files for the WaveStore tests, independently of the library.

Usage: make_waveform.py OUTPUT DESCRIPTION_JSON

DESCRIPTION_JSON: {"byteorder": "little" | "big", "blocks": [BLOCK, ...], "head": N, "tail": N}
BLOCK: {"kind": "S" | "A",
        "doubles": [...]            sweep values (64-bit), or
        "floats": [...]             result values (32-bit), row after row,
        "next_block": i             chain to block i (the distance is computed), or
        "next": n                   a raw distance (default 0: the chain ends),
        "length_field": n           a raw length field instead of the block's size minus one,
        "pad": n}                   zero bytes after the payload that belong to no block
"head" (default 16) zero bytes stand before the first block, as a simulator's file header does
(an offset of 0 means "no offset" to the reader); "tail" appends zero bytes at the end.
Prints the file offset of every block, one per line.
"""
import json
import struct
import sys


def main():
    output, description = sys.argv[1], json.loads(sys.argv[2])
    order = "<" if description.get("byteorder", "little") == "little" else ">"
    payloads = []
    for block in description["blocks"]:
        if "doubles" in block:
            payloads.append(struct.pack(order + "%dd" % len(block["doubles"]), *block["doubles"]))
        else:
            floats = block.get("floats", [])
            payloads.append(struct.pack(order + "%df" % len(floats), *floats))
    head = description.get("head", 16)
    offsets, at = [], head
    for block, payload in zip(description["blocks"], payloads):
        offsets.append(at)
        at += 13 + len(payload) + block.get("pad", 0)
    data = bytearray(head)
    for i, (block, payload) in enumerate(zip(description["blocks"], payloads)):
        if "next_block" in block:
            nxt = offsets[block["next_block"]] - offsets[i]
        else:
            nxt = block.get("next", 0)
        length = block.get("length_field", 13 + len(payload) - 1)
        data += struct.pack(order + "cqI", block["kind"].encode("ascii"), nxt, length)
        data += payload
        data += bytes(block.get("pad", 0))
    data += bytes(description.get("tail", 0))
    with open(output, "wb") as f:
        f.write(data)
    for offset in offsets:
        print(offset)


main()
