// Draws the game's tile sheet, DATA/TILE.BMP: 256 x 160 pixels, 8 bits per
// pixel, 16 x 16-pixel tiles, with its 256-colour palette.
//
//   tilesheet OUTPUT_PATH
//
// The output is the same on every run: all randomness comes from a fixed
// integer hash, and the trigonometry is done with our own series so the
// bytes do not depend on the C library.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The sheet is 16 tiles across and 10 down. A width of 256 also makes each BMP row 256 bytes, a
// multiple of four, so encodeBmp writes no row padding. Row 0 holds water, rows 1 to 6 the
// interface pieces and font, row 7 meadow, row 8 forest and row 9 the factory.
constexpr int SHEET_WIDE = 256;
constexpr int SHEET_TALL = 160;

// --- palette ------------------------------------------------------------------
//
//   0       black (font stencil background, see-through in the cursor)
//   1       outline, nearly black
//   2       land green (minimap)
//   4       water blue (minimap)
//   6       screen background
//   15      white (console text, cursor fill, checkbox paper)
//   16-31   water, deep to foam
//   32-47   meadow grass, dark to light
//   48-63   forest greens, dark to light
//   64-79   stone grey of the buttons, dark to light
//   80-95   brick, dark to light
//   96-111  bark and earth, dark to light
//   112-127 smoke grey, dark to light
//   128-143 flowers and details
//   144-255 a grey ramp (unused by the pictures)

constexpr int OUTLINE = 1;
// Every ramp start is a multiple of 16 and every ramp has 16 entries, so shade can add a level of
// 0 to 15 to any of them.
constexpr int LAND = 2;
constexpr int WATER = 4;
constexpr int BACKGROUND = 6;
constexpr int WHITE = 15;
constexpr int WATER_RAMP = 16;
constexpr int GRASS_RAMP = 32;
constexpr int FOREST_RAMP = 48;
constexpr int STONE_RAMP = 64;
constexpr int BRICK_RAMP = 80;
constexpr int BARK_RAMP = 96;
constexpr int SMOKE_RAMP = 112;
constexpr int YELLOW = 128;
constexpr int RED = 129;
constexpr int PINK = 130;
constexpr int VIOLET = 131;
constexpr int CREAM = 132;
constexpr int LAMP = 133;
constexpr int LAMP_DARK = 134;
constexpr int TICK = 135;
constexpr int TICK_LIGHT = 136;
constexpr int ORANGE = 137;

// One palette entry. encodeBmp writes it as blue, green, red and then a zero byte.
struct Rgb {
    uint8_t r, g, b;
};

