// The world map and the counters: generation, placement, the Q action, the
// loss test and the frame end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "VELMORAN/rules.h"

// This test program supplies its own rand(), so generation can be fed
// exactly the values a case needs. With no script it is a plain LCG.
namespace {
// Values handed out one by one before any other source; SetUp empties it so that no case leaks
// into the next.
std::deque<int> scripted;
// When non-negative and the script is empty, every call returns this value; -1 turns it off.
int constantValue = -1;
// LCG state, set by srand(); it is never reset by SetUp, so only tests that seed it can expect a
// fixed sequence.
uint32_t lcg = 1;
// Counts every call, scripted or not, so tests can check how many draws generation makes per cell.
int draws = 0;
}  // namespace

extern "C" int rand() noexcept {
    ++draws;
    if (!scripted.empty()) {
        int v = scripted.front();
        scripted.pop_front();
        return v;
    }
    // The constant is tested only after the script, so a case can script the first cells and let
    // the constant fill the rest.
    if (constantValue >= 0) return constantValue;
    // The usual 15-bit LCG step: results stay within 0..0x7FFF.
    lcg = lcg * 1103515245u + 12345u;
    return static_cast<int>((lcg >> 16) & 0x7FFF);
}

extern "C" void srand(unsigned seed) noexcept { lcg = seed; }

