// The cost of the program's own frames on the headless machine, beside
// plain memory copies of the same pixels in the same run.
//
// run/...      the real program, velmoran::run(), driven through the
//              headless machine's poll callback; one iteration is one
//              pass of the screen named, from one retrace to the next.
// toolkit/...  the toolkit's own functions on their own: the idle frame's
//              192 water tiles drawn with plotTile16, and clear().
// baseline/... the same pixels copied with memcpy or memset.
//
// Usage: bench_frame [benchmark flags] [DIR]; reads DIR/DATA/TILE.BMP, DIR
// being the source tree unless given.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/keys.h"
#include "DOS/machine.h"
#include "NURV/FILE/BMP.h"
#include "NURV/NURV.h"
#include "VELMORAN/game.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/screens.h"
#include "VELMORAN/seams.h"
#include "VELMORAN/toolkit.h"

namespace {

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

// --- the toolkit on its own -------------------------------------------------------

// The idle frame's 192 water tiles alone, without the cell tests, the cursor
// and the status lines: the part of the frame that the memcpy baseline copies.
void toolkitWaterTiles(benchmark::State& state) {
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

void toolkitClear(benchmark::State& state) {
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

enum class Target { mainMenu, newGame, idlePlay, arrowKey };

// Screen positions of the widgets the driver holds the left button on.
constexpr int NEW_GAME_X = 200, NEW_GAME_Y = 70;  // New game on the main menu,
                                                  // Generate on the next screen
constexpr int PLAY_X = 520, PLAY_Y = 188;         // Play on the new-game screen

// Runs velmoran::run() and times its passes on the screen named. The poll
// callback holds New game down (which on the new-game screen lies on
// Generate), then for the play screen holds Play, and from the moment the
// screen is reached counts one iteration per retrace, the end of a pass.
void runGame(benchmark::State& state, Target target) {
    dos::headless::reset();
    bool inTarget = target == Target::mainMenu;
    bool finished = false;
    bool right = true;
    int settle = 3;  // passes left out while the screen settles
    int newGamePasses = 0;
    uint64_t seen = 0;
    if (inTarget) dos::headless::setMouse(IDLE_MOUSE_X, IDLE_MOUSE_Y, 0);
    else dos::headless::setMouse(NEW_GAME_X, NEW_GAME_Y, 1);

    dos::headless::onPoll([&] {
        if (finished) return;
        uint64_t r = dos::headless::retraces();
        bool retrace = r != seen;
        seen = r;
        if (!inTarget) {
            if (!velmoran::gameMap) return;  // still on the main menu
            if (target == Target::newGame) {
                inTarget = true;  // Generate stays held: a new map every pass
            } else if (velmoran::currentScreen == velmoran::Screen::play) {
                inTarget = true;
                dos::headless::setMouse(IDLE_MOUSE_X, IDLE_MOUSE_Y, 0);
                if (target == Target::idlePlay)
                    std::memset(velmoran::gameMap, velmoran::CELL_WATER, velmoran::MAP_CELLS);
            } else if (retrace && ++newGamePasses == 2) {
                dos::headless::setMouse(PLAY_X, PLAY_Y, 1);
            }
            return;
        }
        if (!retrace) return;
        if (settle > 0) {
            settle--;
            return;
        }
        if (target == Target::arrowKey) {
            // Right and left by turns, so the view moves every frame and
            // never reaches the map's edge.
            dos::headless::pushExtendedKey(right ? dos::SCAN_RIGHT : dos::SCAN_LEFT);
            right = !right;
        }
        if (!state.KeepRunning()) {
            finished = true;
            dos::machine::requestQuit();
        }
    });
    int status = velmoran::run();
    dos::headless::onPoll(nullptr);
    if (!finished) state.SkipWithError("the program left before the measurement ended");
    else if (status != 0) state.SkipWithError("the program did not exit with status 0");
}

void runMainMenuPass(benchmark::State& state) { runGame(state, Target::mainMenu); }
void runNewGamePass(benchmark::State& state) { runGame(state, Target::newGame); }
void runIdlePlayFrame(benchmark::State& state) { runGame(state, Target::idlePlay); }
void runArrowKeyFrame(benchmark::State& state) { runGame(state, Target::arrowKey); }

}  // namespace

BENCHMARK(runIdlePlayFrame)->Name("run/idle_play_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(runArrowKeyFrame)->Name("run/arrow_key_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(runMainMenuPass)->Name("run/main_menu_pass")->Unit(benchmark::kMicrosecond);
BENCHMARK(runNewGamePass)->Name("run/new_game_pass")->Unit(benchmark::kMicrosecond);
BENCHMARK(toolkitWaterTiles)->Name("toolkit/water_tiles_192")->Unit(benchmark::kMicrosecond);
BENCHMARK(toolkitClear)->Name("toolkit/clear")->Unit(benchmark::kMicrosecond);
BENCHMARK(baselineTileCopy)->Name("baseline/tile_copy_192")->Unit(benchmark::kMicrosecond);
BENCHMARK(baselineClear)->Name("baseline/memset_64000")->Unit(benchmark::kMicrosecond);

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
