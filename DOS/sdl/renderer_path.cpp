// The renderer path, for machines with a GPU: the 320 x 200 frame as a
// streaming texture (only its changed rows uploaded), scaled by the GPU with
// sharp pixels into the 4:3 area, black bands around it. The CPU then only
// converts the changed rows through the DAC.
//
// Each picture is presented as soon as it is drawn, without waiting for the
// display's vertical blank (vsync off, whatever SDL_HINT_RENDER_VSYNC says):
// the program's retrace() already paces the pictures at 70 a second, and a
// wait in SDL_RenderPresent would hold up the window thread, its events and
// the next picture. (Where SDL cannot wait for the blank, it stands in for
// it by sleeping in SDL_RenderPresent until the display's next refresh:
// some 13 ms of every 14 under Xvfb.)
//
// The texture is drawn as two triangles whose texture coordinates put each
// window pixel on the frame pixel the surface path draws there (area column
// a shows frame column a * 320 / width, rounded down), so both paths show
// the same picture and the pointer maps back the same way. The frame lies in
// the texture with a border of one texel that is never sampled: SDL refuses
// texture coordinates outside the texture, and those of the area's edges
// fall just outside the frame.
#include <algorithm>
#include <cstring>
#include <vector>

#include "DOS/sdl/video.h"

namespace dos::sdl::video::renderer {
namespace {

using display::FRAME_HEIGHT;
using display::FRAME_WIDTH;

// glGetString's name for the renderer's description (GL_RENDERER).
constexpr unsigned GL_RENDERER_STRING = 0x1F01;
constexpr int BORDER = 1;
constexpr int TEXTURE_WIDTH = FRAME_WIDTH + 2 * BORDER;
constexpr int TEXTURE_HEIGHT = FRAME_HEIGHT + 2 * BORDER;

struct Renderer {
    SDL_Window* window = nullptr;
    SDL_Renderer* handle = nullptr;
    SDL_Texture* texture = nullptr;
    display::FramePlacement placement;
    bool stale = true;  // the window needs the picture presented again
    display::ShownFrame shown{display::ARGB8888};  // what the texture holds, as texels
    display::FrameChanges changes;
    uint32_t texels[machine::FRAME_SIZE] = {};
};

Renderer state;

// True for a renderer whose pictures the CPU computes: SDL's software
// renderer, and OpenGL from Mesa's software rasterisers.
bool drawsWithCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || !(info.flags & SDL_RENDERER_ACCELERATED)) return true;
    if (std::strcmp(info.name, "software") == 0) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* description = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER_STRING)) : nullptr;
    if (!description) return true;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(description, software)) return true;
    return false;
}

// Uploads rows [first, end) of texels to the texture.
void upload(int first, int end) {
    const SDL_Rect rows{BORDER, BORDER + first, FRAME_WIDTH, end - first};
    SDL_UpdateTexture(state.texture, &rows, state.texels + first * FRAME_WIDTH,
                      FRAME_WIDTH * static_cast<int>(sizeof(uint32_t)));
}

