// Decoding a picture from a file on disk to pixels in memory: our BMP and
// PCX readers against the loaders of SDL2, SDL2_image and stb_image, on the
// same files in the same run, beside two yardsticks: the plain read of each
// file, and the floor under any loader (the file read, a block of the
// picture's size written). Each iteration opens the file, decodes it and
// releases everything, as a program loading a picture does.
//
// Usage: bench_decode [benchmark flags] [--fresh_memory] [FIXTURE_DIR]
// FIXTURE_DIR holds the pictures bench/make_fixtures.py writes. Without
// --fresh_memory a load reuses the warm heap blocks the previous one freed;
// with it every load gets its blocks as fresh pages from the system, as a
// program that loads its picture once.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <stb/stb_image.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NURV/FILE/BMP.h"
#include "NURV/FILE/PCX.h"

namespace {

// A decoded picture in one common form, for checking that every loader
// delivers the same pixels before any of them is timed.
struct RgbPicture {
    int32_t wide = 0;
    int32_t tall = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, top row first
};

// --- ours ----------------------------------------------------------------------

// Palette indices and their palette as the common form.
void toRgbPicture(const uint8_t* px, const nurv::paletteEntry* pal, int32_t wide, int32_t tall, RgbPicture* out) {
    out->wide = wide;
    out->tall = tall;
    size_t n = static_cast<size_t>(wide) * static_cast<size_t>(tall);
    out->rgb.resize(n * 3);
    for (size_t i = 0; i < n; i++) {
        out->rgb[3 * i] = pal[px[i]].red;
        out->rgb[3 * i + 1] = pal[px[i]].green;
        out->rgb[3 * i + 2] = pal[px[i]].blue;
    }
}

bool loadBmpOurs(const char* path, RgbPicture* out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    nurv::bmpHeader h{};
    nurv::paletteEntry* pal = nullptr;
    uint8_t* px = nullptr;
    if (nurv::readImageBitmapHeader(f, &h) == 0) {
        pal = nurv::readImageBitmapPalette(f, &h);
        if (pal) px = nurv::readImageBitmapData(f, &h);
    }
    std::fclose(f);
    bool ok = pal && px;
    if (ok && out) toRgbPicture(px, pal, h.wide, h.tall < 0 ? -h.tall : h.tall, out);
    if (px) benchmark::DoNotOptimize(px[0]);
    std::free(px);
    std::free(pal);
    return ok;
}

bool loadPcxOurs(const char* path, RgbPicture* out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    nurv::paletteEntry ega[16];
    nurv::pcxHeader h{};
    h.egaPalette = ega;
    uint8_t* px = nullptr;
    nurv::paletteEntry* pal = nullptr;
    if (nurv::readImagePcxHeader(f, &h) == 0) {
        px = nurv::readImagePcxData(f, &h);
        if (px) pal = nurv::readImagePcxVgaPalette(f);
    }
    std::fclose(f);
    bool ok = px && pal;
    if (ok && out) toRgbPicture(px, pal, h.xEnd + 1, h.yEnd + 1, out);
    if (px) benchmark::DoNotOptimize(px[0]);
    std::free(px);
    std::free(pal);
    std::free(h.reserved2);
    return ok;
}

// --- peers -----------------------------------------------------------------------

// An 8-bit surface with its palette, as SDL_LoadBMP and IMG_LoadPCX_RW give it.
bool takeSurface(SDL_Surface* s, RgbPicture* out) {
    if (!s) return false;
    bool ok = true;
    if (out) {
        SDL_Palette* p = s->format->palette;
        if (s->format->BytesPerPixel != 1 || !p) {
            ok = false;
        } else {
            out->wide = s->w;
            out->tall = s->h;
            out->rgb.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 3);
            size_t k = 0;
            for (int y = 0; y < s->h; y++) {
                const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
                for (int x = 0; x < s->w; x++) {
                    const SDL_Color& c = p->colors[row[x]];
                    out->rgb[k++] = c.r;
                    out->rgb[k++] = c.g;
                    out->rgb[k++] = c.b;
                }
            }
        }
    }
    benchmark::DoNotOptimize(static_cast<uint8_t*>(s->pixels)[0]);
    SDL_FreeSurface(s);
    return ok;
}

bool loadBmpSdl(const char* path, RgbPicture* out) {
    return takeSurface(SDL_LoadBMP(path), out);
}

bool loadPcxSdlImage(const char* path, RgbPicture* out) {
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (!rw) return false;
    SDL_Surface* s = IMG_LoadPCX_RW(rw);
    SDL_RWclose(rw);
    return takeSurface(s, out);
}

bool loadBmpStb(const char* path, RgbPicture* out) {
    int w = 0, h = 0, n = 0;
    // Paletted pictures come out as 3 bytes a pixel: stb_image has no
    // indexed output.
    unsigned char* px = stbi_load(path, &w, &h, &n, 3);
    if (!px) return false;
    if (out) {
        out->wide = w;
        out->tall = h;
        out->rgb.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    }
    benchmark::DoNotOptimize(px[0]);
    stbi_image_free(px);
    return true;
}

// --- the yardstick ---------------------------------------------------------------

// The least any loader of the file must do: open it and read every byte into
// a block of the file's size. Its time is the floor for the loaders.
bool readWholeFile(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || st.st_size <= 0) {
        std::fclose(f);
        return false;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size));
    const size_t got = bytes ? std::fread(bytes, 1, size, f) : 0;
    std::fclose(f);
    if (got == size) benchmark::DoNotOptimize(bytes[size - 1]);
    std::free(bytes);
    return got == size;
}

