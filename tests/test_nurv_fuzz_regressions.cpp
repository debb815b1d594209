// Every input kept under tests/data/fuzz/<reader>/ (generated seeds and the
// inputs of past fuzzing findings) and every reader fixture goes through the
// same reader chain as the fuzz target, which checks the readers' results
// against the file's own bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/chain_bmp.h"
#include "fuzz/chain_pal.h"
#include "fuzz/chain_pcx.h"
#include "fuzz/chain_tiff.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

// One reader's chain. The tests take an empty string from run as success and print any other
// result as the failure text.
struct Chain {
    const char* reader;  // folder under tests/data/fuzz
    std::string (*run)(const uint8_t*, size_t);
    // Extensions are lower case and include the dot; filesIn compares them after lowering the
    // file's own extension.
    std::vector<std::string> fixtureExtensions;
};

// Makes gtest print the reader's name for a parameter instead of its raw bytes.
void PrintTo(const Chain& c, std::ostream* os) { *os << c.reader; }

std::vector<fs::path> filesIn(const fs::path& folder, const std::vector<std::string>& extensions) {
    std::vector<fs::path> files;
    // A missing folder gives an empty list, which both tests turn into a failed assertion rather
    // than a silent pass.
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        // Lowered so that names such as TILE.BMP match ".bmp".
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        // An empty extension list accepts every regular file in the folder.
        if (extensions.empty() || std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            files.push_back(entry.path());
    }
    // The directory iterator's order is unspecified; sorting keeps failures in a stable order from
    // run to run.
    std::sort(files.begin(), files.end());
    return files;
}

void runAll(const Chain& chain, const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
        // Every byte of the file is handed to the chain, and the file name is streamed with any
        // failure.
        const std::vector<unsigned char> bytes = testsupport::readFile(file.string());
        EXPECT_EQ(chain.run(bytes.data(), bytes.size()), "") << file;
    }
}

class FuzzRegressions : public ::testing::TestWithParam<Chain> {};

TEST_P(FuzzRegressions, KeptInputsPassTheChain) {
    const auto files = filesIn(fs::path(VELMORAN_TEST_DATA) / "fuzz" / GetParam().reader, {});
    ASSERT_FALSE(files.empty()) << "no inputs kept for " << GetParam().reader;
    runAll(GetParam(), files);
}

TEST_P(FuzzRegressions, FixturesPassTheChain) {
    // Only the top level of the test data folder is scanned, because directory_iterator does not
    // recurse.
    const auto files = filesIn(VELMORAN_TEST_DATA, GetParam().fixtureExtensions);
    ASSERT_FALSE(files.empty()) << "no fixtures for " << GetParam().reader;
    runAll(GetParam(), files);
}

TEST_P(FuzzRegressions, EmptyInputPassesTheChain) {
    // A null pointer with size 0 stands for an empty file.
    EXPECT_EQ(GetParam().run(nullptr, 0), "");
}

// Each reader's name becomes the suffix of its test names.
INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegressions,
                         ::testing::Values(Chain{"bmp", fuzzchain::bmpChain, {".bmp"}},
                                           Chain{"pcx", fuzzchain::pcxChain, {".pcx"}},
                                           Chain{"pal", fuzzchain::palChain, {".pal"}},
                                           Chain{"tiff", fuzzchain::tiffChain, {".tif", ".tiff"}}),
                         [](const ::testing::TestParamInfo<Chain>& info) { return std::string(info.param.reader); });

// The tile sheet the game loads is a BMP every reader run must take whole.
TEST(FuzzRegressionsTileSheet, TileSheetPassesTheChain) {
    // The tile sheet is read from the source tree's DATA folder, not from the test data.
    const auto bytes = testsupport::readFile(std::string(VELMORAN_SOURCE_DIR) + "/DATA/TILE.BMP");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(fuzzchain::bmpChain(bytes.data(), bytes.size()), "");
}

}  // namespace
