// The surface path's cost at each window size, beside its physical limit.
//
// The frames are the play screen's view at rest: 96 water tiles among 192
// (the generator's mean), the water in each of its animation steps in turn.
// window/draw/WxH is what the window front end does with each frame: the
// changed runs found, scaled into a window of W x H pixels in shared memory,
// the rectangles for the X server gathered. After each frame a second
// thread copies those rectangles out, as the X server does (not timed); its
// reads are part of the cost, since the next frame's stores must take the
// lines back from its cache.
// window/floor/WxH writes the window pixels whose frame pixel changed, and
// nothing else, with streaming stores in one sweep, and is read back the
// same way: the memory traffic no drawing can do without.
// Counters: the bytes the X server copies a frame (draw), the bytes written
// a frame (floor). bench/run.sh prints each time as a share of one core at
// 70 frames a second.
//
// Usage: bench_window [benchmark flags] [DIR]; reads DIR/DATA/TILE.BMP, DIR
// being the source tree unless given.
#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "DOS/frontend/frame_placement.h"
#include "DOS/headless.h"
#include "DOS/machine.h"
#include "DOS/sdl/video.h"
#include "NURV/FILE/BMP.h"
#include "NURV/NURV.h"
#include "VELMORAN/toolkit.h"

namespace {

using dos::display::FRAME_HEIGHT;
using dos::display::FRAME_WIDTH;
constexpr int FRAME_SIZE = FRAME_WIDTH * FRAME_HEIGHT;
constexpr int WATER_STEPS = 17;  // the play screen's water timer runs 0 to 16

std::vector<std::vector<uint8_t>> frames;  // one per water step

bool makeFrames() {
    FILE* f = std::fopen("DATA/TILE.BMP", "rb");
    if (!f) return false;
    nurv::paletteEntry* palette = nullptr;
    uint8_t* pixels = nullptr;
    if (nurv::readImageBitmapHeader(f, &velmoran::b) == 0) {
        palette = nurv::readImageBitmapPalette(f, &velmoran::b);
        if (palette) pixels = nurv::readImageBitmapData(f, &velmoran::b);
    }
    std::fclose(f);
    if (!pixels) return false;
    dos::headless::reset();
    nurv::setVideo(0x13);
    velmoran::tileData = pixels;
    // The view's 16 x 12 cells: 96 water, the rest land tiles, in an order
    // fixed by the seed.
    std::vector<int> cells(192, -1);
    std::fill(cells.begin(), cells.begin() + 96, 0);
    std::mt19937 random(5);
    std::shuffle(cells.begin(), cells.end(), random);
    for (int& cell : cells)
        if (cell < 0) cell = 16 + static_cast<int>(random() % 16);
    for (int step = 0; step < WATER_STEPS; ++step) {
        for (int i = 0; i < 192; ++i) {
            const auto x = static_cast<uint16_t>(16 * (i % 16)), y = static_cast<uint16_t>(16 * (i / 16));
            if (cells[static_cast<size_t>(i)] == 0)
                velmoran::plotTile16(x, y, static_cast<uint8_t>(step), 0);
            else
                velmoran::plotTile16(x, y, static_cast<uint8_t>(cells[static_cast<size_t>(i)] - 16), 2);
        }
        const uint8_t* frame = dos::machine::vgaWindow();
        frames.emplace_back(frame, frame + FRAME_SIZE);
    }
    std::free(pixels);
    std::free(palette);
    return true;
}

// A window's pixels in shared memory, as SDL's X11 window surface has them.
struct WindowPixels {
    int width, height;
    uint8_t* pixels = nullptr;
    WindowPixels(int w, int h) : width(w), height(h) {
        const int id = shmget(IPC_PRIVATE, size_t(w) * h * 4, IPC_CREAT | 0600);
        if (id < 0) return;
        void* at = shmat(id, nullptr, 0);
        shmctl(id, IPC_RMID, nullptr);
        if (at != reinterpret_cast<void*>(-1)) pixels = static_cast<uint8_t*>(at);
    }
    ~WindowPixels() {
        if (pixels) shmdt(pixels);
    }
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;
};

// The X server's part: after each frame, copies the rectangles it was
// handed from the window's pixels into a screen of its own, on its own
// thread (so from another core's cache).
class XServer {
public:
    XServer(const WindowPixels& window) : window_(window), screen_(size_t(window.width) * window.height * 4) {
        thread_ = std::thread([this] { run(); });
    }
    ~XServer() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Copies `count` rectangles and returns once they are copied.
    void copy(const SDL_Rect* rects, int count) {
        std::unique_lock<std::mutex> hold(mutex_);
        rects_.assign(rects, rects + count);
        ++asked_;
        wake_.notify_all();
        wake_.wait(hold, [this] { return done_ == asked_; });
    }

private:
    void run() {
        std::unique_lock<std::mutex> hold(mutex_);
        for (;;) {
            wake_.wait(hold, [this] { return stopping_ || asked_ != done_; });
            if (stopping_) return;
            const size_t pitch = size_t(window_.width) * 4;
            for (const SDL_Rect& r : rects_)
                for (int y = r.y; y < r.y + r.h; ++y)
                    std::memcpy(&screen_[y * pitch + size_t(r.x) * 4], window_.pixels + y * pitch + size_t(r.x) * 4,
                                size_t(r.w) * 4);
            done_ = asked_;
            wake_.notify_all();
        }
    }