// Moves each channel from a towards b by num/den, adding den/2 before the integer division to
// round. For example, red 10 towards 38 at 3/7 gives 10 + (84 + 3) / 7 = 22. den must not be zero.
Rgb mix(Rgb a, Rgb b, int num, int den) {
    auto m = [&](int x, int y) { return static_cast<uint8_t>(x + ((y - x) * num + den / 2) / den); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// n colours from a through mid (at the middle) to b.
void ramp(std::vector<Rgb>& pal, int first, int n, Rgb a, Rgb mid, Rgb b) {
    // With n = 16, half is 7. Entries 0 to 7 run from a to mid in seven steps, so entry 7 is
    // exactly mid. Entries 8 to 15 run from mid to b in eight steps, so entry 15 is exactly b. n
    // must be at least 3, or half or n - 1 - half is zero and mix divides by zero.
    const int half = (n - 1) / 2;
    for (int i = 0; i < n; i++) {
        pal[first + i] = i <= half ? mix(a, mid, i, half) : mix(mid, b, i - half, n - 1 - half);
    }
}

// Builds the 256-entry palette that the sheet's indices refer to. Any entry not set below stays
// black.
std::vector<Rgb> makePalette() {
    std::vector<Rgb> pal(256, Rgb{0, 0, 0});
    // Entries 144 to 255 form a grey ramp in 111 steps: (i - 144) * 255 / 111 gives 0 at 144 and
    // 255 at 255.
    for (int i = 144; i < 256; i++) {
        const uint8_t v = static_cast<uint8_t>((i - 144) * 255 / 111);
        pal[i] = {v, v, v};
    }
    pal[0] = {0, 0, 0};
    pal[OUTLINE] = {22, 20, 30};
    pal[LAND] = {84, 150, 58};
    // Indices 3, 5 and 7 to 14 have no named constant and get fixed colours here. No drawing code
    // in this file uses them.
    pal[3] = {40, 92, 40};
    pal[WATER] = {44, 104, 188};
    pal[5] = {26, 58, 128};
    pal[BACKGROUND] = {50, 58, 78};
    pal[7] = {170, 170, 176};
    pal[8] = {92, 92, 100};
    pal[9] = {88, 120, 220};
    pal[10] = {110, 200, 90};
    pal[11] = {90, 200, 210};
    pal[12] = {210, 80, 70};
    pal[13] = {200, 110, 200};
    pal[14] = {240, 220, 90};
    pal[WHITE] = {255, 255, 255};
    // Each call fills 16 entries through the given middle colour, so level 0 of a ramp is its
    // darkest and level 15 its lightest.
    ramp(pal, WATER_RAMP, 16, {10, 26, 70}, {38, 100, 180}, {232, 246, 255});
    ramp(pal, GRASS_RAMP, 16, {30, 62, 24}, {88, 148, 56}, {196, 222, 110});
    ramp(pal, FOREST_RAMP, 16, {8, 30, 18}, {36, 96, 46}, {150, 196, 96});
    ramp(pal, STONE_RAMP, 16, {58, 54, 52}, {170, 164, 150}, {250, 248, 236});
    ramp(pal, BRICK_RAMP, 16, {58, 20, 16}, {160, 68, 44}, {236, 170, 130});
    ramp(pal, BARK_RAMP, 16, {40, 24, 14}, {110, 74, 42}, {206, 170, 120});
    ramp(pal, SMOKE_RAMP, 16, {70, 70, 76}, {150, 150, 156}, {236, 236, 240});
    pal[YELLOW] = {250, 216, 60};
    pal[RED] = {220, 50, 50};
    pal[PINK] = {246, 170, 200};
    pal[VIOLET] = {150, 100, 220};
    pal[CREAM] = {250, 246, 230};
    pal[LAMP] = {255, 226, 120};
    pal[LAMP_DARK] = {200, 150, 60};
    pal[TICK] = {30, 120, 40};
    pal[TICK_LIGHT] = {70, 170, 70};
    pal[ORANGE] = {240, 140, 40};
    return pal;
}

// --- the sheet ---------------------------------------------------------------------

uint8_t sheet[SHEET_TALL][SHEET_WIDE];

// Addresses one 16 x 16 cell of the sheet by tile column and row. The drawing helpers take a Tile
// by value and write straight into the shared sheet array.
struct Tile {
    int col, row;
    void set(int x, int y, int v) const {
        // Pixels outside the tile are dropped, so flowers, tufts and crowns placed near an edge
        // are clipped instead of spilling into the next tile. col and row are not checked: they
        // must stay within 0 to 15 and 0 to 9.
        if (x < 0 || x > 15 || y < 0 || y > 15) return;
        sheet[row * 16 + y][col * 16 + x] = static_cast<uint8_t>(v);
    }
    // Unlike set, get does no range check. Callers must pass x and y in 0 to 15, which darkenGrass
    // ensures by testing first.
    int get(int x, int y) const { return sheet[row * 16 + y][col * 16 + x]; }
};

// --- deterministic helpers --------------------------------------------------------

uint32_t hash(uint32_t a, uint32_t b, uint32_t seed) {
    // Mixes the three inputs with multiplications and xor-shifts into 32 bits. It depends only on
    // its arguments, so the same pixel and seed give the same value on every run.
    uint32_t h = seed * 0x9E3779B1u ^ a * 0x85EBCA77u ^ b * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Keeps the low 24 bits and divides by 2^24, giving a value in [0, 1). Zero maps to 0 and 0xFFFFFF
// to 16777215/16777216, just under 1. Twenty-four bits fit a double exactly.
double unit(uint32_t a, uint32_t b, uint32_t seed) { return (hash(a, b, seed) & 0xFFFFFF) / 16777216.0; }

constexpr double PI = 3.14159265358979323846;

double sine(double a) {
    // Reduce to [-pi, pi], then a Taylor series good to far below one level.
    const double turns = a / (2 * PI);
    // static_cast truncates toward zero, so adding or subtracting 0.5 first rounds turns to the
    // nearest whole number. For a = 7, turns is about 1.114, whole is 1, and a becomes about
    // 0.717.
    long whole = static_cast<long>(turns >= 0 ? turns + 0.5 : turns - 0.5);
    a -= static_cast<double>(whole) * 2 * PI;
    // Each term is the previous one times -a^2 / ((2k)(2k + 1)). The loop therefore adds the terms
    // from x^3/3! up to x^23/23! with alternating signs, without computing any factorial.
    const double a2 = a * a;
    double term = a;
    double sum = a;
    for (int k = 1; k < 12; k++) {
        term *= -a2 / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

// Smoothstep maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero slope at both ends, so the noise shows
// no creases along lattice lines.
double smooth(double t) { return t * t * (3 - 2 * t); }

// Value noise that repeats every 16 pixels in both directions, so tiles
// built on it join without seams; `cell` divides 16.
double periodicNoise(double x, double y, int cell, uint32_t seed) {
    // n is the number of lattice cells per 16 pixels: cell 8 gives 2 and cell 4 gives 4.
    const int n = 16 / cell;
    const double fx = x / cell;
    const double fy = y / cell;
    // Floors by hand, because the cast truncates toward zero. For fx = -0.5 the cast gives ix = 0,
    // and since -0.5 < 0, ix becomes -1.
    int ix = static_cast<int>(fx);
    int iy = static_cast<int>(fy);
    if (fx < ix) ix--;
    if (fy < iy) iy--;
    const double tx = smooth(fx - ix);
    const double ty = smooth(fy - iy);
    // Wraps lattice indices modulo n, adding n so that negatives work. With n = 4, index -1
    // becomes 3 and index 4 becomes 0, so x and x + 16 read the same corner values.
    auto at = [&](int i, int j) {
        return unit(static_cast<uint32_t>(((i % n) + n) % n), static_cast<uint32_t>(((j % n) + n) % n), seed);
    };
    // Bilinear interpolation of the four corner values using the smoothed weights. The result is a
    // weighted mean of unit values, so it stays in [0, 1).
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

// A 4 x 4 table of ordered-dither thresholds. Each value from 0 to 15 appears once, so any aligned
// 4 x 4 block splits a fractional level in proportion.
const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A shade of a 16-colour ramp, ordered-dithered between neighbouring levels.
int shade(int rampFirst, double level, int x, int y) {
    // t lies between 1/32 and 31/32. For level 5.5, the eight pixels whose table entry is 8 or
    // more get 6 and the other eight get 5, so the block averages 5.5.
    const double t = (BAYER[y & 3][x & 3] + 0.5) / 16.0;
    int l = static_cast<int>(level + t);
    // Sums below 0 and above 15 are pinned to the ramp's ends, so the result is always one of the
    // ramp's 16 entries.
    if (level + t < 0) l = 0;
    if (l < 0) l = 0;
    if (l > 15) l = 15;
    return rampFirst + l;
}

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// --- water ------------------------------------------------------------------------

// Waves with whole numbers of periods across the tile and whole numbers of
// cycles over the 16 steps: the tile repeats seamlessly and step 15 leads
// back into step 0.
void drawWater(Tile t, int step) {
    // p is one full period over 16 pixels, and time is one full cycle over 16 steps.
    const double p = 2 * PI / 16;
    const double time = 2 * PI * step / 16;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            // Every wave uses whole multiples of p in x and y and whole multiples of time. The
            // phase offsets 1.1, 0.4 and 2.3 are the same at every step, so they do not affect the
            // looping.
            const double w1 = sine(p * (cx + cy) - time);
            const double w2 = sine(p * (2 * cx - cy) + time + 1.1);
            const double w3 = sine(p * (2 * cy) - 2 * time + 0.4);
            const double w4 = sine(p * (3 * cx + cy) + 2 * time + 2.3);
            // The weights sum to 2.5, so dividing by 2.5 keeps h between -1 and 1.
            const double h = (w1 + 0.7 * w2 + 0.5 * w3 + 0.3 * w4) / 2.5;
            // Crests: wavy lines drifting down the tile, broken into lengths
            // by a slower diagonal swell.
            const double line = sine(p * 2 * cy + 1.3 * sine(p * cx + time) - time);
            const double swell = sine(p * (cx - cy) + time + 0.5);
            // The crest weight is 0 until line passes 0.72 and reaches 1 at line = 1; for line =
            // 0.86 it is 0.5. It is then scaled by swell + 0.3, clamped to [0, 1], which is zero
            // wherever swell is at or below -0.3.
            const double crest = clamp01((line - 0.72) / 0.28) * clamp01(swell + 0.3);
            // Without a crest, level runs from 3.4 to 8.2, the deeper half of the water ramp. A
            // full crest adds 6.5, reaching up to 14.7 near the foam end.
            double level = 5.8 + 2.4 * h + 6.5 * crest;
            t.set(x, y, shade(WATER_RAMP, level, x, y));
        }
    }
}

// --- grass shared by every land tile -----------------------------------------

// 0 at the tile's border, 1 from three pixels inside: lets each tile vary
// its interior while every border looks like every other tile's border.
double interior(int x, int y) {
    // d is the distance to the nearest edge. Pixel (1, 7) has d = 1 and interior 1/3; any pixel at
    // least three from every edge gets 1.
    const int d = std::min(std::min(x, 15 - x), std::min(y, 15 - y));
    return clamp01(d / 3.0);
}

double grassLevel(int x, int y, uint32_t tileSeed) {
    // base uses the fixed seeds 11 and 12, so it is the same for every land tile and joins across
    // tile borders. It moves the level by at most 2 either way around 5.5.
    const double base = 0.6 * periodicNoise(x + 0.5, y + 0.5, 8, 11) + 0.4 * periodicNoise(x + 0.5, y + 0.5, 4, 12);
    // own comes from the tile's seed and shifts the level by up to 1.25 either way. interior
    // scales it down to nothing at the border.
    const double own = periodicNoise(x + 0.5, y + 0.5, 4, tileSeed) - 0.5;
    double level = 5.5 + 4.0 * (base - 0.5) + 2.5 * own * interior(x, y);
    // Blades: a light pixel with a darker one under it.
    const uint32_t h = hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), tileSeed * 7 + 3);
    if ((h & 15) == 0) level += 2.5;
    else if ((h & 15) == 1) level -= 1.8;
    return level;
}

void drawGrass(Tile t, uint32_t tileSeed, double darken) {
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            t.set(x, y, shade(GRASS_RAMP, grassLevel(x, y, tileSeed) - darken * interior(x, y), x, y));
}

// Darkens only pixels that still show grass, so shadows never dim flowers, trunks or stones
// already drawn. The result is clamped at the ramp's darkest entry: GRASS_RAMP + 2 darkened by 3
// gives GRASS_RAMP. The range test comes first because get does not clip.
void darkenGrass(Tile t, int x, int y, int by) {
    if (x < 0 || x > 15 || y < 0 || y > 15) return;
    const int v = t.get(x, y);
    if (v >= GRASS_RAMP && v < GRASS_RAMP + 16) t.set(x, y, v - by < GRASS_RAMP ? GRASS_RAMP : v - by);
}

// --- meadow details -------------------------------------------------------------

void flower(Tile t, int x, int y, int petal) {
    // Draws four petals around a yellow centre. The two shadow pixels below and to the right are
    // darkened after the petals, and darkenGrass skips anything that is not grass, so a petal is
    // never dimmed.
    t.set(x, y - 1, petal);
    t.set(x - 1, y, petal);
    t.set(x + 1, y, petal);
    t.set(x, y + 1, petal);
    t.set(x, y, YELLOW);
    darkenGrass(t, x + 1, y + 1, 3);
    darkenGrass(t, x, y + 2, 2);
}

// A tuft three rows tall: a bright tip at (x, y), mid-tone shoulders below it and a dark foot on
// the third row. All are written directly over whatever is there.
void tuft(Tile t, int x, int y) {
    t.set(x, y, GRASS_RAMP + 13);
    t.set(x - 1, y + 1, GRASS_RAMP + 11);
    t.set(x + 1, y + 1, GRASS_RAMP + 11);
    t.set(x, y + 1, GRASS_RAMP + 9);
    t.set(x - 1, y + 2, GRASS_RAMP + 4);
    t.set(x, y + 2, GRASS_RAMP + 3);
    t.set(x + 1, y + 2, GRASS_RAMP + 4);
}

void stone(Tile t, int x, int y) {
    // The stone's top and left pixels are lightest and its lower right is darkest. The third row
    // writes dark grass directly rather than through darkenGrass, so it overwrites whatever lies
    // beneath the stone.
    t.set(x, y, STONE_RAMP + 12);
    t.set(x + 1, y, STONE_RAMP + 10);
    t.set(x - 1, y + 1, STONE_RAMP + 10);
    t.set(x, y + 1, STONE_RAMP + 8);
    t.set(x + 1, y + 1, STONE_RAMP + 6);
    t.set(x + 2, y + 1, STONE_RAMP + 4);
    t.set(x, y + 2, GRASS_RAMP + 1);
    t.set(x + 1, y + 2, GRASS_RAMP + 1);
    t.set(x - 1, y + 2, GRASS_RAMP + 2);
}

// The body and the shadow are both circles of radius r. The loop bounds reach one pixel past the
// body at the top left and two at the bottom right, to take in the shadow, which is offset by 1
// and 1.5.
void bush(Tile t, int cx, int cy, int r) {
    for (int y = cy - r - 1; y <= cy + r + 2; y++)
        for (int x = cx - r - 1; x <= cx + r + 2; x++) {
            const double dx = x - cx, dy = y - cy;
            const double sdx = x - cx - 1, sdy = y - cy - 1.5;
            // The extra 0.5 fills in the circle's edge points: for r = 4, a pixel counts as bush
            // if dx^2 + dy^2 <= 16.5.
            if (dx * dx + dy * dy <= r * r + 0.5) {
                // The bush is brighter toward the top left. For r = 4, dx = dy = -4 gives 0.55 +
                // 0.8, clamped to 1, which is level 11.5; dx = dy = 4 gives 0, which is level 2.5.
                const double light = clamp01(0.55 - (dx + dy) / (2.5 * r)) ;
                t.set(x, y, shade(GRASS_RAMP, 2.5 + 9 * light, x, y));
            } else if (sdx * sdx + sdy * sdy <= r * r) {
                // Shadow pixels lie inside the offset circle but outside the body, and only grass
                // is darkened there.
                darkenGrass(t, x, y, 3);
            }
        }
    // Sets a single highlight pixel up and to the left of the centre. r / 2 is integer division,
    // so r = 3 puts it one pixel off the centre.
    t.set(cx - r / 2, cy - r / 2, GRASS_RAMP + 14);
}

// Row 7: the first family of buildable land, a flowering meadow.
void drawMeadow(Tile t, int variant) {
    // Each variant gets its own grass seed, 100 to 115, so no two meadow tiles share their
    // interior noise. Variants outside 0 to 15 get grass with no details.
    const uint32_t seed = 100 + variant;
    drawGrass(t, seed, 0.0);
    switch (variant) {
        case 0: tuft(t, 5, 4); tuft(t, 11, 10); break;
        case 1: tuft(t, 8, 7); break;
        case 2: flower(t, 5, 5, WHITE); flower(t, 10, 10, WHITE); tuft(t, 11, 4); break;
        case 3: flower(t, 4, 10, RED); flower(t, 11, 5, RED); flower(t, 9, 11, YELLOW); break;
        case 4: flower(t, 7, 7, PINK); tuft(t, 3, 3); tuft(t, 11, 11); break;
        case 5: stone(t, 6, 6); tuft(t, 11, 10); break;
        case 6: bush(t, 8, 7, 4); break;
        case 7: flower(t, 4, 4, VIOLET); flower(t, 11, 8, VIOLET); flower(t, 6, 11, VIOLET); break;
        case 8: tuft(t, 4, 9); tuft(t, 8, 4); tuft(t, 11, 10); break;
        case 9: flower(t, 5, 5, YELLOW); flower(t, 11, 5, YELLOW); flower(t, 8, 11, YELLOW); flower(t, 3, 11, WHITE); break;
        case 10: stone(t, 10, 9); stone(t, 4, 4); break;
        case 11: bush(t, 5, 5, 3); flower(t, 11, 11, RED); break;
        case 12: flower(t, 8, 8, WHITE); flower(t, 5, 4, PINK); flower(t, 11, 11, PINK); tuft(t, 11, 3); break;
        case 13: bush(t, 10, 9, 3); tuft(t, 4, 4); break;
        case 14:
            // A worn footpath patch.
            for (int y = 3; y < 13; y++)
                for (int x = 3; x < 13; x++) {
                    // An ellipse squashed vertically by the 1.4 factor. Its squared radius of 18
                    // is jittered by up to 3 per pixel with seed 77, giving a ragged edge, and
                    // seed 78 varies the earth level by up to 1.25.
                    const double dx = x - 7.5, dy = (y - 7.5) * 1.4;
                    if (dx * dx + dy * dy < 18 + 6 * (unit(x, y, 77) - 0.5))
                        t.set(x, y, shade(BARK_RAMP, 9.0 + 2.5 * (unit(x, y, 78) - 0.5), x, y));
                }
            // Drawn after the path so that the stone sits on top of it.
            stone(t, 9, 7);
            break;
        case 15: flower(t, 4, 6, ORANGE); flower(t, 10, 4, WHITE); flower(t, 11, 11, ORANGE); tuft(t, 6, 11); break;
    }
}

// --- forest --------------------------------------------------------------------------

void broadleaf(Tile t, int cx, int cy, double r) {
    // Shadow on the ground, down and to the right.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // The ground shadow is an ellipse centred 1.5 right of and 2 below the crown,
            // shortened vertically by the 1.3 factor. Only grass darkens, so a later tree's shadow
            // leaves an earlier tree's crown and trunk untouched.
            const double dx = x - cx - 1.5, dy = (y - cy - 2.0) * 1.3;
            if (dx * dx + dy * dy <= r * r) darkenGrass(t, x, y, 4);
        }
    // Trunk.
    for (int y = static_cast<int>(cy + r * 0.4); y <= cy + r + 1; y++) {
        // The trunk runs from 0.4 r below the crown's centre to r + 1 below it, and the crown
        // drawn next covers its top. For cx = cy = 7 and r = 5.5, it spans rows 9 to 13, of which
        // only rows 12 and 13 stay visible.
        t.set(cx, y, BARK_RAMP + 4);
        t.set(cx + 1, y, BARK_RAMP + 2);
    }
    // Crown, lit from the top left, with clumps of leaves.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Distances are measured between pixel centres, with the crown centred on (cx + 0.5,
            // cy - 0.5), half a pixel above the trunk's top.
            const double dx = x + 0.5 - (cx + 0.5), dy = y + 0.5 - (cy - 0.5);
            const double d2 = dx * dx + dy * dy;
            if (d2 > r * r) continue;
            const double light = clamp01(0.5 - (dx + dy) / (2.6 * r));
            // Seeding with cx * 31 + cy gives each tree its own clumps. Doubling the coordinates
            // at cell 4 puts lattice points every two pixels, so the clump pattern repeats every
            // eight.
            const double clump = periodicNoise(x * 2.0, y * 2.0, 4, static_cast<uint32_t>(cx * 31 + cy));
            double level = 3.0 + 8.5 * light + 3.0 * (clump - 0.5);
            // Darkens the outermost ring of pixels on the lower right half of the crown by two
            // levels.
            if (d2 > (r - 1) * (r - 1) && dx + dy > 0) level -= 2.0;
            t.set(x, y, shade(FOREST_RAMP, level, x, y));
        }
}