namespace {

using namespace velmoran;

// Each test gets a zeroed map of MAP_CELLS bytes wired into gameMap, and counters already reset by
// startPlay().
class Rules : public ::testing::Test {
protected:
    std::vector<uint8_t> cells = std::vector<uint8_t>(MAP_CELLS, 0);
    void SetUp() override {
        gameMap = cells.data();
        scripted.clear();
        constantValue = -1;
        draws = 0;
        startPlay();
    }
    // gameMap points into `cells`, which dies with the fixture, so it is cleared here.
    void TearDown() override { gameMap = nullptr; }
    // Counts factories on the map, to check against PLAYER_FACTORY.
    uint32_t factoryCells() const {
        uint32_t n = 0;
        for (uint8_t c : cells) n += c == CELL_FACTORY;
        return n;
    }
};

TEST_F(Rules, ConstantGeneratorsGiveUniformMaps) {
    struct Case { int value; uint8_t cell; int drawsPerCell; };
    const Case cases[] = {
        {0, 0, 2},        // 0, then 0 & 15
        {1, CELL_WATER, 1},
        {2, 18, 2},       // 2, then 16 + (2 & 15)
        {3, CELL_WATER, 1},
        {0x7FFC, 12, 2},  // low bits 0, then 0x7FFC & 15
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        constantValue = c.value;
        draws = 0;
        generateMap();
        for (int n = 0; n < MAP_CELLS; ++n) ASSERT_EQ(cells[n], c.cell) << "cell " << n;
        // Odd values give water in one draw; even values take a second draw for the cell code.
        EXPECT_EQ(draws, c.drawsPerCell * MAP_CELLS);
    }
}

TEST_F(Rules, GenerationDrawsInIndexOrder) {
    // cell 0: 0 then 5; cell 1: 2 then 7; cell 2: 1; cell 3: 3; cell 4: 0 then 1
    // (a first-family draw of 1 is water too); cell 5: 6 (low bits 2) then 31.
    scripted = {0, 5, 2, 7, 1, 3, 0, 1, 6, 31};
    // With 1 every remaining cell is water after one draw, which makes the draw count exact: 10
    // scripted plus one per remaining cell.
    constantValue = 1;  // the rest of the map: water
    generateMap();
    const uint8_t expected[] = {5, 23, 1, 1, 1, 31};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(cells[n], expected[n]) << "cell " << n;
    EXPECT_EQ(draws, 10 + (MAP_CELLS - 6));
}

TEST_F(Rules, SameSeedSameMapAndOnlyCodes0To31) {
    srand(77);
    generateMap();
    std::vector<uint8_t> first = cells;
    int water = 0;
    for (uint8_t c : first) {
        ASSERT_LE(c, 31);
        water += c == CELL_WATER;
    }
    // 33 in 64 on average: about 8448 of 16384.
    EXPECT_GT(water, 8000);
    EXPECT_LT(water, 8900);
    srand(77);
    generateMap();
    EXPECT_EQ(cells, first);
    // srand() is not called again, so the LCG continues from where the second map left it.
    generateMap();  // the sequence goes on: another map
    EXPECT_NE(cells, first);
}

TEST_F(Rules, StartPlayResetsCountersOnly) {
    cells[5] = CELL_FACTORY;
    PLAYER_MONEY = -3;
    PLAYER_ANGRY = 70;
    PLAYER_FACTORY = 9;
    // Run again with dirty counters: only the counters change, the factory cell stays.
    startPlay();
    EXPECT_EQ(PLAYER_MONEY, STARTING_MONEY);
    EXPECT_EQ(PLAYER_ANGRY, 0);
    EXPECT_EQ(PLAYER_FACTORY, 0u);
    EXPECT_EQ(cells[5], CELL_FACTORY);
}

TEST_F(Rules, PlacementsChargeAndAnger) {
    struct Step { int32_t money; int32_t angry; uint32_t factories; bool lost; };
    const Step steps[] = {
        {STARTING_MONEY - FACTORY_COST, 1, 1, false},
        {STARTING_MONEY - 2 * FACTORY_COST, 3, 2, false},  // money 0 is not lost
        {STARTING_MONEY - 3 * FACTORY_COST, 6, 3, true},
    };
    for (uint16_t k = 0; k < 3; ++k) {
        ASSERT_TRUE(placeFactory(static_cast<uint16_t>(100 + k)));
        EXPECT_EQ(cells[100 + k], CELL_FACTORY);
        EXPECT_EQ(PLAYER_MONEY, steps[k].money);
        EXPECT_EQ(PLAYER_ANGRY, steps[k].angry);
        EXPECT_EQ(PLAYER_FACTORY, steps[k].factories);
        // isLost() holds only once money drops below 0: the third placement takes it to -50000
        // with FACTORY_COST at 50000.
        EXPECT_EQ(isLost(), steps[k].lost);
    }
    EXPECT_EQ(factoryCells(), PLAYER_FACTORY);
}

TEST_F(Rules, AngerAfterKPlacementsIsTriangular) {
    // Money is set high enough that only anger can cause a loss over 14 placements.
    PLAYER_MONEY = 2000000000;
    for (uint16_t k = 1; k <= 14; ++k) {
        ASSERT_TRUE(placeFactory(k));
        EXPECT_EQ(PLAYER_ANGRY, k * (k + 1) / 2);
        EXPECT_EQ(isLost(), k == 14) << k;  // 13 gives 91, 14 gives 105
    }
}

TEST_F(Rules, PlacementOnlyOnBuildableCells) {
    for (int code = 0; code <= 33; ++code) {
        if (code == 32) continue;  // never produced
        SCOPED_TRACE(code);
        cells[7] = static_cast<uint8_t>(code);
        startPlay();
        // 10 minus FACTORY_COST goes negative, yet a buildable cell is still built.
        PLAYER_MONEY = 10;  // no money test before building
        bool buildable = code != CELL_WATER && code != CELL_FACTORY;
        EXPECT_EQ(placeFactory(7), buildable);
        EXPECT_EQ(cells[7], buildable ? CELL_FACTORY : code);
        EXPECT_EQ(PLAYER_FACTORY, buildable ? 1u : 0u);
        EXPECT_EQ(PLAYER_MONEY, buildable ? 10 - FACTORY_COST : 10);
        EXPECT_EQ(PLAYER_ANGRY, buildable ? 1 : 0);
    }
}

TEST_F(Rules, IndexOutsideTheMapTouchesNothing) {
    // Guard cells after the map show whether anything beyond it is written.
    std::vector<uint8_t> big(MAP_CELLS + 16, 0);
    gameMap = big.data();
    EXPECT_FALSE(placeFactory(MAP_CELLS));
    // 65535 is the largest uint16_t index; neither it nor MAP_CELLS may write the guard byte.
    EXPECT_FALSE(placeFactory(65535));
    EXPECT_EQ(big[MAP_CELLS], 0);
    EXPECT_EQ(PLAYER_FACTORY, 0u);
    EXPECT_TRUE(placeFactory(MAP_CELLS - 1));
}

// Each row fits money += factories - angry and angry -= 1, both wrapping in int32; endFrame() then
// raises negative anger to 0.
TEST_F(Rules, QActionAndFrameEnd) {
    struct Case {
        int32_t money, angry; uint32_t factories;
        int32_t moneyAfter, angryAfter; bool lost; int32_t angryAfterFrame;
    };
    const Case cases[] = {
        {0, 3, 2, -1, 2, true, 2},
        {50000, 1, 1, 50000, 0, false, 0},
        {50000, 0, 1, 50001, -1, false, 0},  // Q at zero anger costs no anger
        {0, 0, 0, 0, -1, false, 0},
        // wrapping, never saturating
        {INT32_MAX, 0, 5, INT32_MIN + 4, -1, true, 0},
        {INT32_MIN, 1, 0, INT32_MAX, 0, false, 0},
        {0, INT32_MIN, 0, INT32_MIN, INT32_MAX, true, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.money << " " << c.angry << " " << c.factories);
        PLAYER_MONEY = c.money;
        PLAYER_ANGRY = c.angry;
        PLAYER_FACTORY = c.factories;
        qAction();
        EXPECT_EQ(PLAYER_MONEY, c.moneyAfter);
        EXPECT_EQ(PLAYER_ANGRY, c.angryAfter);
        EXPECT_EQ(PLAYER_FACTORY, c.factories);
        EXPECT_EQ(isLost(), c.lost);
        // For row one, anger 2 stays; for -1 the frame end gives 0; INT32_MAX is left alone.
        endFrame();
        EXPECT_EQ(PLAYER_ANGRY, c.angryAfterFrame);
    }
}

// The rows put the loss at money below 0 or anger above 100; 0 money and 100 anger are still play.
TEST_F(Rules, LossBounds) {
    struct Case { int32_t money, angry; bool lost; };
    const Case cases[] = {
        {0, 100, false}, {0, 101, true}, {-1, 0, true}, {-1, 2, true},
        {0, 50, false}, {INT32_MAX, 100, false}, {INT32_MIN, 0, true},
    };
    for (const Case& c : cases) {
        PLAYER_MONEY = c.money;
        PLAYER_ANGRY = c.angry;
        EXPECT_EQ(isLost(), c.lost) << c.money << " " << c.angry;
    }
}

}  // namespace
