// libFuzzer target for the BMP chain: header, colour table, pixels.
#include <cstdio>
#include <cstdlib>

#include "fuzz/chain_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bad = fuzzchain::bmpChain(data, size);
    if (!bad.empty()) {
        std::fprintf(stderr, "bmp chain: %s\n", bad.c_str());
        std::abort();
    }
    return 0;
}
