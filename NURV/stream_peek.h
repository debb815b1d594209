// The bytes a stream has read ahead, taken in bulk: the library's readers
// decode them in place instead of asking for each through getc, and leave
// the stream exactly where reading the same bytes through getc would. Only
// the C library whose stream record its own getc macro reads (glibc) shows
// them; with any other (Windows, musl, emscripten) the window is always
// empty and every byte goes through getc. Private to the library.
#pragma once

#include <cstdint>
#include <cstdio>

namespace nurv {

// From where getc takes its next byte to the end of the buffered part;
// next == end when there is nothing to take this way.
struct bufferedBytes {
    const uint8_t* next;
    const uint8_t* end;
};

// The window of `stream` as it stands now.
bufferedBytes peekBuffered(FILE* stream);

// Hands out the window's bytes up to (not including) `upTo`, which lies in
// the window peekBuffered gave, with nothing read from the stream since.
void takeBuffered(FILE* stream, const uint8_t* upTo);

// With true, peekBuffered finds nothing on any C library, so that tests can
// run a reader's plain path where the fast one exists and compare the two.
void usePlainReads(bool plain);

// getc without taking the stream's lock: the readers are single-threaded.
// POSIX calls it getc_unlocked, the Windows C library _getc_nolock.
inline int getcUnlocked(FILE* stream) {
#if defined(_WIN32)
    return _getc_nolock(stream);
#else
    return getc_unlocked(stream);
#endif
}

}  // namespace nurv
