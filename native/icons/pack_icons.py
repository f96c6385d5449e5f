#!/usr/bin/env python3
"""Packs square PNG files into a Windows .ico or an Apple .icns container.

Both formats may hold the PNG files unchanged, so no image is re-encoded:
  pack_icons.py ico  OUT.ico  16.png 24.png ...
  pack_icons.py icns OUT.icns 16.png 32.png ...
"""
import struct
import sys

# The .icns element type for a PNG of each edge length.
ICNS_TYPES = {16: b"icp4", 32: b"icp5", 64: b"icp6", 128: b"ic07", 256: b"ic08", 512: b"ic09"}


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    if width != height:
        raise ValueError("icon images must be square")
    return width


def pack_ico(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, bodies = b"", b""
    for size, data in images:
        edge = 0 if size >= 256 else size  # 0 stands for 256 in the directory
        entries += struct.pack("<BBBBHHII", edge, edge, 0, 0, 1, 32, len(data), offset)
        bodies += data
        offset += len(data)
    return header + entries + bodies


def pack_icns(images):
    body = b""
    for size, data in images:
        if size not in ICNS_TYPES:
            raise ValueError(f"no .icns type for {size} px")
        body += ICNS_TYPES[size] + struct.pack(">I", 8 + len(data)) + data
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def main(argv):
    kind, out, paths = argv[1], argv[2], argv[3:]
    images = []
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        images.append((png_size(data), data))
    packed = {"ico": pack_ico, "icns": pack_icns}[kind](images)
    with open(out, "wb") as f:
        f.write(packed)


if __name__ == "__main__":
    main(sys.argv)
