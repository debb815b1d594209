#include "support/support.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#ifdef _WIN32
#include <random>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace testsupport {

void put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void append(std::vector<unsigned char>& out, const std::vector<unsigned char>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

#ifdef _WIN32
// No memory streams in Windows' C library: the bytes go to a file of their
// own in the temporary folder, which Windows removes when the stream is
// closed ("D") and keeps in memory while it can ("T").
FILE* openBytes(const std::vector<unsigned char>& bytes) {
    static const std::filesystem::path folder = makeTempDir();
    static unsigned made = 0;
    const std::filesystem::path path = folder / ("bytes-" + std::to_string(made++));
    FILE* f = _wfopen(path.c_str(), L"w+bTD");
    if (!f) return nullptr;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}
#else
FILE* openBytes(const std::vector<unsigned char>& bytes) {
    // fmemopen does not copy, so each stream owns a copy that lives as long
    // as the test program; streams in tests are few and small.
    static std::vector<std::unique_ptr<std::vector<unsigned char>>> kept;
    kept.push_back(std::make_unique<std::vector<unsigned char>>(bytes));
    std::vector<unsigned char>& copy = *kept.back();
    if (copy.empty()) {
        // fmemopen refuses a size of 0; an empty stream reads EOF at once.
        static char none = 0;
        FILE* f = fmemopen(&none, 1, "rb");
        if (f) fgetc(f);
        return f;
    }
    return fmemopen(copy.data(), copy.size(), "rb");
}
#endif

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

namespace {

// The folders made by this test program, removed when it ends.
struct MadeFolders {
    std::vector<std::string> paths;
    ~MadeFolders() {
        std::error_code ignored;
        for (const std::string& path : paths) std::filesystem::remove_all(path, ignored);
    }
};

MadeFolders& madeFolders() {
    static MadeFolders folders;
    return folders;
}

}  // namespace

#ifdef _WIN32
// Windows' C library has no mkdtemp: a random name in the temporary folder,
// taken only when no other folder has it.
std::string makeTempDir() {
    static std::mt19937_64 random{std::random_device{}() ^ uint64_t(GetCurrentProcessId())};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "velmoran-test-%012llx", (unsigned long long)(random() & 0xFFFFFFFFFFFFull));
        std::error_code error;
        if (std::filesystem::create_directory(base / name, error)) {
            madeFolders().paths.push_back((base / name).string());
            return madeFolders().paths.back();
        }
    }
    throw std::runtime_error("cannot make a temporary folder in " + base.string());
}
#else
std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmoran-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
    madeFolders().paths.push_back(pattern);
    return pattern;
}
#endif

}  // namespace testsupport
