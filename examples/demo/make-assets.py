#!/usr/bin/env python3
"""Draws the demo's icon and background picture with the standard library alone."""
import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent / "assets"


def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def background(x, y):
    # A calm diagonal gradient from deep blue to teal with soft rings.
    t = (x / 640 + y / 480) / 2
    ring = 0.5 + 0.5 * math.sin(math.hypot(x - 470, y - 120) / 18)
    r = int(20 + 30 * t + 10 * ring)
    g = int(60 + 110 * t + 15 * ring)
    b = int(120 + 80 * (1 - t) + 20 * ring)
    return (r, g, b)


def icon_pixel(x, y, size):
    # An orange rounded square with a white "play" mark; BGRA.
    cx = cy = (size - 1) / 2
    inside = max(abs(x - cx), abs(y - cy)) <= size / 2 - 2
    if not inside:
        return (0, 0, 0, 0)
    u, v = (x - size * 0.32) / size, (y - cy) / size
    if 0 <= u <= 0.42 and abs(v) <= 0.3 * (1 - u / 0.42):
        return (255, 255, 255, 255)
    return (40, 140, 240, 255)


def ico(size):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        rows.append(b"".join(bytes(icon_pixel(x, y, size)) for x in range(size)))
    xor = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    and_mask = b"\x00" * mask_row * size
    dib = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0) + xor + and_mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(dib), 6 + 16)
    return header + entry + dib


if __name__ == "__main__":
    HERE.mkdir(exist_ok=True)
    (HERE / "demo.ico").write_bytes(ico(32))
    (HERE / "background.png").write_bytes(png(640, 480, background))
