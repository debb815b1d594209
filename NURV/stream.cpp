// The stream skip used by the BMP pixel reader to pass over row filler.
#include "NURV/NURV.h"

namespace nurv {

void fskip(FILE* stream, uint32_t n) {
    // One more byte than asked: the BMP reader passes 3 - (rowBytes mod 4)
    // to drop 4 - (rowBytes mod 4) filler bytes (NOTES.md). The end of the
    // stream is not a stop condition; fgetc just keeps returning EOF.
    static uint32_t i;
    for (i = 0; i < n + 1u; i++) {
        fgetc(stream);
    }
}

}  // namespace nurv
