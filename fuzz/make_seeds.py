#!/usr/bin/env python3
"""Writes seed inputs for the reader fuzz targets: files of every kind the
readers accept or refuse, one folder per target (bmp, pcx, pal, tiff).

    make_seeds.py OUTDIR [--small]

--small leaves out the pictures larger than a few kilobytes (the committed
regression inputs are the small set)."""

import os
import struct
import sys


def le16(v):
    return struct.pack("<H", v & 0xFFFF)


def le32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


# --- BMP ---------------------------------------------------------------------

def bmp(sig=b"BM", hs=40, wide=4, tall=2, planes=1, bits=8, compression=0,
        colors=0, entries=None, pixels=True, rows=None):
    """A BMP file laid out the way the readers take it: headers, a full
    colour table, then the rows (bottom-up unless tall is negative)."""
    if hs == 12:
        info = le16(wide) + le16(tall) + le16(planes) + le16(bits)
    else:
        info = (le32(wide) + le32(tall) + le16(planes) + le16(bits) +
                le32(compression) + le32(0) + le32(2835) + le32(2835) +
                le32(colors) + le32(0))
        if hs >= 56:
            info += le32(0xF800) + le32(0x07E0) + le32(0x001F) + le32(0)
        if hs > 56:
            info += bytes(range(hs - 56))
        if hs < 40:
            info = info[:max(hs - 4, 0)]
    if entries is None:
        entries = 1 << bits if bits <= 8 else 0
    per = 3 if hs == 12 else 4
    table = b"".join(bytes([(7 * k) & 255, (13 * k) & 255, (29 * k) & 255, 0][:per])
                     for k in range(entries))
    data = b""
    if pixels:
        count = abs(tall) if rows is None else rows
        width = max(wide, 0)
        row_bytes = (width * bits + 7) // 8
        stride = (row_bytes + 3) // 4 * 4
        for y in range(count):
            data += bytes(((x * 37 + y * 11) ^ 0x5A) & 255 for x in range(row_bytes))
            data += bytes(stride - row_bytes)
    body = info + table + data
    offset = 14 + len(info) + len(table)
    return sig + le32(14 + 4 + len(body)) + le32(0) + le32(offset) + le32(hs) + body


