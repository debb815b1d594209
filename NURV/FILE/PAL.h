// Raw palette files: 256 colours as 768 bytes (red, green, blue per entry,
// index order), no header, no conversion: the 8-bit values as the palette
// holds them. Their loop counter is static: one stream at a time.
#pragma once

#include <cstdio>

#include "NURV/NURV.h"

namespace nurv {

// Writes the 768 bytes of paletteInfo[0..255] at the stream's position
// (open it with "wb"). Reports nothing; check the stream with ferror.
void writePaletteFile(FILE* stream, paletteEntry* paletteInfo);

// Reads 768 bytes from the stream's position into a new array of 256
// colours (malloc; free it), or null: no memory, or fewer than 768 bytes
// left in the file.
paletteEntry* readPaletteFile(FILE* stream);

}  // namespace nurv
