// The cost of the screens' passes on the headless machine, beside plain
// memory copies of the same pixels in the same run.
//
// screen/...   one pass of a screen, put together from the toolkit and the
//              rules in the order the screen runs them (the play screen's
//              cell pass, the cursor, the status lines, the keyboard); and
//              the idle frame's 192 tile blits alone.
// run/...      the real program, velmoran::run(), driven through the
//              headless machine's poll callback; one iteration is one
//              frame, from one retrace to the next.
// baseline/... the same pixels copied with memcpy or memset.
//
// Usage: bench_frame [benchmark flags] [DIR]; reads DIR/DATA/TILE.BMP, DIR
// being the source tree unless given.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "NURV/FILE/BMP.h"
#include "NURV/NURV.h"
#include "VELMORAN/game.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/toolkit.h"

namespace {

using velmoran::CELL_FACTORY;
using velmoran::CELL_WATER;

// The tile sheet, loaded once with our own readers and kept for the run.
nurv::bmpHeader sheetHeader;
nurv::paletteEntry* sheetPalette = nullptr;
uint8_t* sheetPixels = nullptr;

bool loadSheet() {
    FILE* f = std::fopen("DATA/TILE.BMP", "rb");
    if (!f) return false;
    if (nurv::readImageBitmapHeader(f, &sheetHeader) == 0) {
        sheetPalette = nurv::readImageBitmapPalette(f, &sheetHeader);
        if (sheetPalette) sheetPixels = nurv::readImageBitmapData(f, &sheetHeader);
    }
    std::fclose(f);
    return sheetPalette && sheetPixels;
}

// Mouse away from the view and from every widget, no button down.
constexpr int IDLE_MOUSE_X = 560;  // half pixels: screen column 280
constexpr int IDLE_MOUSE_Y = 100;

// A machine as start-up leaves it: mode 13h, the sheet's palette, the mouse
// driver reset with its pointer hidden, the screen cleared.
void powerUp() {
    dos::headless::reset();
    nurv::setVideo(0x13);
    velmoran::tileData = sheetPixels;
    velmoran::b = sheetHeader;
    nurv::setPalette(sheetPalette, 256);
    nurv::initMouse(&velmoran::m);
    nurv::setMouseStatus(2);
    dos::headless::setMouse(IDLE_MOUSE_X, IDLE_MOUSE_Y, 0);
    nurv::getMouseStatus(&velmoran::m);
    velmoran::clear();
}

// The map is the program's to release; each benchmark gives it back.
void newMap(bool allWater) {
    velmoran::gameMap = static_cast<uint8_t*>(std::malloc(velmoran::MAP_CELLS));
    if (allWater) {
        std::memset(velmoran::gameMap, CELL_WATER, velmoran::MAP_CELLS);
    } else {
        std::srand(1);
        velmoran::generateMap();
    }
}

void dropMap() {
    std::free(velmoran::gameMap);
    velmoran::gameMap = nullptr;
}

// --- the play screen, pass by pass -----------------------------------------------

struct View {
    int8_t curX = 0;
    int8_t curY = 0;
    uint8_t draw = 1;
    uint8_t waterTimer = 0;
};

void drawCell(uint16_t x, uint16_t y, uint8_t c) {
    if (c == CELL_FACTORY) {
        velmoran::plotTile16(x, y, 0, 9);
    } else if (c < 16) {
        velmoran::plotTile16(x, y, c, 7);
    } else if (c < 32) {
        velmoran::plotTile16(x, y, c, 8);
    }
}

void playFrame(View& v) {
    for (int i = 0; i < 16; i++) {
        for (int j = 0; j < 12; j++) {
            uint16_t n = static_cast<uint16_t>((i + v.curX) + 128 * (j + v.curY));
            uint8_t c = velmoran::gameMap[n];
            uint16_t x = static_cast<uint16_t>(16 * i);
            uint16_t y = static_cast<uint16_t>(16 * j);
            if (c != CELL_WATER && v.draw == 1) {
                drawCell(x, y, c);
            } else if (c == CELL_WATER) {
                velmoran::plotTile16(x, y, v.waterTimer, 0);
            }
            velmoran::button tilet = {0, x, y, static_cast<uint16_t>(x + 16), static_cast<uint16_t>(y + 16)};
            if (velmoran::testBtn(&tilet) == 1 && c != CELL_FACTORY && c != CELL_WATER) {
                if (velmoran::placeFactory(n)) velmoran::plotTile16(x, y, 0, 9);
            }
        }
    }
    v.draw = 0;
    nurv::getMouseStatus(&velmoran::m);
    velmoran::mouseShow();

    char text[32];
    std::snprintf(text, sizeof text, "$%" PRId32, velmoran::PLAYER_MONEY);
    dos::gotoxy(73, 19);
    dos::cprintf("%-8s", text);
    std::snprintf(text, sizeof text, "%" PRIu32 " %%", static_cast<uint32_t>(velmoran::PLAYER_ANGRY));
    dos::gotoxy(73, 20);
    dos::cprintf("%-8s", text);
    std::snprintf(text, sizeof text, "%" PRIu32, velmoran::PLAYER_FACTORY);
    dos::gotoxy(73, 21);
    dos::cprintf("%-8s", text);

    if (dos::kbhit()) {
        int key = dos::getch();
        if (key == 0) {
            switch (dos::getch()) {
            case 75: v.curX = static_cast<int8_t>(v.curX - 1); v.draw = 1; break;
            case 77: v.curX = static_cast<int8_t>(v.curX + 1); v.draw = 1; break;
            case 72: v.curY = static_cast<int8_t>(v.curY - 1); v.draw = 1; break;
            case 80: v.curY = static_cast<int8_t>(v.curY + 1); v.draw = 1; break;
            default: break;
            }
        }
    }
    benchmark::DoNotOptimize(velmoran::isLost());
    if (++v.waterTimer > 16) v.waterTimer = 0;
    velmoran::mouseRestore();
    velmoran::endFrame();
}

// An idle frame on an all-water map: the 192 water cells drawn, nothing else.
void screenIdlePlayFrame(benchmark::State& state) {
    powerUp();
    newMap(true);
    velmoran::startPlay();
    View v;
    playFrame(v);  // the first frame draws everything; later ones are idle
    for (auto _ : state) playFrame(v);
    dropMap();
}

// Every frame follows an arrow key, so every frame draws all 192 cells of a
// generated map (water and land), and handles the key.
void screenArrowKeyFrame(benchmark::State& state) {
    powerUp();
    newMap(false);
    velmoran::startPlay();
    View v;
    bool right = true;
    for (auto _ : state) {
        v.draw = 1;
        dos::headless::pushExtendedKey(right ? 77 : 75);
        right = !right;
        playFrame(v);
    }
    dropMap();
}

// The idle frame's 192 water tiles alone, without the cell tests, the cursor
// and the status lines: the part of the frame that the memcpy baseline copies.
void screenWaterTiles(benchmark::State& state) {
    powerUp();
    uint8_t step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 16; i++)
            for (int j = 0; j < 12; j++)
                velmoran::plotTile16(static_cast<uint16_t>(16 * i), static_cast<uint16_t>(16 * j), step, 0);
        benchmark::ClobberMemory();
        if (++step > 16) step = 0;
    }
}

