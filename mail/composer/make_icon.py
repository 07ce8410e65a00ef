#!/usr/bin/env python3
"""Draws the composer's icon (an envelope on the theme's blue) as a 32x32 and a 16x16 image in
one .ico file: make_icon.py OUTPUT.ico"""
import struct
import sys


def image(size):
    pixels = []
    for y in range(size):  # top row first; reversed below for the bottom-up bitmap
        row = []
        for x in range(size):
            margin = size // 8
            inside = margin <= x < size - margin and margin + size // 8 <= y < size - margin - size // 8
            if not inside:
                row.append((0, 0, 0, 0))
                continue
            top = margin + size // 8
            # The flap: two lines from the top corners meeting in the middle.
            flap = abs((x - size / 2 + 0.5)) * 0.6 + top
            edge = (x in (margin, size - margin - 1) or y in (top, size - margin - size // 8 - 1)
                    or abs(y - flap) < 0.9)
            row.append((40, 40, 120, 255) if edge else (250, 245, 225, 255))
        pixels.append(row)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def main():
    images = [(32, image(32)), (16, image(16))]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


main()