void conifer(Tile t, int cx, int top, int height) {
    // The tree fills rows top to bottom - 1, with a trunk two pixels tall at rows bottom and
    // bottom + 1. Its shadow darkens grass on rows bottom - 1 to bottom + 1, starting at cx + 1
    // and reaching about 0.45 of the height to the right.
    const int bottom = top + height;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const double dx = x - cx - 1.5, dy = y - bottom + 0.5;
            if (dy >= -1 && dy <= 1.5 && dx > -1 && dx < height * 0.45 + 1) darkenGrass(t, x, y, 4);
        }
    t.set(cx, bottom, BARK_RAMP + 3);
    t.set(cx, bottom + 1, BARK_RAMP + 2);
    for (int y = top; y < bottom; y++) {
        // Three stacked tiers, each wider at its foot.
        const double f = static_cast<double>(y - top) / height;
        // tier is the fractional part of 3f. It climbs from 0 toward 1 within each third of the
        // height and drops back at the start of the next, so each tier widens toward its foot by
        // up to 1.2 pixels on either side.
        const double tier = (f * 3) - static_cast<int>(f * 3);
        // On the top row, f and tier are both 0 and half is 0.5, so only the centre pixel is
        // drawn. The x loop caps any row at 13 pixels.
        const double half = 0.5 + f * height * 0.32 + tier * 1.2;
        for (int x = cx - 6; x <= cx + 6; x++) {
            const double dx = x - cx;
            if (dx < -half || dx > half) continue;
            // Light falls off to the right and toward each tier's foot.
            const double light = clamp01(0.55 - dx / (2.0 * half + 1) - tier * 0.25);
            t.set(x, y, shade(FOREST_RAMP, 1.5 + 8.0 * light, x, y));
        }
    }
}