// --- the menus ---------------------------------------------------------------------

void screenMainMenuPass(benchmark::State& state) {
    powerUp();
    velmoran::button btn[4] = {
        velmoran::createButton(64, 64, "New game"), velmoran::createButton(64, 82, "Load game"),
        velmoran::createButton(64, 100, "Options"), velmoran::createButton(64, 118, "Quit")};
    for (auto _ : state) {
        nurv::getMouseStatus(&velmoran::m);
        velmoran::mouseShow();
        for (const velmoran::button& b : btn) benchmark::DoNotOptimize(velmoran::testBtn(&b));
        velmoran::mouseRestore();
    }
}

// A new-game pass with Generate held: the map generated and the minimap drawn.
void screenNewGamePass(benchmark::State& state) {
    powerUp();
    velmoran::button btn[4] = {
        velmoran::createButton(220, 180, "Play"), velmoran::createButton(16, 180, "Back"),
        velmoran::createButton(16, 96, "Settings"), velmoran::createButton(16, 60, "Generate")};
    velmoran::button towns = velmoran::createCheckbox(16, 128);
    velmoran::gprints(32, 128, "Towns");
    newMap(false);
    for (auto _ : state) {
        nurv::getMouseStatus(&velmoran::m);
        velmoran::mouseShow();
        benchmark::DoNotOptimize(velmoran::testBtn(&btn[1]));
        benchmark::DoNotOptimize(velmoran::testBtn(&btn[0]));
        benchmark::DoNotOptimize(velmoran::testBtn(&btn[3]));
        benchmark::DoNotOptimize(velmoran::testBtn(&towns));
        velmoran::generateMap();
        for (int y = 0; y < 128; y++) {
            for (int x = 0; x < 128; x++) {
                uint8_t c = velmoran::gameMap[x + 128 * y] == CELL_WATER ? 4 : 2;
                nurv::plotPixel(static_cast<uint16_t>(180 + x), static_cast<uint16_t>(32 + y), c);
            }
        }
        velmoran::mouseRestore();
    }
    dropMap();
}

void screenClear(benchmark::State& state) {
    powerUp();
    for (auto _ : state) {
        velmoran::clear();
        benchmark::ClobberMemory();
    }
}

// --- baselines: the same pixels, copied ------------------------------------------------

