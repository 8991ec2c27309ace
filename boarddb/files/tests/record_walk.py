"""The framing of a BoardDb record file, shared by the test readers that know nothing of the
suite: each record is an int16 kind, a uint16 length and the payload (little-endian)."""

import struct


def records(data):
    """Yields (kind, payload) for each record of the file's bytes, stopping at a cut prefix."""
    at = 0
    while at + 4 <= len(data):
        kind, length = struct.unpack_from("<hH", data, at)
        yield kind, data[at + 4:at + 4 + length]
        at += 4 + length
