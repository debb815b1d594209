#!/usr/bin/python3
"""Writes the pictures the decoding benchmarks read, into OUT_DIR.

Usage: make_fixtures.py TILE_SHEET OUT_DIR

All of them are made from the tile sheet, so that they hold the kind of
picture the game draws (flat water, bevels, glyphs) rather than noise:

  bmp8_256x160.bmp            the tile sheet itself, byte for byte
  bmp8_2048x2048.bmp          the sheet repeated, 8-bit, 40-byte header,
                              256 colours; rows need no filler
  bmp8_2048x2048_topdown.bmp  the same picture stored top row first
  bmp8_2046x2048.bmp          two columns fewer: rows of 2,046 bytes and
                              2 filler bytes
  bmp4_2046x2048.bmp          4-bit, the sheet's index modulo 16 on its first
                              16 colours: rows of 1,023 bytes and 1 filler byte
  bmp1_2020x2048.bmp          1-bit, black where the sheet is colour 0 and
                              white elsewhere: rows of 253 bytes, 3 filler bytes
  pcx8_320x200.pcx            a screen: the sheet on the background colour 6
  pcx8_2048x2048.pcx          the large picture again, 8-bit PCX with a VGA
                              palette

Pillow writes the 8-bit bottom-up BMP and the PCX files; the top-down and the
4- and 1-bit BMP files, which Pillow does not write, are written here. Each
file is checked after writing: a different Pillow could write another layout,
and the benchmarks must compare loaders on the layout they name.
"""
import os
import shutil
import struct
import sys

from PIL import Image


def tiled(sheet, wide, tall):
    img = Image.new("P", (wide, tall), 6)
    img.putpalette(full_palette(sheet))
    for y in range(0, tall, sheet.height):
        for x in range(0, wide, sheet.width):
            img.paste(sheet, (x, y))
    return img


def full_palette(sheet):
    pal = list(sheet.getpalette() or [])[:768]
    return pal + [0] * (768 - len(pal))


def row_bytes(wide, bits):
    """Bytes of one stored row, its filler included."""
    return (wide * bits + 31) // 32 * 4


def write_bmp(path, img, bits, top_down=False):
    """An uncompressed BMP with a 40-byte header and a full colour table."""
    wide, tall = img.size
    colours = 1 << bits
    pal = full_palette(img)
    table = b"".join(bytes((pal[3 * k + 2], pal[3 * k + 1], pal[3 * k], 0)) for k in range(colours))
    stride = row_bytes(wide, bits)
    pixels = img.tobytes()
    rows = []
    for y in range(tall):
        row = pixels[y * wide:(y + 1) * wide]
        if bits < 8:
            per_byte = 8 // bits
            row = bytes(
                sum(v << (8 - bits * (k + 1)) for k, v in enumerate(row[x:x + per_byte]))
                for x in range(0, wide, per_byte))
        rows.append(row.ljust(stride, b"\0"))
    if not top_down:
        rows.reverse()
    offset = 14 + 40 + len(table)
    with open(path, "wb") as out:
        out.write(struct.pack("<2sIII", b"BM", offset + stride * tall, 0, offset))
        out.write(struct.pack("<IiiHHIIiiII", 40, wide, -tall if top_down else tall, 1, bits, 0,
                              stride * tall, 2835, 2835, colours, 0))
        out.write(table)
        out.writelines(rows)


def check_bmp(path, wide, tall, bits=8):
    data = open(path, "rb").read()
    offset, header_size, w, h, planes, bpp = struct.unpack_from("<IIiiHH", data, 10)
    expect = (14 + 40 + 4 * (1 << bits), 40, wide, tall, 1, bits)
    if (offset, header_size, w, h, planes, bpp) != expect:
        sys.exit(f"{path}: unexpected BMP layout {(offset, header_size, w, h, planes, bpp)}")
    if len(data) != offset + row_bytes(wide, bits) * abs(tall):
        sys.exit(f"{path}: unexpected size {len(data)}")


def reduced(img, bits, index):
    """The picture with each palette index mapped by `index`, on the colours
    those indices name."""
    out = img.point(lambda v: index(v))
    out.putpalette(full_palette(img)[:3 * (1 << bits)] if bits == 4 else [0, 0, 0, 255, 255, 255])
    return out


def check_pcx(path, wide, tall):
    data = open(path, "rb").read()
    maker, version, encoding, bpp, x0, y0, x1, y1 = struct.unpack_from("<BBBBHHHH", data, 0)
    planes, line = struct.unpack_from("<BH", data, 65)
    if (maker, version, encoding, bpp, x0, y0, x1, y1, planes, line) != (
            10, 5, 1, 8, 0, 0, wide - 1, tall - 1, 1, wide):
        sys.exit(f"{path}: unexpected PCX layout")
    if data[-769] != 12:
        sys.exit(f"{path}: no VGA palette at the end")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_fixtures.py TILE_SHEET OUT_DIR")
    sheet_path, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    sheet = Image.open(sheet_path)
    if sheet.mode != "P" or sheet.size != (256, 160):
        sys.exit(f"{sheet_path}: expected a 256 x 160 picture with a palette")
    sheet.load()

    path = os.path.join(out, "bmp8_256x160.bmp")
    shutil.copyfile(sheet_path, path)
    check_bmp(path, 256, 160)

    big = tiled(sheet, 2048, 2048)
    path = os.path.join(out, "bmp8_2048x2048.bmp")
    big.save(path, "BMP")
    check_bmp(path, 2048, 2048)

    path = os.path.join(out, "bmp8_2048x2048_topdown.bmp")
    write_bmp(path, big, 8, top_down=True)
    check_bmp(path, 2048, -2048)

    narrow = big.crop((0, 0, 2046, 2048))
    path = os.path.join(out, "bmp8_2046x2048.bmp")
    narrow.save(path, "BMP")
    check_bmp(path, 2046, 2048)

    path = os.path.join(out, "bmp4_2046x2048.bmp")
    write_bmp(path, reduced(narrow, 4, lambda v: v % 16), 4)
    check_bmp(path, 2046, 2048, 4)

    path = os.path.join(out, "bmp1_2020x2048.bmp")
    write_bmp(path, reduced(big.crop((0, 0, 2020, 2048)), 1, lambda v: 0 if v == 0 else 1), 1)
    check_bmp(path, 2020, 2048, 1)

    path = os.path.join(out, "pcx8_2048x2048.pcx")
    big.save(path, "PCX")
    check_pcx(path, 2048, 2048)

    screen = Image.new("P", (320, 200), 6)
    screen.putpalette(full_palette(sheet))
    screen.paste(sheet, (32, 20))
    path = os.path.join(out, "pcx8_320x200.pcx")
    screen.save(path, "PCX")
    check_pcx(path, 320, 200)


if __name__ == "__main__":
    main()
