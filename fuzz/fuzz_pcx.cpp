// libFuzzer target for the PCX chain: header, run-length pixels, 256-colour palette.
#include <cstdio>
#include <cstdlib>

#include "fuzz/chain_pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bad = fuzzchain::pcxChain(data, size);
    if (!bad.empty()) {
        std::fprintf(stderr, "pcx chain: %s\n", bad.c_str());
        std::abort();
    }
    return 0;
}