// Row 8: the second family of buildable land, woods on a darker floor.
void drawForest(Tile t, int variant) {
    // Seeds 200 to 215 keep the forest grass apart from the meadow's. variant % 8 picks the stand,
    // so variants 8 to 15 repeat the stands of 0 to 7 over different ground.
    const uint32_t seed = 200 + variant;
    drawGrass(t, seed, 2.0);
    switch (variant % 8) {
        case 0: broadleaf(t, 7, 7, 5.5); break;
        case 1: broadleaf(t, 4, 5, 3.5); broadleaf(t, 10, 9, 4.0); break;
        case 2: conifer(t, 5, 1, 11); conifer(t, 11, 3, 10); break;
        case 3: broadleaf(t, 10, 5, 3.6); conifer(t, 4, 3, 10); break;
        case 4: broadleaf(t, 4, 10, 3.2); broadleaf(t, 10, 4, 3.4); broadleaf(t, 11, 11, 2.5); break;
        case 5: conifer(t, 7, 1, 12); break;
        case 6: conifer(t, 4, 2, 9); conifer(t, 11, 1, 9); conifer(t, 8, 6, 7); break;
        case 7: broadleaf(t, 5, 4, 3.5); conifer(t, 10, 4, 9); break;
    }
    if (variant >= 8) {
        // The second eight: the same stands with undergrowth around them.
        const int spots[4][2] = {{2, 13}, {13, 2}, {13, 13}, {2, 2}};
        // variant % 4 picks a corner. Undergrowth is drawn only if that corner pixel still shows
        // grass, so it never paints over a crown or trunk.
        const auto& s = spots[variant % 4];
        if (t.get(s[0], s[1]) >= GRASS_RAMP && t.get(s[0], s[1]) < GRASS_RAMP + 16) {
            t.set(s[0], s[1], FOREST_RAMP + 9);
            t.set(s[0] + 1, s[1], FOREST_RAMP + 6);
            t.set(s[0], s[1] - 1, FOREST_RAMP + 11);
        }
        // Only variants 9, 12 and 15 get a red flower: the odd ones at (12, 3) and variant 12 at
        // (3, 12).
        if (variant % 3 == 0) flower(t, variant % 2 ? 12 : 3, variant % 2 ? 3 : 12, RED);
    }
}

