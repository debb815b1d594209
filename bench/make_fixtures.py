#!/usr/bin/python3
"""Writes the pictures the decoding benchmarks read, into OUT_DIR.

Usage: make_fixtures.py TILE_SHEET OUT_DIR

All of them are made from the tile sheet, so that they hold the kind of
picture the game draws (flat water, bevels, glyphs) rather than noise:

  bmp8_256x160.bmp    the tile sheet itself, byte for byte
  bmp8_2048x2048.bmp  the sheet repeated, 8-bit, 40-byte header, 256 colours
  pcx8_320x200.pcx    a screen: the sheet on the background colour 6
  pcx8_2048x2048.pcx  the large picture again, 8-bit PCX with a VGA palette

Each file is checked after writing: a different Pillow could write another
layout, and the benchmarks must compare loaders on the layout they name.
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


def check_bmp(path, wide, tall):
    data = open(path, "rb").read()
    offset, header_size, w, h, planes, bpp = struct.unpack_from("<IIiiHH", data, 10)
    expect = (14 + 40 + 1024, 40, wide, tall, 1, 8)
    if (offset, header_size, w, h, planes, bpp) != expect:
        sys.exit(f"{path}: unexpected BMP layout {(offset, header_size, w, h, planes, bpp)}")
    if len(data) != offset + wide * tall:
        sys.exit(f"{path}: unexpected size {len(data)}")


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
