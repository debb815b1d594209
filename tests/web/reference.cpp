// What the browser test compares the page's canvas with, made by the same
// game on the headless machine. Usage: web_reference SOURCE_DIR OUT_DIR.
// It writes, as raw bytes:
//   menu.rgba     the main menu's first complete frame (pointer never
//                 moved) through the DAC: 320 x 200 x RGBA
//   palette.rgba  the DAC at that moment, widened: 256 x RGBA
//   sheet.rgba    the tile sheet as loaded, through that DAC: 256 x 160 x RGBA
//   glyphs.bin    the console's 8 x 8 cells of codes 32 to 126: 95 x 64
//                 bytes, 1 where the glyph is drawn
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"
#include "VELMORAN/game.h"
#include "VELMORAN/seams.h"
#include "VELMORAN/toolkit.h"

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int SHEET_WIDTH = 256;
constexpr int SHEET_HEIGHT = 160;
constexpr int FIRST_GLYPH = 32;
constexpr int LAST_GLYPH = 126;

std::vector<uint8_t> palette(const uint8_t* dac) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 256; ++i)
        rgba.insert(rgba.end(),
                    {dos::machine::dacToEightBits(dac[3 * i]), dos::machine::dacToEightBits(dac[3 * i + 1]),
                     dos::machine::dacToEightBits(dac[3 * i + 2]), 255});
    return rgba;
}

std::vector<uint8_t> throughPalette(const uint8_t* indices, size_t count,
                                    const std::vector<uint8_t>& colours) {
    std::vector<uint8_t> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) std::memcpy(&rgba[4 * i], &colours[4 * indices[i]], 4);
    return rgba;
}

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

struct Capture {
    std::vector<uint8_t> menu, palette, sheet;
};

// Runs the game until the main menu's first finished picture, keeps it,
// and quits as closing the window does.
bool captureMenu(Capture* capture) {
    dos::headless::reset();
    uint64_t seenRetraces = 0;
    dos::headless::onPoll([&] {
        if (dos::headless::retraces() == seenRetraces) return;  // a poll, not a picture
        seenRetraces = dos::headless::retraces();
        if (velmoran::currentScreen != velmoran::Screen::mainMenu || !capture->menu.empty())
            return;
        capture->palette = palette(dos::machine::dac());
        capture->menu = throughPalette(dos::machine::vgaWindow(), WIDTH * HEIGHT, capture->palette);
        if (velmoran::tileData && velmoran::b.wide == SHEET_WIDTH && velmoran::b.tall >= SHEET_HEIGHT)
            capture->sheet = throughPalette(velmoran::tileData, SHEET_WIDTH * SHEET_HEIGHT,
                                            capture->palette);
        dos::machine::requestQuit();
    });
    const int status = velmoran::run();
    dos::headless::onPoll(nullptr);
    if (status != 0 || capture->menu.empty() || capture->sheet.empty()) {
        std::fprintf(stderr, "web_reference: the game showed no main menu (status %d)\n", status);
        return false;
    }
    return true;
}

// Every console glyph, printed in mode 13h and read back cell by cell.
std::vector<uint8_t> glyphs() {
    dos::headless::reset();
    dos::REGS in{}, out{};
    in.x.ax = 0x0013;
    dos::int86(0x10, &in, &out);
    dos::gotoxy(1, 1);
    for (int code = FIRST_GLYPH; code <= LAST_GLYPH; ++code) dos::cprintf("%c", code);
    std::vector<uint8_t> cells;
    const uint8_t* frame = dos::machine::vgaWindow();
    for (int cell = 0; cell <= LAST_GLYPH - FIRST_GLYPH; ++cell) {
        const int left = (cell % 40) * 8, top = (cell / 40) * 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                cells.push_back(frame[(top + y) * WIDTH + left + x] == 15 ? 1 : 0);
    }
    return cells;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: web_reference SOURCE_DIR OUT_DIR\n");
        return 2;
    }
    const std::string out = std::filesystem::absolute(argv[2]).string();
    if (chdir(argv[1]) != 0) {  // the game reads DATA/TILE.BMP from here
        std::perror(argv[1]);
        return 1;
    }
    Capture capture;
    if (!captureMenu(&capture)) return 1;
    const bool written = write(out + "/menu.rgba", capture.menu) &&
                         write(out + "/palette.rgba", capture.palette) &&
                         write(out + "/sheet.rgba", capture.sheet) &&
                         write(out + "/glyphs.bin", glyphs());
    if (!written) {
        std::perror(out.c_str());
        return 1;
    }
    return 0;
}