// --- factory -----------------------------------------------------------------------

// A brick hall under a saw-tooth roof, its chimney smoking, on the meadow.
const char* const FACTORY[16] = {
    "..tt............",
    ".tSSt..ttS......",
    "..ss..tSSs.tSt..",
    "......sss..KKKK.",
    ".K....K....KhcK.",
    ".KK...KK...KhcK.",
    ".KRK..KRK..KhcK.",
    ".KRRK.KRRK.KhcK.",
    ".KRRrKKRRrKKhcK.",
    ".KKKKKKKKKKKKKK.",
    ".KLLLLLLLLLLLLKg",
    ".KLwwLLwwLLwwLKg",
    ".KLvvLLvvLLLdLKg",
    ".KLLLLLLLLLLdLKg",
    ".KKKKKKKKKKKKKKg",
    "..gggggggggggggg",
};

void drawFactory(Tile t) {
    // Lays down grass first; '.' cells in FACTORY leave it showing.
    drawGrass(t, 300, 0.0);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Places mortar joints every four pixels, shifted by two between odd and even rows.
            // Odd rows have joints at x = 3, 7, 11 and 15, and even rows at x = 1, 5, 9 and 13.
            const bool mortar = (y % 2 == 1) ? ((x + 1) % 4 == 0) : ((x + 3) % 4 == 0);
            switch (FACTORY[y][x]) {
                case 't': t.set(x, y, SMOKE_RAMP + 14); break;
                case 'S': t.set(x, y, SMOKE_RAMP + 10); break;
                case 's': t.set(x, y, SMOKE_RAMP + 5); break;
                case 'K': t.set(x, y, OUTLINE); break;
                // At y = 4, the chimney's top row, both chimney columns use shades three levels
                // lighter than the rows below.
                case 'h': t.set(x, y, BRICK_RAMP + (y == 4 ? 12 : 9)); break;
                case 'c': t.set(x, y, BRICK_RAMP + (y == 4 ? 8 : 5)); break;
                case 'R': t.set(x, y, STONE_RAMP + 9); break;
                case 'r': t.set(x, y, STONE_RAMP + 6); break;
                // Mortar joints use level 4, and the wall's top row, y = 10, is two levels lighter
                // than the rest of the brick.
                case 'L': t.set(x, y, BRICK_RAMP + (mortar ? 4 : (y == 10 ? 9 : 7))); break;
                case 'w': t.set(x, y, LAMP); break;
                case 'v': t.set(x, y, LAMP_DARK); break;
                case 'd': t.set(x, y, BARK_RAMP + 3); break;
                // 'g' cells lie to the right of and below the hall, darkened only where grass
                // remains.
                case 'g': darkenGrass(t, x, y, 3); break;
                default: break;
            }
        }
}