// 192 water tiles, 16 rows of 16 bytes each, from the sheet into the VGA window.
void baselineTileCopy(benchmark::State& state) {
    powerUp();
    uint8_t* vga = dos::memory(0xA000, 0);
    const uint8_t* sheet = velmoran::tileData;
    const int32_t stride = velmoran::b.wide;
    uint8_t step = 0;
    for (auto _ : state) {
        const uint8_t* tile = sheet + 16 * (step & 15);
        for (int i = 0; i < 16; i++) {
            for (int j = 0; j < 12; j++) {
                for (int r = 0; r < 16; r++) {
                    std::memcpy(vga + (16 * j + r) * 320 + 16 * i, tile + r * stride, 16);
                }
            }
        }
        benchmark::ClobberMemory();
        if (++step > 16) step = 0;
    }
}

void baselineClear(benchmark::State& state) {
    powerUp();
    uint8_t* vga = dos::memory(0xA000, 0);
    for (auto _ : state) {
        std::memset(vga, 6, 64000);
        benchmark::ClobberMemory();
    }
}

// --- the real program ------------------------------------------------------------------

enum class Target { mainMenu, idlePlay, arrowKey };

// Runs velmoran::run() and times its frames on the screen named. The poll
// callback clicks New game, then Play, and from then on counts one
// iteration per retrace, the end of a frame.
void runGame(benchmark::State& state, Target target) {
    dos::headless::reset();
    bool inTarget = target == Target::mainMenu;
    bool finished = false;
    bool right = true;
    int settle = 3;  // frames left out while the screen settles
    int newGamePasses = 0;
    uint64_t seen = 0;
    if (!inTarget) dos::headless::setMouse(200, 70, 1);  // New game, held
    else dos::headless::setMouse(IDLE_MOUSE_X, IDLE_MOUSE_Y, 0);

    dos::headless::onPoll([&] {
        if (finished) return;
        uint64_t r = dos::headless::retraces();
        bool retrace = r != seen;
        seen = r;
        if (!inTarget) {
            if (!velmoran::gameMap) return;  // still on the main menu
            if (dos::headless::mouseCursorShown()) {  // only the play screen shows the driver's pointer
                inTarget = true;
                dos::headless::setMouse(IDLE_MOUSE_X, IDLE_MOUSE_Y, 0);
                if (target == Target::idlePlay) std::memset(velmoran::gameMap, CELL_WATER, velmoran::MAP_CELLS);
            } else if (retrace && ++newGamePasses == 2) {
                // The first pass generates the map after its tests: Play
                // must not be down before that pass has ended.
                dos::headless::setMouse(520, 188, 1);  // Play, held
            }
            return;
        }
        if (!retrace) return;
        if (settle > 0) {
            settle--;
            return;
        }
        if (target == Target::arrowKey) {
            dos::headless::pushExtendedKey(right ? 77 : 75);
            right = !right;
        }
        if (!state.KeepRunning()) {
            finished = true;
            dos::headless::requestQuit();
        }
    });
    int status = velmoran::run();
    dos::headless::onPoll(nullptr);
    if (!finished) state.SkipWithError("the program left before the measurement ended");
    else if (status != 0) state.SkipWithError("the program did not exit with status 0");
}

void runIdlePlayFrame(benchmark::State& state) { runGame(state, Target::idlePlay); }
void runArrowKeyFrame(benchmark::State& state) { runGame(state, Target::arrowKey); }
void runMainMenuPass(benchmark::State& state) { runGame(state, Target::mainMenu); }

}  // namespace

BENCHMARK(screenIdlePlayFrame)->Name("screen/idle_play_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(screenArrowKeyFrame)->Name("screen/arrow_key_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(screenWaterTiles)->Name("screen/water_tiles_192")->Unit(benchmark::kMicrosecond);
BENCHMARK(screenMainMenuPass)->Name("screen/main_menu_pass")->Unit(benchmark::kMicrosecond);
BENCHMARK(screenNewGamePass)->Name("screen/new_game_pass")->Unit(benchmark::kMicrosecond);
BENCHMARK(screenClear)->Name("screen/clear")->Unit(benchmark::kMicrosecond);
BENCHMARK(baselineTileCopy)->Name("baseline/tile_copy_192")->Unit(benchmark::kMicrosecond);
BENCHMARK(baselineClear)->Name("baseline/memset_64000")->Unit(benchmark::kMicrosecond);
BENCHMARK(runIdlePlayFrame)->Name("run/idle_play_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(runArrowKeyFrame)->Name("run/arrow_key_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(runMainMenuPass)->Name("run/main_menu_pass")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The program reads DATA/TILE.BMP from the current directory.
    const char* dir = argc > 1 ? argv[1] : VELMORAN_SOURCE_DIR;
    if (chdir(dir) != 0 || !loadSheet()) {
        std::fprintf(stderr, "bench_frame: cannot read %s/DATA/TILE.BMP\n", dir);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::free(sheetPixels);
    std::free(sheetPalette);
    return 0;
}
