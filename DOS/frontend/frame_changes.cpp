// Finding what changed in the frame, and the DAC's colours as pixels.
#include "DOS/frontend/frame_changes.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace dos::display {
namespace {

// Copies eight frame bytes into one word with memcpy, so any alignment is allowed; on a big-endian
// host the swap keeps the lowest-addressed byte in the low bits, which changedSpans relies on to
// turn a bit position into a column.
uint64_t load(const uint8_t* bytes) {
    uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;  // byte k of the block in bits 8k to 8k + 7
}

// Builds the pixel of each palette index from shown.dac and shown.format, so it must run after
// every change to either; takeChanges runs it whenever it sends the whole picture. With XRGB8888
// the widened red lands in bits 16 to 23, green in 8 to 15, blue in 0 to 7, and opaque is ORed
// over them.
void makeLookup(ShownFrame& shown) {
    const PixelFormat& f = shown.format;
    for (int i = 0; i < 256; ++i) {
        const uint32_t red = machine::dacToEightBits(shown.dac[3 * i]);
        const uint32_t green = machine::dacToEightBits(shown.dac[3 * i + 1]);
        const uint32_t blue = machine::dacToEightBits(shown.dac[3 * i + 2]);
        shown.lookup[i] = red << f.redShift | green << f.greenShift | blue << f.blueShift | f.opaque;
    }
}

}  // namespace

// Example: in the block at column 8, suppose bytes 2 and 5 differ. countr_zero lies in 16..23, so
// first is 8 + 2 = 10; countl_zero lies in 16..23, so end is 8 + 8 - 2 = 14, covering columns 10
// to 13. At most one new span comes from each block, so `spans` needs MAX_SPANS entries.
int changedSpans(const uint8_t* shown, const uint8_t* now, int joinGap, Span* spans) {
    // A block of 8 pixels at a time: its first and last changed pixel come
    // from the lowest and highest bit set in the difference.
    int count = 0;
    for (int block = 0; block < FRAME_WIDTH; block += 8) {
        const uint64_t difference = load(shown + block) ^ load(now + block);
        if (difference == 0) continue;
        const int first = block + std::countr_zero(difference) / 8;
        const int end = block + 8 - std::countl_zero(difference) / 8;
        // With joinGap 0 a span that starts exactly where the last one ended still extends it. The
        // joined gap holds only equal bytes, so copying or drawing it is harmless.
        if (count > 0 && first - spans[count - 1].end <= joinGap)
            spans[count - 1].end = static_cast<int16_t>(end);
        else
            spans[count++] = Span{static_cast<int16_t>(first), static_cast<int16_t>(end)};
    }
    return count;
}

// Setting the format each frame to the one already in use leaves stale alone and forces no full
// redraw.
void setFormat(ShownFrame& shown, PixelFormat format) {
    if (shown.format == format) return;
    shown.format = format;
    shown.stale = true;
}

void takeChanges(ShownFrame& shown, const uint8_t* frame, const uint8_t* dac, int joinGap, FrameChanges& changes) {
    // A changed colour can alter any pixel whose byte did not change, so any DAC difference, like
    // staleness, sends every row whole.
    const bool all = shown.stale || std::memcmp(dac, shown.dac, machine::DAC_SIZE) != 0;
    if (all) {
        std::memcpy(shown.dac, dac, machine::DAC_SIZE);
        makeLookup(shown);
        std::memcpy(shown.frame, frame, machine::FRAME_SIZE);
        shown.stale = false;
        changes.firstRow = 0;
        changes.endRow = FRAME_HEIGHT;
        for (int row = 0; row < FRAME_HEIGHT; ++row) {
            changes.spanCount[row] = 1;
            changes.spans[row][0] = Span{0, FRAME_WIDTH};
        }
        return;
    }
    // firstRow starts past endRow, so an unchanged frame leaves changes.empty() true.
    changes.firstRow = FRAME_HEIGHT;
    changes.endRow = 0;
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        const int start = row * FRAME_WIDTH;
        Span* spans = changes.spans[row];
        // Copying only the spans into shown.frame is enough, because every byte outside them
        // already matches `frame`.
        const int count = changedSpans(shown.frame + start, frame + start, joinGap, spans);
        changes.spanCount[row] = static_cast<uint8_t>(count);
        if (count == 0) continue;
        for (int i = 0; i < count; ++i)
            std::memcpy(shown.frame + start + spans[i].first, frame + start + spans[i].first,
                        static_cast<size_t>(spans[i].end - spans[i].first));
        // Example: changes in rows 5 and 9 only give firstRow 5 and endRow 10; rows 6 to 8 keep a
        // spanCount of 0.
        if (changes.firstRow > row) changes.firstRow = row;
        changes.endRow = row + 1;
    }
}

// Writes only pixels inside spans, so `pixels` must hold the earlier picture in the same format;
// the row offset is computed in ptrdiff_t so that row times pitch cannot overflow an int.
void convertChanges(const ShownFrame& shown, const FrameChanges& changes, uint32_t* pixels, int pitch) {
    for (int row = changes.firstRow; row < changes.endRow; ++row) {
        const uint8_t* from = shown.frame + row * FRAME_WIDTH;
        uint32_t* to = pixels + static_cast<std::ptrdiff_t>(row) * pitch;
        for (int i = 0; i < changes.spanCount[row]; ++i)
            for (int x = changes.spans[row][i].first; x < changes.spans[row][i].end; ++x) to[x] = shown.lookup[from[x]];
    }
}

}  // namespace dos::display