// --- button pieces, checkboxes, cursor --------------------------------------------

// One row of a button's cross-section: rows 0 and 15 are the outline, row 1
// the highlight, row 14 the shadow, rows 2 to 13 the face, lighter at the top.
int buttonRow(int y) {
    // Each returned value is a full palette index. drawButtonMiddle and both ends use exactly
    // these horizontal bands, so they join without a seam.
    if (y == 0 || y == 15) return OUTLINE;
    if (y == 1) return STONE_RAMP + 15;
    if (y == 14) return STONE_RAMP + 5;
    if (y == 13) return STONE_RAMP + 9;
    if (y <= 3) return STONE_RAMP + 13;
    if (y <= 8) return STONE_RAMP + 12;
    return STONE_RAMP + 11;
}

void drawButtonMiddle(Tile t) {
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) t.set(x, y, buttonRow(y));
}

// The left end; the right end is its mirror image with light and shade swapped.
void drawButtonEnd(Tile t, bool right) {
    // e counts pixels in from the button's outer edge. The right end mirrors x, so the same rules
    // describe both ends.
    for (int y = 0; y < 16; y++)
        for (int e = 0; e < 16; e++) {
            const int x = right ? 15 - e : e;
            int v = buttonRow(y);
            const int edgeY = y < 8 ? y : 15 - y;  // distance from top or bottom
            // Rounds the corners. Column e = 0 turns its top two and bottom two rows to
            // background; column 1 does so only for the very top and bottom rows and outlines the
            // next ones in. Column 1 otherwise carries a vertical highlight on the left end or a
            // shadow on the right. Column 2 adjusts the top and bottom bands, and columns from 3
            // on keep the plain buttonRow value.
            if (e == 0) v = (edgeY <= 1) ? BACKGROUND : OUTLINE;
            else if (e == 1 && edgeY == 0) v = BACKGROUND;
            else if (e == 1 && edgeY == 1) v = OUTLINE;
            else if (e == 1) v = right ? STONE_RAMP + 5 : STONE_RAMP + 15;
            else if (e == 2 && edgeY == 0) v = OUTLINE;
            else if (e == 2 && y == 1) v = right ? STONE_RAMP + 12 : STONE_RAMP + 15;
            else if (e == 2 && y == 14) v = STONE_RAMP + 5;
            t.set(x, y, v);
        }
}

