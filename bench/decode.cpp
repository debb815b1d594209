// Decoding a picture from a file on disk to pixels in memory: our BMP and
// PCX readers against the loaders of SDL2, SDL2_image and stb_image, on the
// same files in the same run, beside two yardsticks: the plain read of each
// file, and the floor under any loader (the file read, a block of the
// picture's size written). Each load opens the file, decodes it and
// releases everything, as a program loading a picture does.
//
// Usage: bench_decode [benchmark flags] [--fresh_process] [FIXTURE_DIR]
// FIXTURE_DIR holds the pictures bench/make_fixtures.py writes. Without
// --fresh_process the loads follow one another in this process, each reusing
// the warm heap blocks and stream buffers the previous one freed. With it
// every load is the only one of a process of its own, started for it, as a
// program that loads its picture once meets it: its blocks, its stream's
// buffer and the decoder's own buffers are fresh pages, and none of its code
// or data has run before. The child (this program with --load_once) times
// the load alone, from opening the file to releasing the picture, and
// reports the time and its page faults to this process, which counts the
// time as the iteration's (manual time).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <stb/stb_image.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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

struct Peer {
    const char* name;
    Loader load;
};

const std::vector<Peer> bmpPeers = {{"nurv", loadBmpOurs}, {"sdl2", loadBmpSdl}, {"stb", loadBmpStb}};
const std::vector<Peer> pcxPeers = {{"nurv", loadPcxOurs}, {"sdl2_image", loadPcxSdlImage}};

struct Fixture {
    const char* group;
    const char* file;
    const std::vector<Peer>& peers;
};

const Fixture fixtures[] = {
    {"bmp8/256x160", "bmp8_256x160.bmp", bmpPeers},
    {"bmp8/2048x2048", "bmp8_2048x2048.bmp", bmpPeers},
    {"bmp8/2046x2048", "bmp8_2046x2048.bmp", bmpPeers},
    {"bmp8/2048x2048_topdown", "bmp8_2048x2048_topdown.bmp", bmpPeers},
    {"bmp4/2046x2048", "bmp4_2046x2048.bmp", bmpPeers},
    {"bmp1/2020x2048", "bmp1_2020x2048.bmp", bmpPeers},
    {"pcx8/320x200", "pcx8_320x200.pcx", pcxPeers},
    {"pcx8/2048x2048", "pcx8_2048x2048.pcx", pcxPeers},
};

// One way of loading a fixture's file, timed as `group/name`.
struct Contender {
    std::string name;
    std::function<bool(const char*)> load;
};

// The fixture's loaders, then the plain read of the file as `read_file` and
// the floor as `read_and_fill`.
std::vector<Contender> contenders(const Fixture& f, size_t pixels) {
    std::vector<Contender> all;
    for (const Peer& p : f.peers) {
        Loader load = p.load;
        all.push_back({p.name, [load](const char* file) { return load(file, nullptr); }});
    }
    all.push_back({"read_file", readWholeFile});
    all.push_back({"read_and_fill", [pixels](const char* file) { return readAndFill(file, pixels); }});
    return all;
}

long minorFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Times `load` on the file, one load after another in this process; also
// counts the pages the system had to supply (none once the heap is warm).
void timeWarmLoads(benchmark::State& state, const std::function<bool(const char*)>& load, const std::string& path,
                   int64_t pixels) {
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

// --- one load in a fresh process ---------------------------------------------------

// What the child reports: the load's time and the page faults during it.
struct OneLoad {
    double seconds = 0;
    long faults = 0;
};

// The child's side: one load of `name` in `group`, timed, then the figures
// on stdout. Returns the exit status.
int loadOnce(const std::string& fixtureDir, const std::string& group, const std::string& name, size_t pixels) {
    for (const Fixture& f : fixtures) {
        if (group != f.group) continue;
        for (const Contender& c : contenders(f, pixels)) {
            if (c.name != name) continue;
            const std::string path = fixtureDir + "/" + f.file;
            const long faultsBefore = minorFaults();
            const auto start = std::chrono::steady_clock::now();
            const bool ok = c.load(path.c_str());
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            const long faults = minorFaults() - faultsBefore;
            if (!ok) return 1;
            std::printf("%.9f %ld\n", took.count(), faults);
            return 0;
        }
    }
    return 2;
}

// The parent's side: starts this program again for one load and reads what
// it reports. False when it could not be started or did not load.
bool loadInFreshProcess(const std::string& fixtureDir, const std::string& group, const std::string& name,
                        size_t pixels, OneLoad* out) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    const std::string pixelText = std::to_string(pixels);
    const char* argv[] = {"bench_decode", "--load_once", group.c_str(), name.c_str(), pixelText.c_str(),
                          fixtureDir.c_str(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string report;
    char chunk[128];
    for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) report.append(chunk, size_t(n));
    close(pipeEnds[0]);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    return std::sscanf(report.c_str(), "%lf %ld", &out->seconds, &out->faults) == 2;
}

// Each iteration a load in a process of its own; its time is the child's.
void timeFreshLoads(benchmark::State& state, const std::string& fixtureDir, const std::string& group,
                    const std::string& name, int64_t pixels) {
    long faults = 0;
    for (auto _ : state) {
        OneLoad one;
        if (!loadInFreshProcess(fixtureDir, group, name, size_t(pixels), &one)) {
            state.SkipWithError(("no fresh process loaded " + group + " with " + name).c_str());
            break;
        }
        state.SetIterationTime(one.seconds);
        faults += one.faults;
    }
    state.SetItemsProcessed(state.iterations() * pixels);
    state.counters["page_faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
}

// One load in a fresh process a repetition: with the repetitions
// interleaved at random (bench/run.sh asks for many), a slow moment of the
// machine falls on single loads of every loader rather than on a run of
// loads of one.
constexpr int64_t freshLoadsPerRepetition = 1;

// Checks that every loader gives the same picture, then registers each
// contender. Returns false when a file is missing or a loader disagrees.
bool addGroup(const Fixture& f, const std::string& fixtureDir, bool freshProcess) {
    const std::string group = f.group;
    const std::string path = fixtureDir + "/" + f.file;
    std::vector<RgbPicture> pics(f.peers.size());
    for (size_t i = 0; i < f.peers.size(); i++) {
        if (!f.peers[i].load(path.c_str(), &pics[i])) {
            std::fprintf(stderr, "%s: %s cannot load %s\n", f.group, f.peers[i].name, path.c_str());
            return false;
        }
    }
    for (size_t i = 1; i < f.peers.size(); i++) {
        if (pics[i].wide != pics[0].wide || pics[i].tall != pics[0].tall || pics[i].rgb != pics[0].rgb) {
            std::fprintf(stderr, "%s: %s and %s decode %s differently\n", f.group, f.peers[0].name,
                         f.peers[i].name, path.c_str());
            return false;
        }
    }
    const int64_t pixels = static_cast<int64_t>(pics[0].wide) * pics[0].tall;
    for (const Contender& c : contenders(f, size_t(pixels))) {
        const std::string name = group + "/" + c.name;
        if (freshProcess) {
            const std::string loader = c.name;
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                timeFreshLoads(state, fixtureDir, group, loader, pixels);
            })->UseManualTime()->Iterations(freshLoadsPerRepetition)->Unit(benchmark::kMicrosecond);
        } else {
            const auto load = c.load;
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                timeWarmLoads(state, load, path, pixels);
            })->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A child started for one load: nothing else runs before it.
    if (argc == 6 && std::strcmp(argv[1], "--load_once") == 0) {
        return loadOnce(argv[5], argv[2], argv[3], size_t(std::strtoull(argv[4], nullptr, 10)));
    }
    benchmark::Initialize(&argc, argv);
    std::string fixtureDir = BENCH_FIXTURE_DIR;
    bool freshProcess = false;
    for (int k = 1; k < argc; k++) {
        if (std::strcmp(argv[k], "--fresh_process") == 0) {
            freshProcess = true;
        } else if (argv[k][0] == '-') {
            std::fprintf(stderr, "usage: %s [benchmark flags] [--fresh_process] [FIXTURE_DIR]\n", argv[0]);
            return 2;
        } else {
            fixtureDir = argv[k];
        }
    }

    bool ok = true;
    for (const Fixture& f : fixtures) ok = addGroup(f, fixtureDir, freshProcess) && ok;
    if (!ok) return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
