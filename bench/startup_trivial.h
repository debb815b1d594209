// The colour bench_startup_trivial fills its window with, shared with
// bench_startup, which waits for it on the screen.
#pragma once

#include <cstdint>

namespace startup_trivial {

constexpr std::uint8_t fillRed = 0x20;
constexpr std::uint8_t fillGreen = 0x90;
constexpr std::uint8_t fillBlue = 0x60;

}  // namespace startup_trivial
