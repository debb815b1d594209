// Raw palette files: 256 colours as 768 bytes (red, green, blue per entry,
// index order), no header, no conversion.
#pragma once

#include <cstdio>

#include "NURV/NURV.h"

namespace nurv {

// Writes the 768 bytes of paletteInfo[0..255] at the stream's position.
void writePaletteFile(FILE* stream, paletteEntry* paletteInfo);

// 256 colours from malloc (free them), or null: no memory, or fewer than
// 768 bytes left in the file.
paletteEntry* readPaletteFile(FILE* stream);

}  // namespace nurv