def bmp_seeds(small):
    s = {}
    for sig in (b"BM", b"BA", b"IC", b"PT", b"CI", b"CP"):
        s["sig-" + sig.decode()] = bmp(sig=sig, bits=1, wide=10, tall=3)
    for sig in (b"bm", b"MB", b"B\0"):
        s["sig-refused-" + sig.hex()] = bmp(sig=sig, bits=1)
    for hs in (12, 40, 56, 57, 60, 64):
        s["hs-%d" % hs] = bmp(hs=hs, bits=4, wide=5, tall=3)
    for hs in (0, 11, 13, 39, 41, 52, 55, 65, 108, 124, 0xFFFFFFFF):
        s["hs-refused-%d" % hs] = bmp(hs=hs if hs < 40 else 40, bits=1)[:14] + le32(hs) + bytes(60)
    for bits, wide in ((1, 10), (1, 8), (1, 33), (2, 5), (2, 4), (4, 3), (4, 8), (8, 5), (8, 8)):
        s["bits-%d-wide-%d" % (bits, wide)] = bmp(bits=bits, wide=wide, tall=3)
        s["bits-%d-wide-%d-hs12" % (bits, wide)] = bmp(hs=12, bits=bits, wide=wide, tall=2)
    for bits in (16, 24, 32):
        s["bits-%d" % bits] = bmp(bits=bits, wide=3, tall=2)
    for bits in (0, 3, 15, 64, 0xFFFF):
        s["bits-refused-%d" % bits] = bmp(bits=bits, entries=2, wide=3, tall=2, pixels=False) + bytes(16)
    for planes in (0, 2, 0xFFFF):
        s["planes-%d" % planes] = bmp(planes=planes, bits=1)
    for colors in (16, 256, 257, 0xFFFFFFFF):
        s["colors-%d" % colors] = bmp(colors=colors, bits=8, wide=2, tall=1)
    for compression in (1, 2, 3, 0xFFFFFFFF):
        s["compression-%d" % compression] = bmp(compression=compression, bits=8, wide=4, tall=2)
    s["top-down"] = bmp(bits=4, wide=5, tall=-3)
    s["top-down-1bit"] = bmp(bits=1, wide=9, tall=-2)
    s["wide-negative"] = bmp(bits=8, wide=-4, tall=2)
    s["wide-min"] = bmp(bits=8, wide=-0x80000000, tall=1, pixels=False)
    s["tall-min"] = bmp(bits=8, wide=1, tall=-0x80000000, pixels=False) + bytes(64)
    s["wide-zero"] = bmp(bits=8, wide=0, tall=3)
    s["tall-zero"] = bmp(bits=8, wide=3, tall=0)
    s["hs12-wide-ffff"] = bmp(hs=12, bits=1, wide=0xFFFF, tall=1, pixels=False) + bytes(64)
    s["huge-cut"] = bmp(bits=8, wide=40000, tall=40000, pixels=False) + bytes(300)
    s["huge-1bit-cut"] = bmp(bits=1, wide=0x7FFFFFFF, tall=0x7FFFFFFF, pixels=False) + bytes(64)
    s["wide-65536-cut"] = bmp(bits=4, wide=65536, tall=1, pixels=False) + bytes(100)
    s["over-65535-cut"] = bmp(bits=8, wide=256, tall=256, pixels=False) + bytes(5000)
    whole = bmp(bits=8, wide=5, tall=3)
    for cut in (0, 1, 2, 10, 17, 18, 30, 53, 54, 300, 1077, 1078, 1085, len(whole) - 4, len(whole) - 3,
                len(whole) - 1):
        s["cut-%d" % cut] = whole[:cut]
    whole12 = bmp(hs=12, bits=1, wide=3, tall=2)
    for cut in (20, 25, 26, 28, 32):
        s["cut-hs12-%d" % cut] = whole12[:cut]
    whole60 = bmp(hs=60, bits=2, wide=3, tall=2)
    for cut in (60, 70, 73, 74, 80):
        s["cut-hs60-%d" % cut] = whole60[:cut]
    # The pixel reader takes rows through a 64 KiB staging buffer. These
    # pictures fill it more than once, or have a row longer than it (with
    # and without filler, bottom-up and top-down, cut short): larger than the
    # rest, they are in the small set all the same, with as few pixels as
    # such files allow, since every pixel costs the fuzzer time.
    s["pixels-65535"] = bmp(bits=8, wide=255, tall=257)
    s["row-over-staging-with-filler"] = bmp(bits=8, wide=65537, tall=1)
    s["row-over-staging-top-down"] = bmp(bits=4, wide=131080, tall=-1)
    s["row-over-staging-cut"] = bmp(bits=8, wide=65537, tall=1, pixels=False) + bytes(100)
    if not small:
        s["pixels-65536"] = bmp(bits=8, wide=256, tall=256)
        s["pixels-320x200-4bit"] = bmp(bits=4, wide=320, tall=200)
        s["pixels-1bit-512x128"] = bmp(bits=1, wide=512, tall=-128)
        s["pixels-65536-2bit"] = bmp(bits=2, wide=1024, tall=64)
    return s


# --- PCX ---------------------------------------------------------------------

def pcx_header(manufacturer=10, version=5, encoding=1, bits=8, window=(0, 0, 3, 2),
               reserved=0, planes=1, bytes_per_line=None):
    x0, y0, x1, y1 = window
    if bytes_per_line is None:
        bytes_per_line = x1 + 1
    h = bytes([manufacturer, version, encoding, bits])
    h += le16(x0) + le16(y0) + le16(x1) + le16(y1) + le16(72) + le16(72)
    h += bytes((k * 17) & 255 for k in range(48))
    h += bytes([reserved, planes]) + le16(bytes_per_line) + le16(1) + le16(320) + le16(200)
    h += bytes((k * 5 + 1) & 255 for k in range(54))
    assert len(h) == 128
    return h


def pcx_rle(values):
    """Run-length packets: runs of up to 63, a value with both top bits
    set always as a packet."""
    out = b""
    k = 0
    while k < len(values):
        v = values[k]
        n = 1
        while k + n < len(values) and values[k + n] == v and n < 63:
            n += 1
        if n > 1 or v & 0xC0 == 0xC0:
            out += bytes([0xC0 | n, v])
        else:
            out += bytes([v])
        k += n
    return out


PCX_PALETTE = b"\x0c" + bytes((k * 3) & 255 for k in range(768))


def pcx(window=(0, 0, 3, 2), values=None, palette=PCX_PALETTE, **kw):
    x0, y0, x1, y1 = window
    count = (x1 + 1) * (y1 + 1)
    if values is None:
        values = [(k * 7) % 200 for k in range(count)]
    return pcx_header(window=window, **kw) + pcx_rle(values) + palette