// Draws a 14 x 14 box inside a one-pixel background margin. It has a one-pixel outline ring, a
// dark inner edge along the top and left, a light one along the bottom and right, and white paper
// from 3 to 12 in both directions.
void drawCheckbox(Tile t, bool ticked) {
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            int v = BACKGROUND;
            if (x >= 1 && x <= 14 && y >= 1 && y <= 14) {
                if (x == 1 || x == 14 || y == 1 || y == 14) v = OUTLINE;
                else if (x == 2 || y == 2) v = STONE_RAMP + 6;  // sunken: shade top and left
                else if (x == 13 || y == 13) v = STONE_RAMP + 13;
                else v = WHITE;
            }
            t.set(x, y, v);
        }
    if (!ticked) return;
    // A tick, two pixels thick, from the left middle down and up to the right.
    const int pts[][2] = {{4, 8}, {5, 9}, {6, 10}, {7, 9}, {8, 8}, {9, 7}, {10, 6}, {11, 5}};
    for (const auto& p : pts) {
        t.set(p[0], p[1], TICK);
        t.set(p[0], p[1] + 1, TICK);
        t.set(p[0], p[1] - 1, TICK_LIGHT);
    }
    t.set(6, 11, TICK);
}

// The arrow cursor; its tip is the tile's top-left pixel (the hot spot).
const char* const CURSOR[16] = {
    "X...............",
    "XX..............",
    "XwX.............",
    "XwwX............",
    "XwwwX...........",
    "XwwwwX..........",
    "XwwwwwX.........",
    "XwwwwwwX........",
    "XwwwwwwwX.......",
    "XwwwwwXXXX......",
    "XwwXwwX.........",
    "XwX.XwwX........",
    "XX..XwwX........",
    "X....XwwX.......",
    ".....XwwX.......",
    "......XX........",
};

// Maps 'X' to the outline, 'w' to white and any other character to index 0.
void drawCursor(Tile t) {
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const char c = CURSOR[y][x];
            t.set(x, y, c == 'X' ? OUTLINE : (c == 'w' ? WHITE : 0));
        }
}

// --- the font ----------------------------------------------------------------------

// Glyphs on a 5 x 11 grid: capitals and digits on rows 0 to 8 (row 8 the
// base line), small letters from row 3, descenders on rows 9 and 10. Each
// grid column becomes two pixels, so upright strokes are two pixels wide.
struct Glyph {
    // The character code; drawGlyph derives from it the tile the glyph is drawn in.
    int code;
    // Up to 11 row strings of five characters each. Rows a glyph does not list are left null by
    // aggregate initialisation, and drawGlyph stops at the first null.
    const char* rows[11];
};

