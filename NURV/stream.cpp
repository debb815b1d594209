// The stream skip used by the BMP pixel reader to pass over row filler, and
// the read-ahead window the PCX data reader takes packets from in bulk.
#include "NURV/NURV.h"
#include "NURV/stream_peek.h"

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

namespace {
bool plainReads = false;
}  // namespace

void usePlainReads(bool plain) {
    plainReads = plain;
}

#if defined(__GLIBC__)
// glibc's getc takes bytes from _IO_read_ptr up to _IO_read_end and refills
// when they meet; moving _IO_read_ptr is what getc itself does.
bufferedBytes peekBuffered(FILE* stream) {
    if (plainReads) return {nullptr, nullptr};
    return {reinterpret_cast<const uint8_t*>(stream->_IO_read_ptr),
            reinterpret_cast<const uint8_t*>(stream->_IO_read_end)};
}

void takeBuffered(FILE* stream, const uint8_t* upTo) {
    stream->_IO_read_ptr += upTo - reinterpret_cast<const uint8_t*>(stream->_IO_read_ptr);
}
#else
bufferedBytes peekBuffered(FILE*) {
    return {nullptr, nullptr};
}

void takeBuffered(FILE*, const uint8_t*) {}
#endif

}  // namespace nurv