def pcx_seeds(small):
    s = {}
    s["picture-4x3"] = pcx()
    for version in range(6):
        s["version-%d" % version] = pcx(version=version)
    for version in (6, 255):
        s["version-refused-%d" % version] = pcx(version=version)
    s["manufacturer-11"] = pcx(manufacturer=11)
    for encoding in (0, 2):
        s["encoding-%d" % encoding] = pcx(encoding=encoding)
    for bits in (1, 2, 4):
        s["bits-%d" % bits] = pcx(bits=bits, values=[k & ((1 << bits) - 1) for k in range(12)])
    for bits in (0, 3, 24):
        s["bits-refused-%d" % bits] = pcx(bits=bits)
    s["reserved-1"] = pcx(reserved=1)
    s["planes-3"] = pcx(planes=3)
    s["bytes-per-line-6"] = pcx(bytes_per_line=6)
    s["window-offset"] = pcx(window=(2, 1, 5, 3))
    s["window-backwards"] = pcx(window=(9, 9, 1, 1))
    head = pcx_header(window=(0, 0, 3, 2))
    s["run-zero"] = head + bytes([0xC0, 0x55]) + bytes(12) + PCX_PALETTE
    s["runs-mixed"] = head + bytes([0xC5, 0x07, 0x3F, 0xBF, 0xC0, 0x01, 0xC4, 0xC1]) + bytes(1) + PCX_PALETTE
    s["run-past-end"] = head + bytes([0xFF, 0x09]) + PCX_PALETTE
    s["run-across-lines"] = head + bytes([0xC6, 0x01, 0xC6, 0x02]) + PCX_PALETTE
    s["palette-marker-11"] = head + pcx_rle([1] * 12) + b"\x0b" + PCX_PALETTE[1:]
    s["palette-cut"] = head + pcx_rle([1] * 12) + PCX_PALETTE[:400]
    s["palette-none"] = head + pcx_rle([1] * 12)
    s["data-cut"] = head + bytes([0xC5, 0x07, 0x01])
    s["data-cut-in-run"] = head + bytes([0xC5])
    s["huge-cut"] = pcx_header(window=(0, 0, 0xFFFF, 0xFFFF)) + bytes([0xFF, 0x01] * 40)
    s["wide-65535"] = pcx_header(window=(0, 0, 0xFFFE, 0)) + bytes([0xFF, 0x02] * 1041) + PCX_PALETTE
    s["single-pixel"] = pcx(window=(0, 0, 0, 0), values=[0xC3])
    s["picture-single-values-16x8"] = pcx(window=(0, 0, 15, 7), values=[(k * 5) % 180 for k in range(128)])
    s["picture-320x200"] = pcx(window=(0, 0, 319, 199), values=[(k // 97) & 255 for k in range(64000)])
    s["picture-256x256"] = pcx(window=(0, 0, 255, 255), values=[(k // 300) & 63 for k in range(65536)])
    whole = pcx()
    for cut in (0, 1, 2, 3, 4, 10, 64, 65, 74, 100, 127, 128, 130):
        s["cut-%d" % cut] = whole[:cut]
    if not small:
        s["picture-noisy-200x150"] = pcx(window=(0, 0, 199, 149),
                                         values=[(k * 2654435761 >> 13) & 255 for k in range(30000)])
    return s


# --- raw palettes and TIFF headers -------------------------------------------

def pal_seeds(small):
    full = bytes([255, 128, 0]) + bytes((k * 11) & 255 for k in range(765))
    return {
        "palette-768": full,
        "palette-769": full + b"\x01",
        "palette-1536": full + full,
        "palette-767": full[:767],
        "palette-300": full[:300],
        "palette-1": full[:1],
        "empty": b"",
    }


def tiff_seeds(small):
    return {
        "ii-42": b"II\x2a\x00\x08\x00\x00\x00",
        "mm-42": b"MM\x00\x2a\x00\x00\x00\x08",
        "ii-with-ifd": b"II\x2a\x00\x08\x00\x00\x00" + bytes(range(64)),
        "im": b"IM\x2a\x00\x08\x00\x00\x00",
        "mi": b"MI\x2a\x00\x08\x00\x00\x00",
        "ii-cut-2": b"II",
        "mm-cut-5": b"MM\x00\x2a\x00",
        "i": b"I",
        "empty": b"",
        "bmp": bmp(bits=1, wide=2, tall=1),
    }


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    small = "--small" in sys.argv[2:]
    for target, make in (("bmp", bmp_seeds), ("pcx", pcx_seeds), ("pal", pal_seeds), ("tiff", tiff_seeds)):
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for name, content in make(small).items():
            with open(os.path.join(folder, "seed-" + name), "wb") as f:
                f.write(content)


if __name__ == "__main__":
    main()
