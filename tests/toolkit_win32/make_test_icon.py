#!/usr/bin/env python3
"""Writes an icon of one colour (16, 20, 24, 32 and 48 px, 32 bits) for the
tests of the program's icon: make_test_icon.py OUT.ico"""
import struct
import sys

COLOUR = (0x20, 0xA0, 0x40)  # red, green, blue


def image(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    red, green, blue = COLOUR
    pixels = bytes([blue, green, red, 0xFF]) * (size * size)
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)  # all opaque
    return header + pixels + mask


def main():
    sizes = [16, 20, 24, 32, 48]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
