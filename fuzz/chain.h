// Helpers for the reader chains that the fuzz targets and the regression
// test share: each chain runs one reader sequence over a byte string and
// returns the first inconsistency it sees, or an empty string.
#pragma once

#include <malloc.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// Loops that compare a whole block with the file carry no coverage hooks
// in the fuzz build: their comparisons tell the fuzzer nothing about the
// readers and would take most of its time.
#if defined(__clang__)
#define FUZZCHAIN_UNGUIDED __attribute__((no_sanitize("coverage")))
#else
#define FUZZCHAIN_UNGUIDED
#endif

namespace fuzzchain {

// Blocks from the readers come from malloc.
struct FreeBlock {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeBlock>;

struct CloseStream {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using Stream = std::unique_ptr<FILE, CloseStream>;

// A read-only stream over the bytes. fmemopen refuses a buffer of size 0,
// so an empty input reads /dev/null instead.
inline Stream openInput(const uint8_t* data, size_t size) {
    if (size == 0) return Stream(std::fopen("/dev/null", "rb"));
    return Stream(fmemopen(const_cast<uint8_t*>(data), size, "rb"));
}

inline std::string problem(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string problem(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

inline uint16_t le16(const uint8_t* d, size_t at) {
    return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

inline uint32_t le32(const uint8_t* d, size_t at) {
    return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
           static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// The block really holds `bytes` bytes (exact under AddressSanitizer).
inline bool holds(const void* block, uint64_t bytes) {
    return malloc_usable_size(const_cast<void*>(block)) >= bytes;
}

}  // namespace fuzzchain
