// libFuzzer target for the raw palette file reader and writer.
#include <cstdio>
#include <cstdlib>

#include "fuzz/chain_pal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bad = fuzzchain::palChain(data, size);
    if (!bad.empty()) {
        std::fprintf(stderr, "pal chain: %s\n", bad.c_str());
        std::abort();
    }
    return 0;
}
