// What the window front end's two drawing paths share: the parts of a frame
// row that changed since it was shown, and the DAC's colours as pixels.
#include <bit>
#include <cstring>

#include "DOS/sdl_video.h"

namespace dos::sdl::video {

using display::FRAME_WIDTH;

namespace {

uint64_t load(const uint8_t* bytes) {
    uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;  // byte k of the block in bits 8k to 8k + 7
}

}  // namespace

int changedSpans(const uint8_t* shown, const uint8_t* now, int joinGap, Span* spans) {
    // A block of 8 pixels at a time: its first and last changed pixel come
    // from the lowest and highest bit set in the difference.
    int count = 0;
    for (int block = 0; block < FRAME_WIDTH; block += 8) {
        const uint64_t difference = load(shown + block) ^ load(now + block);
        if (difference == 0) continue;
        const int first = block + std::countr_zero(difference) / 8;
        const int end = block + 8 - std::countl_zero(difference) / 8;
        if (count > 0 && first - spans[count - 1].end <= joinGap)
            spans[count - 1].end = static_cast<int16_t>(end);
        else
            spans[count++] = Span{static_cast<int16_t>(first), static_cast<int16_t>(end)};
    }
    return count;
}

void buildLookup(const uint8_t* dac, const SDL_PixelFormat* format, uint32_t* lookup) {
    for (int i = 0; i < 256; ++i)
        lookup[i] = SDL_MapRGB(format, widen(dac[3 * i]), widen(dac[3 * i + 1]), widen(dac[3 * i + 2]));
}

}  // namespace dos::sdl::video
