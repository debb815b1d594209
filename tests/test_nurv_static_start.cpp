// The library's pointers into PC memory are valid from the moment the
// program is loaded: a static object of another file may draw during
// start-up. Nothing in this program powers the machine on before the checks.
#include <gtest/gtest.h>

#include "DOS/dos.h"
#include "NURV/NURV.h"

uint16_t clockReadDuringStartUp();

TEST(StaticStart, PixelsDrawnBeforeMainAreInTheVgaWindow) {
    EXPECT_EQ(dos::memory(0xA000, 20 * 320 + 10)[0], 7);
    EXPECT_EQ(dos::memory(0xA000, 63999)[0], 9);
    EXPECT_EQ(dos::memory(0xB800, 0)[0], 'A');
}

TEST(StaticStart, ThePointersAreThePlacesOfThePc) {
    EXPECT_EQ(nurv::videoMemory, dos::memory(0xA000, 0));
    EXPECT_EQ(nurv::textMemory, dos::memory(0xB800, 0));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(nurv::clock), dos::memory(0x0040, 0x006C));
    // Before power-on the tick count is what a just-loaded program finds: 0.
    EXPECT_EQ(clockReadDuringStartUp(), 0);
}