    const WindowPixels& window_;
    std::vector<uint8_t> screen_;
    std::vector<SDL_Rect> rects_;
    std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t asked_ = 0, done_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

std::vector<uint8_t> greyDac() {
    std::vector<uint8_t> dac(dos::machine::DAC_SIZE);
    for (size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>(i / 3 / 4);
    return dac;
}

// Takes the changes of `frame` and draws them as the surface path does;
// returns the number of rectangles handed over.
int drawFrame(const dos::display::FramePlacement& placement, dos::display::ShownFrame& shown,
              dos::display::FrameChanges& changes, const std::vector<uint8_t>& dac, const uint8_t* frame,
              uint8_t* pixels, int pitch, SDL_Rect* rects) {
    dos::display::takeChanges(shown, frame, dac.data(), dos::sdl::video::joinGapFor(placement), changes);
    dos::sdl::video::scaleChanges(placement, shown, changes, pixels, pitch);
    return dos::sdl::video::changedRects(placement, changes, rects);
}

void windowDraw(benchmark::State& state) {
    WindowPixels window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!window.pixels) {
        state.SkipWithError("no shared memory");
        return;
    }
    XServer xServer(window);
    const dos::display::FramePlacement placement = dos::display::fitPicture(window.width, window.height);
    const std::vector<uint8_t> dac = greyDac();
    auto shown = std::make_unique<dos::display::ShownFrame>();
    auto changes = std::make_unique<dos::display::FrameChanges>();
    SDL_Rect rects[dos::sdl::video::MAX_RECTS];
    drawFrame(placement, *shown, *changes, dac, frames[0].data(), window.pixels, window.width * 4, rects);
    size_t step = 0;
    double rectBytes = 0;
    for (auto _ : state) {
        step = (step + 1) % frames.size();
        const int count =
            drawFrame(placement, *shown, *changes, dac, frames[step].data(), window.pixels, window.width * 4, rects);
        state.PauseTiming();
        xServer.copy(rects, count);
        for (int i = 0; i < count; ++i) rectBytes += 4.0 * rects[i].w * rects[i].h;
        state.ResumeTiming();
    }
    state.counters["x_server_bytes_a_frame"] = benchmark::Counter(rectBytes, benchmark::Counter::kAvgIterations);
}

// The window bytes whose frame pixel changes from one water step to the
// next, on average.
double changedBytes(const dos::display::FramePlacement& placement) {
    double total = 0;
    for (size_t step = 0; step < frames.size(); ++step) {
        const std::vector<uint8_t>& before = frames[step];
        const std::vector<uint8_t>& after = frames[(step + 1) % frames.size()];
        for (int y = 0; y < FRAME_HEIGHT; ++y) {
            const int rows = dos::display::firstAreaRow(placement, y + 1) - dos::display::firstAreaRow(placement, y);
            for (int x = 0; x < FRAME_WIDTH; ++x)
                if (before[size_t(y) * FRAME_WIDTH + x] != after[size_t(y) * FRAME_WIDTH + x])
                    total += 4.0 * rows * (placement.columnStart[size_t(x) + 1] - placement.columnStart[size_t(x)]);
        }
    }
    return total / static_cast<double>(frames.size());
}

void streamFill(uint8_t* to, size_t bytes) {
#if defined(__SSE2__)
    const __m128i grey = _mm_set1_epi32(0x00808080);
    size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        auto* line = reinterpret_cast<__m128i*>(to + i);
        _mm_stream_si128(line, grey);
        _mm_stream_si128(line + 1, grey);
        _mm_stream_si128(line + 2, grey);
        _mm_stream_si128(line + 3, grey);
    }
    _mm_sfence();
    std::memset(to + i, 0x80, bytes - i);
#else
    std::memset(to, 0x80, bytes);
#endif
}

void windowFloor(benchmark::State& state) {
    WindowPixels window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!window.pixels) {
        state.SkipWithError("no shared memory");
        return;
    }
    XServer xServer(window);
    const dos::display::FramePlacement placement = dos::display::fitPicture(window.width, window.height);
    const double bytes = changedBytes(placement);
    // The same bytes as whole rows from the top, read back as the X server
    // reads rectangles.
    const int rows = static_cast<int>(bytes / (window.width * 4.0));
    const SDL_Rect all{0, 0, window.width, rows};
    for (auto _ : state) {
        streamFill(window.pixels, static_cast<size_t>(bytes));
        state.PauseTiming();
        xServer.copy(&all, 1);
        state.ResumeTiming();
    }
    state.counters["bytes_a_frame"] = bytes;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({960, 720})->Args({1920, 1080})->Args({3840, 2160})->ArgNames({"w", "h"});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(windowDraw)->Name("window/draw")->Apply(sizes);
BENCHMARK(windowFloor)->Name("window/floor")->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* dir = argc > 1 ? argv[1] : VELMORAN_SOURCE_DIR;
    if (chdir(dir) != 0 || !makeFrames()) {
        std::fprintf(stderr, "bench_window: cannot read %s/DATA/TILE.BMP\n", dir);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
