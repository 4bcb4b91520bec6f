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


def photo(shift):
    # A sunset over water; SHIFT moves the sun for the second picture.
    def pixel(x, y):
        sx, sy = 130 + shift, 70
        if y < 95:
            t = y / 95
            sky = (int(250 - 60 * t), int(150 - 70 * t), int(90 + 60 * t))
            if math.hypot(x - sx, y - sy) < 26:
                return (255, 230, 140)
            return sky
        t = (y - 95) / 55
        glitter = 40 if abs(x - sx) < 20 and (x + y) % 7 == 0 else 0
        return (int(40 + 30 * (1 - t)) + glitter, int(70 + 40 * (1 - t)) + glitter, int(120 + 50 * (1 - t)))
    return png(200, 150, pixel)


def go_button(fill):
    # A rounded button with a right-pointing arrow.
    def pixel(x, y):
        inside = abs(x - 47.5) <= 45 and abs(y - 19.5) <= 17 and math.hypot(max(abs(x - 47.5) - 28, 0), max(abs(y - 19.5) - 0, 0)) <= 17.5
        if not inside:
            return (240, 240, 240)
        u, v = x - 38, y - 19.5
        if 0 <= u <= 22 and abs(v) <= 11 * (1 - u / 22):
            return (255, 255, 255)
        if -14 <= u < 0 and abs(v) <= 4:
            return (255, 255, 255)
        return fill
    return png(96, 40, pixel)


def swf():
    # An uncompressed movie of one frame: a warm background colour, shown once.
    def rect_bits(xmin, xmax, ymin, ymax):
        nbits = 16
        bits = format(nbits, "05b") + "".join(format(v, "0%db" % nbits) for v in (xmin, xmax, ymin, ymax))
        bits += "0" * (-len(bits) % 8)
        return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))

    def tag(code, body):
        return struct.pack("<H", (code << 6) | len(body)) + body

    body = rect_bits(0, 200 * 20, 0, 140 * 20) + struct.pack("<HH", 12 << 8, 1)
    body += tag(9, bytes((250, 170, 60))) + tag(1, b"") + tag(0, b"")
    return b"FWS" + bytes((10,)) + struct.pack("<I", 8 + len(body)) + body


if __name__ == "__main__":
    HERE.mkdir(exist_ok=True)
    (HERE / "demo.ico").write_bytes(ico(32))
    (HERE / "background.png").write_bytes(png(640, 480, background))
    (HERE / "photo.png").write_bytes(photo(0))
    (HERE / "demo-photo2.png").write_bytes(photo(-60))
    (HERE / "go-off.png").write_bytes(go_button((60, 120, 200)))
    (HERE / "go-on.png").write_bytes(go_button((90, 160, 240)))
    (HERE / "go-down.png").write_bytes(go_button((30, 80, 150)))
    (HERE / "movie.swf").write_bytes(swf())
