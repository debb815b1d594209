// The largest picture the BMP and PCX readers allocate a block for, one byte
// a pixel: generous for any real picture, small enough that a forged header
// cannot ask for gigabytes. A build made for fuzzing allows less, so that a
// made-up header costs the fuzzer a small block rather than 64 MiB of
// sanitizer bookkeeping. Private to the library: a program built with other
// definitions would otherwise see a ceiling the library does not keep.
#pragma once

#include <cstdint>

namespace nurv {

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr uint64_t maxPicturePixels = 1048576;  // 1 Mi
#else
inline constexpr uint64_t maxPicturePixels = 67108864;  // 64 Mi
#endif

}  // namespace nurv