// The 4:3 area as two triangles. At the middle of area column a (a + 0.5
// pixels from its left edge) the texture is sampled at a * 320 / width + 0.5
// / width texels into the frame: inside frame column a * 320 / width rounded
// down, half the smallest step between two columns' positions away from
// either of its edges. Rows likewise. An area too small for the border to
// hold its edges' coordinates is drawn by SDL's own scaling.
void drawArea() {
    const display::FramePlacement& p = state.placement;
    if (p.width == 0 || p.height == 0) return;
    const double w = p.width, h = p.height;
    // The texture coordinate at the area's left and right edges, top and
    // bottom, in texels.
    const double left = BORDER - (FRAME_WIDTH / 2.0 - 0.5) / w;
    const double top = BORDER - (FRAME_HEIGHT / 2.0 - 0.5) / h;
    if (left < 0 || top < 0) {
        const SDL_Rect frame{BORDER, BORDER, FRAME_WIDTH, FRAME_HEIGHT};
        const SDL_Rect area{p.x, p.y, p.width, p.height};
        SDL_RenderCopy(state.handle, state.texture, &frame, &area);
        return;
    }
    const auto u0 = static_cast<float>(left / TEXTURE_WIDTH);
    const auto u1 = static_cast<float>((left + FRAME_WIDTH) / TEXTURE_WIDTH);
    const auto v0 = static_cast<float>(top / TEXTURE_HEIGHT);
    const auto v1 = static_cast<float>((top + FRAME_HEIGHT) / TEXTURE_HEIGHT);
    const auto x0 = static_cast<float>(p.x), y0 = static_cast<float>(p.y);
    const auto x1 = static_cast<float>(p.x + p.width), y1 = static_cast<float>(p.y + p.height);
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex corners[4] = {
        {{x0, y0}, white, {u0, v0}},
        {{x1, y0}, white, {u1, v0}},
        {{x0, y1}, white, {u0, v1}},
        {{x1, y1}, white, {u1, v1}},
    };
    const int triangles[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(state.handle, state.texture, corners, 4, triangles, 6);
}

void draw(const uint8_t* frame, const uint8_t* dac) {
    if (!state.handle) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(state.handle, &width, &height);
    if (width != state.placement.displayWidth || height != state.placement.displayHeight) {
        state.placement = display::fitPicture(width, height);
        state.stale = true;
    }
    // A whole row at a time: rows go to the texture whole anyway.
    display::takeChanges(state.shown, frame, dac, FRAME_WIDTH, state.changes);
    display::convertChanges(state.shown, state.changes, state.texels);
    int runStart = -1;  // first row of the run of changed rows, if in one
    for (int row = state.changes.firstRow; row <= state.changes.endRow; ++row) {
        const bool changed = row < state.changes.endRow && state.changes.spanCount[row] > 0;
        if (changed && runStart < 0) runStart = row;
        if (!changed && runStart >= 0) {
            upload(runStart, row);
            runStart = -1;
        }
    }
    if (state.changes.empty() && !state.stale) return;

    // Every present needs the whole picture: what a back buffer held
    // before is undefined.
    SDL_SetRenderDrawColor(state.handle, 0, 0, 0, 255);
    SDL_RenderClear(state.handle);
    drawArea();
    SDL_RenderPresent(state.handle);
    state.stale = false;
}

void invalidate() { state.stale = true; }

void close() {
    if (state.texture) SDL_DestroyTexture(state.texture);
    if (state.handle) SDL_DestroyRenderer(state.handle);
    state.texture = nullptr;
    state.handle = nullptr;
    state.window = nullptr;
    state.placement = {};
    state.shown = display::ShownFrame{display::ARGB8888};
    state.stale = true;
}

const display::FramePlacement& placement() { return state.placement; }

}  // namespace

bool open(SDL_Window* window, bool softwareToo) {
    close();
    state.handle = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!state.handle) return false;
    state.window = window;
    SDL_RenderSetVSync(state.handle, 0);
    if (!softwareToo && drawsWithCpu(state.handle)) {
        close();
        SDL_SetError("the only renderer draws with the CPU");
        return false;
    }
    state.texture = SDL_CreateTexture(state.handle, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      TEXTURE_WIDTH, TEXTURE_HEIGHT);
    if (!state.texture) {
        close();
        return false;
    }
    const std::vector<uint32_t> black(TEXTURE_WIDTH * TEXTURE_HEIGHT, 0xFF000000u);
    SDL_UpdateTexture(state.texture, nullptr, black.data(), TEXTURE_WIDTH * static_cast<int>(sizeof(uint32_t)));
    SDL_SetTextureScaleMode(state.texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(state.texture, SDL_BLENDMODE_NONE);
    return true;
}

const Path path{"renderer", draw, invalidate, close, placement};

}  // namespace dos::sdl::video::renderer
