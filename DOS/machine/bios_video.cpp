// BIOS video service, interrupt 10h: set mode (00h) and get mode (0Fh), with
// the VGA's default 256-colour palette loaded at every mode set.
#include <cstring>

#include "DOS/machine/core.h"

namespace dos::core {

uint8_t currentMode = 0x03;

namespace {

constexpr uint8_t CGA_COLOURS[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr uint8_t GREYS[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Nine rings of 24 hues: three intensities, each at three saturations.
// Each ring runs blue, magenta, red, yellow, green, cyan and back, through
// five levels from the ring's lowest to its highest component value.
constexpr uint8_t RING_LEVELS[9][5] = {
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

void ringColour(const uint8_t* l, int hue, uint8_t* rgb) {
    uint8_t lo = l[0], hi = l[4];
    if (hue <= 4) {
        rgb[0] = l[hue], rgb[1] = lo, rgb[2] = hi;
    } else if (hue <= 8) {
        rgb[0] = hi, rgb[1] = lo, rgb[2] = l[8 - hue];
    } else if (hue <= 12) {
        rgb[0] = hi, rgb[1] = l[hue - 8], rgb[2] = lo;
    } else if (hue <= 16) {
        rgb[0] = l[16 - hue], rgb[1] = hi, rgb[2] = lo;
    } else if (hue <= 20) {
        rgb[0] = lo, rgb[1] = hi, rgb[2] = l[hue - 16];
    } else {
        rgb[0] = lo, rgb[1] = l[24 - hue], rgb[2] = hi;
    }
}

}  // namespace

void loadDefaultPalette() {
    std::memset(dac.table, 0, sizeof dac.table);
    for (int i = 0; i < 16; ++i) std::memcpy(dac.table + 3 * i, CGA_COLOURS[i], 3);
    for (int i = 0; i < 16; ++i) std::memset(dac.table + 3 * (16 + i), GREYS[i], 3);
    for (int ring = 0; ring < 9; ++ring)
        for (int hue = 0; hue < 24; ++hue) ringColour(RING_LEVELS[ring], hue, dac.table + 3 * (32 + 24 * ring + hue));
    // 248 to 255 stay black.
}

void setMode(uint8_t mode, bool clear) {
    currentMode = mode;
    addressSpace[BDA_VIDEO_MODE] = mode;
    bool graphics = mode >= 0x0D;
    addressSpace[BDA_COLUMNS] = graphics && mode == 0x13 ? 40 : 80;
    addressSpace[BDA_COLUMNS + 1] = 0;
    if (clear) {
        if (graphics) {
            std::memset(addressSpace + VGA_BASE, 0, machine::VGA_WINDOW_SIZE);
        } else {
            for (uint32_t i = 0; i < 0x8000; i += 2) {
                addressSpace[TEXT_BASE + i] = ' ';
                addressSpace[TEXT_BASE + i + 1] = 0x07;
            }
        }
    }
    loadDefaultPalette();
    resetConsole();
}

void videoService(REGS& r) {
    switch (r.h.ah) {
    case 0x00:
        // Bit 7 of the mode number asks to keep the frame's contents.
        setMode(r.h.al & 0x7F, (r.h.al & 0x80) == 0);
        break;
    case 0x0F:
        r.h.al = currentMode;
        r.h.ah = 80;
        break;
    default:
        break;
    }
}

}  // namespace dos::core

namespace dos::machine {

uint8_t videoMode() {
    return core::currentMode;
}

}  // namespace dos::machine
