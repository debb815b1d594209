#!/usr/bin/python3
"""Makes the reader fixtures in this directory with outside encoders.

Each source picture is drawn here as a plain PPM from the pattern below;
ImageMagick, Pillow and netpbm turn it into the fixture, and every fixture is
then decoded again by ImageMagick (and Pillow where it reads the format) and
compared with the pattern, so a fixture that does not hold the pattern stops
the script. Run from any directory: /usr/bin/python3 tests/data/make_fixtures.py

Pattern, for a picture w pixels wide with n colours (n = 2, 16 or 256):
  index(x, y) = (7 * (x + w * y) + x // n) % n
  colour(k)   = (0,0,0) / (255,255,255) for n = 2, otherwise
                (v, (67 * k + 40) % 256, 255 - v) with v = k * 255 // (n - 1)
The large PCX uses index(x, y) = (y + x // 40) % 256 so that it packs into runs.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def colour(k, n):
    if n == 2:
        v = 255 * k
        return (v, v, v)
    v = k * 255 // (n - 1)
    return (v, (67 * k + 40) % 256, 255 - v)


def index(x, y, w, n):
    return (7 * (x + w * y) + x // n) % n


def stripes(x, y, w, n):
    return (y + x // 40) % 256


def expected_rgb(w, h, n, pattern):
    out = bytearray()
    for y in range(h):
        for x in range(w):
            out += bytes(colour(pattern(x, y, w, n), n))
    return bytes(out)


def write_ppm(path, w, h, n, pattern):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(expected_rgb(w, h, n, pattern))


def pil_paletted(w, h, n, pattern, mode):
    if mode == "1":
        im = Image.new("1", (w, h))
        im.putdata([255 * pattern(x, y, w, n) for y in range(h) for x in range(w)])
        return im
    im = Image.new("P", (w, h))
    im.putpalette([c for k in range(256) for c in colour(k, n)] if n == 256 else
                  [c for k in range(256) for c in colour(k % n, n)])
    im.putdata([pattern(x, y, w, n) for y in range(h) for x in range(w)])
    return im


def run(command):
    print(command)
    subprocess.run(command, shell=True, check=True, cwd=HERE)


def check(name, w, h, n, pattern):
    """Decodes the fixture with ImageMagick (and Pillow) and compares."""
    want = expected_rgb(w, h, n, pattern)
    got = subprocess.run(["/usr/bin/convert", os.path.join(HERE, name), "-depth", "8", "RGB:-"],
                         check=True, capture_output=True).stdout
    if got != want:
        sys.exit("ImageMagick does not read the pattern back from " + name)
    with Image.open(os.path.join(HERE, name)) as im:
        if im.size != (w, h) or im.convert("RGB").tobytes() != want:
            sys.exit("Pillow does not read the pattern back from " + name)


def main():
    src = tempfile.mkdtemp()
    sources = {
        "src_1bit_11x6.ppm": (11, 6, 2, index),
        "src_4bit_5x9.ppm": (5, 9, 16, index),
        "src_8bit_13x20.ppm": (13, 20, 256, index),
        "src_8bit_20x14.ppm": (20, 14, 256, index),
    }
    for name, (w, h, n, pattern) in sources.items():
        write_ppm(os.path.join(src, name), w, h, n, pattern)
    os.environ["SRC"] = src

    # ImageMagick: Windows BMP with the 40-byte header (BMP3), OS/2 BMP with
    # the 12-byte header (BMP2), BMP with the 124-byte header (BMP), PCX.
    run("convert $SRC/src_1bit_11x6.ppm -type Palette -compress none BMP3:bmp_im_1bit_11x6.bmp")
    run("convert $SRC/src_4bit_5x9.ppm -type Palette -compress none BMP3:bmp_im_4bit_5x9.bmp")
    run("convert $SRC/src_8bit_13x20.ppm -type Palette -compress none BMP3:bmp_im_8bit_13x20.bmp")
    run("convert $SRC/src_8bit_13x20.ppm -type Palette BMP2:bmp_im_os2_8bit_13x20.bmp")
    run("convert $SRC/src_4bit_5x9.ppm -type Palette BMP:bmp_im_v5_4bit_5x9.bmp")
    run("convert $SRC/src_8bit_20x14.ppm -type Palette PCX:pcx_im_8bit_20x14.pcx")
    # A raw 768-byte palette: the picture's 256 colours, in ImageMagick's order.
    run("convert $SRC/src_8bit_13x20.ppm -unique-colors -depth 8 RGB:pal_im_256.pal")
    # TIFF in both byte orders.
    run("convert -size 3x2 xc:#336699 -define tiff:endian=lsb TIFF:tiff_im_lsb.tif")
    run("convert -size 3x2 xc:#336699 -define tiff:endian=msb TIFF:tiff_im_msb.tif")

    # netpbm: an OS/2 4-bit BMP and an 8-bit PCX.
    run("ppmtobmp -os2 -bpp 4 $SRC/src_4bit_5x9.ppm > bmp_netpbm_os2_4bit_5x9.bmp")
    run("ppmtopcx -8bit $SRC/src_8bit_20x14.ppm > pcx_netpbm_8bit_20x14.pcx")

    # Pillow: 8-bit and 1-bit BMP, 8-bit PCX, and two pictures of more than
    # 65,535 pixels.
    pil = {
        "bmp_pil_8bit_17x16.bmp": (17, 16, 256, index, "P"),
        "bmp_pil_1bit_9x7.bmp": (9, 7, 2, index, "1"),
        "bmp_pil_1bit_272x241.bmp": (272, 241, 2, index, "1"),
        "pcx_pil_8bit_20x14.pcx": (20, 14, 256, index, "P"),
        "pcx_pil_8bit_300x220.pcx": (300, 220, 256, stripes, "P"),
    }
    for name, (w, h, n, pattern, mode) in pil.items():
        print("pil_paletted(%d, %d, %d, %s, %r).save(%r)" % (w, h, n, pattern.__name__, mode, name))
        pil_paletted(w, h, n, pattern, mode).save(os.path.join(HERE, name))

    for name, (w, h, n, pattern) in {
        "bmp_im_1bit_11x6.bmp": (11, 6, 2, index),
        "bmp_im_4bit_5x9.bmp": (5, 9, 16, index),
        "bmp_im_8bit_13x20.bmp": (13, 20, 256, index),
        "bmp_im_os2_8bit_13x20.bmp": (13, 20, 256, index),
        "bmp_im_v5_4bit_5x9.bmp": (5, 9, 16, index),
        "pcx_im_8bit_20x14.pcx": (20, 14, 256, index),
        "bmp_netpbm_os2_4bit_5x9.bmp": (5, 9, 16, index),
        "pcx_netpbm_8bit_20x14.pcx": (20, 14, 256, index),
        **{k: v[:4] for k, v in pil.items()},
    }.items():
        check(name, w, h, n, pattern)
    palette = open(os.path.join(HERE, "pal_im_256.pal"), "rb").read()
    if sorted(palette[i:i + 3] for i in range(0, 768, 3)) != sorted(
            bytes(colour(k, 256)) for k in range(256)) or len(palette) != 768:
        sys.exit("pal_im_256.pal does not hold the 256 pattern colours")


if __name__ == "__main__":
    main()
