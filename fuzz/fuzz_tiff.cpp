// libFuzzer target for the TIFF header reader.
#include <cstdio>
#include <cstdlib>

#include "fuzz/chain_tiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bad = fuzzchain::tiffChain(data, size);
    if (!bad.empty()) {
        std::fprintf(stderr, "tiff chain: %s\n", bad.c_str());
        std::abort();
    }
    return 0;
}
