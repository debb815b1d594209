// Raw palette files, written and read as the 768 bytes they hold.
#include "NURV/FILE/PAL.h"

#include <cstdlib>

namespace nurv {

static_assert(sizeof(paletteEntry) == 3, "a palette file is packed RGB triples");

namespace {
uint32_t i;  // loop counter, static on purpose (NOTES.md)
}

void writePaletteFile(FILE* stream, paletteEntry* paletteInfo) {
    for (i = 0; i < 256; i++) {
        fputc(paletteInfo[i].red, stream);
        fputc(paletteInfo[i].green, stream);
        fputc(paletteInfo[i].blue, stream);
    }
}

paletteEntry* readPaletteFile(FILE* stream) {
    paletteEntry* table = static_cast<paletteEntry*>(std::malloc(768));
    if (!table) return nullptr;
    // The record is red, green, blue, the file's own order.
    if (fread(table, 1, 768, stream) != 768) {
        std::free(table);
        return nullptr;
    }
    return table;
}

}  // namespace nurv