// Each listed code gets one tile. Codes not listed leave their tiles as drawSheet cleared them.
const Glyph GLYPHS[] = {
    {'0', {".###.", "#...#", "#...#", "#..##", "#.#.#", "##..#", "#...#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'2', {".###.", "#...#", "....#", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'3', {".###.", "#...#", "....#", "....#", "..##.", "....#", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#..#.", "#####", "...#.", "...#.", "...#."}},
    {'5', {"#####", "#....", "#....", "####.", "....#", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "#....", "####.", "#...#", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "....#", "...#.", "...#.", "..#..", "..#..", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", "#...#", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", "#...#", ".####", "....#", "....#", "...#.", ".##.."}},
    {':', {".....", ".....", "..#..", "..#..", ".....", ".....", "..#..", "..#..", "....."}},
    {';', {".....", ".....", "..#..", "..#..", ".....", ".....", "..#..", "..#..", ".#..."}},
    {'<', {".....", "...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#.", "....."}},
    {'=', {".....", ".....", ".....", "#####", ".....", "#####", ".....", ".....", "....."}},
    {'>', {".....", ".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#...", "....."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", "..#..", ".....", "..#..", "..#.."}},
    {'@', {".###.", "#...#", "#.###", "#.#.#", "#.#.#", "#.##.", "#....", "#...#", ".###."}},
    {'A', {"..#..", ".#.#.", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "#...#", "####.", "#...#", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "#....", "####.", "#....", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "#....", "####.", "#....", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#....", "#.###", "#...#", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "##..#", "#.#.#", "#.#.#", "#..##", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "#...#", "####.", "#....", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#", "#...#"}},
    {'S', {".###.", "#...#", "#....", "#....", ".###.", "....#", "....#", "#...#", ".###."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", ".#.#.", "..#..", ".#.#.", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#....", "#####"}},
    {'[', {".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".#...", ".#...", ".###."}},
    {'\\', {"#....", "#....", ".#...", ".#...", "..#..", "...#.", "...#.", "....#", "....#"}},
    {']', {".###.", "...#.", "...#.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###."}},
    {'^', {"..#..", ".#.#.", "#...#"}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'`', {".#...", "..#.."}},
    {'a', {".....", ".....", ".....", ".###.", "....#", ".####", "#...#", "#...#", ".####"}},
    {'b', {"#....", "#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'c', {".....", ".....", ".....", ".###.", "#...#", "#....", "#....", "#...#", ".###."}},
    {'d', {"....#", "....#", "....#", ".####", "#...#", "#...#", "#...#", "#...#", ".####"}},
    {'e', {".....", ".....", ".....", ".###.", "#...#", "#####", "#....", "#...#", ".###."}},
    {'f', {"..##.", ".#..#", ".#...", "####.", ".#...", ".#...", ".#...", ".#...", ".#..."}},
    {'g', {".....", ".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "#...#", ".###."}},
    {'h', {"#....", "#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#", "#...#"}},
    {'i', {"..#..", ".....", ".....", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'j', {"...#.", ".....", ".....", "..##.", "...#.", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'k', {"#....", "#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'m', {".....", ".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},
    {'n', {".....", ".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".....", ".###.", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'p', {".....", ".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'q', {".....", ".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "....#", "....#"}},
    {'r', {".....", ".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", "#...."}},
    {'s', {".....", ".....", ".....", ".####", "#....", ".###.", "....#", "....#", "####."}},
    {'t', {".#...", ".#...", ".#...", "####.", ".#...", ".#...", ".#...", ".#..#", "..##."}},
    {'u', {".....", ".....", ".....", "#...#", "#...#", "#...#", "#...#", "#..##", ".##.#"}},
    {'v', {".....", ".....", ".....", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'w', {".....", ".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'x', {".....", ".....", ".....", "#...#", ".#.#.", "..#..", "..#..", ".#.#.", "#...#"}},
    {'y', {".....", ".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....#", "#...#", ".###."}},
    {'z', {".....", ".....", ".....", "#####", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'{', {"...##", "..#..", "..#..", "..#..", "##...", "..#..", "..#..", "..#..", "...##"}},
    {'|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'}', {"##...", "..#..", "..#..", "..#..", "...##", "..#..", "..#..", "..#..", "##..."}},
    {'~', {".....", ".....", ".....", ".##.#", "#..#."}},
    {127, {".....", "..#..", ".#.#.", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"}},
};

// Glyph of code c at tile number c - 17; grid column k is pixels 3 + 2k and
// 4 + 2k, grid row r is pixel row 3 + r: inside a button's face.
void drawGlyph(const Glyph& g) {
    // Maps codes to tiles in reading order, offset by 17. 'A' (65) gives tile 48, column 0 of row
    // 3, and 127 gives tile 110, column 14 of row 6. A code must lie between 17 and 176 to fall on
    // the sheet.
    const int number = g.code - 17;
    const Tile t{number % 16, number / 16};
    for (int r = 0; r < 11; r++) {
        const char* row = g.rows[r];
        if (row == nullptr) break;
        // Testing row[k] stops at the string's terminator, so a row shorter than five characters
        // is drawn only as far as it goes.
        for (int k = 0; k < 5 && row[k]; k++) {
            if (row[k] != '#') continue;
            // Grid rows 0 to 10 land on pixel rows 3 to 13, and grid columns on pixels 3 to 12.
            t.set(3 + 2 * k, 3 + r, WHITE);
            t.set(4 + 2 * k, 3 + r, WHITE);
        }
    }
}

// --- BMP output ----------------------------------------------------------------------

void put16(std::vector<uint8_t>& out, uint32_t v) {
    // Writes the low byte first, the little-endian order that BMP headers use.
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<uint8_t> encodeBmp(const std::vector<Rgb>& pal) {
    // A 14-byte file header, a 40-byte info header and 256 palette entries of four bytes each, so
    // the pixels start at byte 1078. The whole file is 1078 + 40960 = 42038 bytes.
    const uint32_t headers = 14 + 40;
    const uint32_t table = 256 * 4;
    const uint32_t pixels = SHEET_WIDE * SHEET_TALL;  // rows of 256 need no filler
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, headers + table + pixels);
    // The two reserved 16-bit fields, written together as one zero.
    put32(out, 0);
    put32(out, headers + table);
    put32(out, 40);
    put32(out, SHEET_WIDE);
    // A positive height means the rows are stored bottom-up, which is why the pixel loop below
    // starts at the last row of the sheet.
    put32(out, SHEET_TALL);
    put16(out, 1);
    put16(out, 8);
    // Compression 0 means uncompressed. The image size in bytes follows.
    put32(out, 0);
    put32(out, pixels);
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    // Declares all 256 palette entries used; 0 important colours means all of them count.
    put32(out, 256);
    put32(out, 0);
    // pal must hold exactly 256 entries to match the table size written above, and makePalette
    // returns that many.
    for (const Rgb& c : pal) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = SHEET_TALL - 1; y >= 0; y--) out.insert(out.end(), sheet[y], sheet[y] + SHEET_WIDE);
    return out;
}

void drawSheet() {
    // Clearing first makes every pixel that no draw call reaches index 0, and lets drawSheet be
    // run more than once with the same result.
    std::memset(sheet, 0, sizeof sheet);
    // Row 0 holds the 16 animation steps of the water, with step n in column n.
    for (int step = 0; step < 16; step++) drawWater({step, 0}, step);
    drawButtonEnd({0, 1}, false);
    drawButtonMiddle({1, 1});
    drawButtonEnd({2, 1}, true);
    drawCursor({3, 1});
    drawCheckbox({4, 1}, true);
    drawCheckbox({5, 1}, false);
    // The glyphs fill rows 1 to 6, starting from column 15 of row 1. The buttons, cursor and
    // checkboxes take columns 0 to 5 of row 1, which no listed glyph code reaches.
    for (const Glyph& g : GLYPHS) drawGlyph(g);
    for (int c = 0; c < 16; c++) drawMeadow({c, 7}, c);
    for (int c = 0; c < 16; c++) drawForest({c, 8}, c);
    drawFactory({0, 9});
}

}  // namespace

// Exits with 2 for wrong usage, 1 when the file cannot be opened, written or closed, and 0 on
// success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tilesheet OUTPUT_PATH\n");
        return 2;
    }
    drawSheet();
    const std::vector<uint8_t> bytes = encodeBmp(makePalette());
    FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // fclose runs even after a short write, so the file is always closed. Either failure is
    // reported through perror with the path.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