// The floor under any loader, whatever the file's size against the
// picture's: every byte of the file read (through one buffer of 64 KiB, used
// again and again) and every byte of a block of the picture's size written.
bool readAndFill(const char* path, size_t pictureBytes) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    static uint8_t buffer[64 * 1024];
    size_t got = 0;
    while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) got += n;
    std::fclose(f);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(pictureBytes));
    if (!block) return false;
    std::memset(block, buffer[0], pictureBytes);
    benchmark::DoNotOptimize(block[pictureBytes - 1]);
    std::free(block);
    return got > 0;
}

// --- benchmarks --------------------------------------------------------------------

using Loader = bool (*)(const char*, RgbPicture*);

long minorFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Times `load` on the file; also counts the pages the system had to supply,
// which shows whether the blocks were fresh memory or reused.
template <typename Load>
void timeLoads(benchmark::State& state, Load load, const std::string& path, int64_t pixels) {
    const long faultsBefore = minorFaults();
    for (auto _ : state) {
        if (!load(path.c_str())) {
            state.SkipWithError(("cannot load " + path).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * pixels);
    state.counters["page_faults"] =
        benchmark::Counter(double(minorFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
}

struct Peer {
    const char* name;
    Loader load;
};

// Checks that every loader gives the same picture, then registers them, the
// plain read of the file as `group/read_file` and the floor as
// `group/read_and_fill`. Returns false when a file is missing or a loader
// disagrees.
bool addGroup(const std::string& group, const std::string& path, const std::vector<Peer>& peers) {
    std::vector<RgbPicture> pics(peers.size());
    for (size_t i = 0; i < peers.size(); i++) {
        if (!peers[i].load(path.c_str(), &pics[i])) {
            std::fprintf(stderr, "%s: %s cannot load %s\n", group.c_str(), peers[i].name, path.c_str());
            return false;
        }
    }
    for (size_t i = 1; i < peers.size(); i++) {
        if (pics[i].wide != pics[0].wide || pics[i].tall != pics[0].tall || pics[i].rgb != pics[0].rgb) {
            std::fprintf(stderr, "%s: %s and %s decode %s differently\n", group.c_str(), peers[0].name,
                         peers[i].name, path.c_str());
            return false;
        }
    }
    const int64_t pixels = static_cast<int64_t>(pics[0].wide) * pics[0].tall;
    for (const Peer& p : peers) {
        Loader load = p.load;
        benchmark::RegisterBenchmark((group + "/" + p.name).c_str(), [=](benchmark::State& state) {
            timeLoads(state, [load](const char* file) { return load(file, nullptr); }, path, pixels);
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark((group + "/read_file").c_str(), [=](benchmark::State& state) {
        timeLoads(state, readWholeFile, path, pixels);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((group + "/read_and_fill").c_str(), [=](benchmark::State& state) {
        timeLoads(state, [pixels](const char* file) { return readAndFill(file, size_t(pixels)); }, path, pixels);
    })->Unit(benchmark::kMicrosecond);
    return true;
}

// Every block of 4 KiB or more from its own mapping, returned to the system
// when freed, and the heap's top given back at every free: each load then
// gets fresh pages from the system, as a program loading its picture once
// does, instead of the warm blocks of the previous iteration.
void useFreshMemory() {
    mallopt(M_MMAP_THRESHOLD, 4096);
    mallopt(M_TRIM_THRESHOLD, 0);
    mallopt(M_TOP_PAD, 0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string fixtures = BENCH_FIXTURE_DIR;
    for (int k = 1; k < argc; k++) {
        if (std::strcmp(argv[k], "--fresh_memory") == 0) {
            useFreshMemory();
        } else if (argv[k][0] == '-') {
            std::fprintf(stderr, "usage: %s [benchmark flags] [--fresh_memory] [FIXTURE_DIR]\n", argv[0]);
            return 2;
        } else {
            fixtures = argv[k];
        }
    }

    const std::vector<Peer> bmpPeers = {{"nurv", loadBmpOurs}, {"sdl2", loadBmpSdl}, {"stb", loadBmpStb}};
    const std::vector<Peer> pcxPeers = {{"nurv", loadPcxOurs}, {"sdl2_image", loadPcxSdlImage}};
    struct Fixture {
        const char* group;
        const char* file;
        const std::vector<Peer>& peers;
    };
    const Fixture all[] = {
        {"bmp8/256x160", "bmp8_256x160.bmp", bmpPeers},
        {"bmp8/2048x2048", "bmp8_2048x2048.bmp", bmpPeers},
        {"bmp8/2046x2048", "bmp8_2046x2048.bmp", bmpPeers},
        {"bmp8/2048x2048_topdown", "bmp8_2048x2048_topdown.bmp", bmpPeers},
        {"bmp4/2046x2048", "bmp4_2046x2048.bmp", bmpPeers},
        {"bmp1/2020x2048", "bmp1_2020x2048.bmp", bmpPeers},
        {"pcx8/320x200", "pcx8_320x200.pcx", pcxPeers},
        {"pcx8/2048x2048", "pcx8_2048x2048.pcx", pcxPeers},
    };
    bool ok = true;
    for (const Fixture& f : all) ok = addGroup(f.group, fixtures + "/" + f.file, f.peers) && ok;
    if (!ok) return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
