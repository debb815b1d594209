// nurvview PICTURE [SOUND]
//
// Shows a BMP or PCX picture with its own palette in mode 13h, at the top
// left and cut to what the screen holds, with an outline around it in the
// palette colour that stands out most from the picture, and plays a raw sound file one step per display
// refresh. ESC or the window's close button ends it.
//
// Exit status: 0 after ESC or the close button, 1 when a file cannot be
// opened or read, 2 for a wrong command line.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DOS/dos.h"
#include "DOS/keys.h"
#include "DOS/sdl.h"
#include "NURV/FILE/BMP.h"
#include "NURV/FILE/PCX.h"
#include "NURV/NURV.h"

namespace {

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr uint8_t MODE_13H = 0x13;

// A picture as the library's readers return it: pixels top row first, and
// its palette.
struct DecodedPicture {
    int32_t width = 0;
    int32_t height = 0;
    size_t stride = 0;        // bytes from one row to the next in pixels
    size_t size = 0;          // bytes in pixels
    uint8_t* pixels = nullptr;
    nurv::paletteEntry* palette = nullptr;
    uint16_t colours = 0;     // entries in palette
};

void release(DecodedPicture* picture) {
    std::free(picture->pixels);
    std::free(picture->palette);
    picture->pixels = nullptr;
    picture->palette = nullptr;
}

// Reads a BMP through the library's readers; an empty string when it worked,
// otherwise why not.
std::string readBmp(FILE* file, DecodedPicture* picture) {
    nurv::bmpHeader header{};
    int8_t result = nurv::readImageBitmapHeader(file, &header);
    if (result != 0) return "BMP header result " + std::to_string(result);
    if (header.compression != 0 || header.bitsPerPixel > 8)
        return "BMP of " + std::to_string(header.bitsPerPixel) + " bits per pixel, compression " +
               std::to_string(header.compression) + " (shown: uncompressed, 1 to 8 bits)";
    picture->palette = nurv::readImageBitmapPalette(file, &header);
    if (!picture->palette) return "BMP colour table unreadable";
    picture->colours = header.paletteEntries;
    picture->pixels = nurv::readImageBitmapData(file, &header);
    if (!picture->pixels) return "BMP pixels unreadable";
    picture->width = header.wide;
    picture->height = header.tall < 0 ? -header.tall : header.tall;
    picture->stride = static_cast<size_t>(picture->width);
    picture->size = picture->stride * static_cast<size_t>(picture->height);
    return "";
}

std::string readPcx(FILE* file, DecodedPicture* picture) {
    nurv::paletteEntry headerColours[16] = {};
    nurv::pcxHeader header{};
    header.egaPalette = headerColours;
    int8_t result = nurv::readImagePcxHeader(file, &header);
    if (result != 0) return "PCX header result " + std::to_string(result);
    std::free(header.reserved2);
    if (header.bitsPerPixel != 8 || header.planes != 1)
        return "PCX of " + std::to_string(header.bitsPerPixel) + " bits in " +
               std::to_string(header.planes) + " planes (shown: 8 bits in one plane)";
    picture->width = header.xEnd >= header.xStart ? header.xEnd - header.xStart + 1 : 0;
    picture->height = header.yEnd >= header.yStart ? header.yEnd - header.yStart + 1 : 0;
    // The data reader decodes (xEnd + 1) x (yEnd + 1) bytes in file order.
    // Scan lines hold bytesPerLine bytes each, padding to an even count
    // included, so it is asked for every scan line in full: the block then
    // holds the whole picture, row y from byte y * stride.
    picture->stride = std::max<size_t>(header.bytesPerLine, static_cast<size_t>(picture->width));
    if (picture->width == 0 || picture->height == 0 || picture->stride > 65536)
        return "PCX window " + std::to_string(header.xStart) + ".." + std::to_string(header.xEnd) + " x " +
               std::to_string(header.yStart) + ".." + std::to_string(header.yEnd);
    nurv::pcxHeader scanLines = header;
    scanLines.xEnd = static_cast<uint16_t>(picture->stride - 1);
    scanLines.yEnd = static_cast<uint16_t>(picture->height - 1);
    picture->pixels = nurv::readImagePcxData(file, &scanLines);
    if (!picture->pixels) return "PCX pixels unreadable";
    picture->size = picture->stride * static_cast<size_t>(picture->height);
    // The 256 colours are the last 769 bytes of the file.
    if (std::fseek(file, -769, SEEK_END) != 0) return "PCX palette missing";
    picture->palette = nurv::readImagePcxVgaPalette(file);
    if (!picture->palette) return "PCX palette unreadable";
    picture->colours = 256;
    return "";
}

// A PCX file starts with the manufacturer byte 10; anything else is taken
// to the BMP reader, which names what it refuses.
std::string readPicture(FILE* file, DecodedPicture* picture) {
    int first = std::fgetc(file);
    std::rewind(file);
    return first == 0x0A ? readPcx(file, picture) : readBmp(file, picture);
}

int squaredDistance(const nurv::paletteEntry& a, const nurv::paletteEntry& b) {
    int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db;
}

uint8_t pixelAt(const DecodedPicture& picture, int x, int y) {
    size_t at = static_cast<size_t>(y) * picture.stride + static_cast<size_t>(x);
    return at < picture.size ? picture.pixels[at] : 0;
}

// Where the picture stands on the screen: one pixel in from the left and
// the top, with the outline around it, on each axis where the screen has
// room for both; otherwise at the screen's edge without an outline on that
// axis. Cut to what the screen holds.
struct Placement {
    int x = 0, y = 0;           // the picture's top left pixel on the screen
    int width = 0, height = 0;  // of the picture, shown
    bool besideX = false;       // outline left and right of the picture
    bool besideY = false;       // outline above and below it
};

Placement place(const DecodedPicture& picture) {
    Placement at;
    at.besideX = picture.width <= SCREEN_WIDTH - 2;
    at.besideY = picture.height <= SCREEN_HEIGHT - 2;
    at.x = at.besideX ? 1 : 0;
    at.y = at.besideY ? 1 : 0;
    at.width = std::clamp<int32_t>(picture.width, 0, SCREEN_WIDTH - at.x);
    at.height = std::clamp<int32_t>(picture.height, 0, SCREEN_HEIGHT - at.y);
    return at;
}

// The palette index that stands out most from everything the outline
// touches: the picture's edge rows and columns, and the background (index 0).
// Among equals, the one farthest from the picture's average colour.
uint8_t outlineColour(const DecodedPicture& picture, const Placement& at) {
    bool touched[256] = {};
    touched[0] = true;
    for (int y = 0; y < at.height && at.width > 0; ++y) {
        touched[pixelAt(picture, 0, y)] = true;
        touched[pixelAt(picture, at.width - 1, y)] = true;
    }
    for (int x = 0; x < at.width && at.height > 0; ++x) {
        touched[pixelAt(picture, x, 0)] = true;
        touched[pixelAt(picture, x, at.height - 1)] = true;
    }

    uint64_t red = 0, green = 0, blue = 0, count = 0;
    for (int y = 0; y < at.height; ++y) {
        for (int x = 0; x < at.width; ++x) {
            uint8_t colour = pixelAt(picture, x, y);
            if (colour >= picture.colours) continue;
            red += picture.palette[colour].red;
            green += picture.palette[colour].green;
            blue += picture.palette[colour].blue;
            ++count;
        }
    }
    if (count == 0) count = 1;
    const nurv::paletteEntry average{static_cast<uint8_t>(red / count),
                                     static_cast<uint8_t>(green / count),
                                     static_cast<uint8_t>(blue / count)};

    const int colours = picture.colours < 256 ? picture.colours : 256;
    uint8_t best = 0;
    int bestContrast = -1, bestFromAverage = -1;
    for (int i = 0; i < colours; ++i) {
        int contrast = 1 << 30;
        for (int j = 0; j < colours; ++j)
            if (touched[j]) contrast = std::min(contrast, squaredDistance(picture.palette[i], picture.palette[j]));
        int fromAverage = squaredDistance(picture.palette[i], average);
        if (contrast > bestContrast || (contrast == bestContrast && fromAverage > bestFromAverage)) {
            best = static_cast<uint8_t>(i);
            bestContrast = contrast;
            bestFromAverage = fromAverage;
        }
    }
    return best;
}

void drawPicture(const DecodedPicture& picture, const Placement& at) {
    for (int y = 0; y < at.height; ++y)
        for (int x = 0; x < at.width; ++x)
            nurv::plotPixel(static_cast<uint16_t>(at.x + x), static_cast<uint16_t>(at.y + y), pixelAt(picture, x, y));
}

// The outline runs around the picture, never over it: a line on each side
// the placement left room for.
void outline(const Placement& at, uint8_t colour) {
    const int16_t right = static_cast<int16_t>(at.besideX ? at.x + at.width : SCREEN_WIDTH - 1);
    const int16_t bottom = static_cast<int16_t>(at.besideY ? at.y + at.height : SCREEN_HEIGHT - 1);
    if (at.besideY) {
        nurv::plotLine(0, 0, right, 0, colour);
        nurv::plotLine(0, bottom, right, bottom, colour);
    }
    if (at.besideX) {
        nurv::plotLine(0, 0, 0, bottom, colour);
        nurv::plotLine(right, 0, right, bottom, colour);
    }
}

void show(FILE* sound) {
    for (;;) {
        if (sound) nurv::soundPlayRawSoundFile(sound);
        dos::retrace();
        while (dos::kbhit()) {
            int key = dos::getch();
            if (key == dos::KEY_ESC) return;
            if (key == dos::KEY_EXTENDED) dos::getch();  // the scan code that follows
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    dos::sdl::WindowOptions options;
    const dos::sdl::ProgramInfo program{
        "nurvview", NURVVIEW_VERSION, "PICTURE [SOUND]",
        "Shows PICTURE (an 8-bit BMP or PCX) in mode 13h and plays SOUND, a raw sound\n"
        "file, on the PC speaker; ESC or the close button ends it.\n"};
    const int status = dos::sdl::takeOptions(&argc, argv, program, &options);
    if (status >= 0) return status;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "nurvview: %s\n%s", argc < 2 ? "no PICTURE given" : "more than PICTURE and SOUND given",
                     "usage: nurvview [--fullscreen] [--window WIDTHxHEIGHT] PICTURE [SOUND]\n");
        return 2;
    }
    const char* picturePath = argv[1];
    const char* soundPath = argc == 3 ? argv[2] : nullptr;

    FILE* file = std::fopen(picturePath, "rb");
    if (!file) {
        std::fprintf(stderr, "nurvview: cannot open %s: %s\n", picturePath, std::strerror(errno));
        return 1;
    }
    DecodedPicture picture;
    std::string problem = readPicture(file, &picture);
    std::fclose(file);
    if (!problem.empty()) {
        std::fprintf(stderr, "nurvview: cannot read %s: %s\n", picturePath, problem.c_str());
        release(&picture);
        return 1;
    }
    FILE* sound = nullptr;
    if (soundPath) {
        sound = std::fopen(soundPath, "rb");
        if (!sound) {
            std::fprintf(stderr, "nurvview: cannot open %s: %s\n", soundPath, std::strerror(errno));
            release(&picture);
            return 1;
        }
    }

    std::string title = std::string("nurvview - ") + picturePath;
    dos::sdl::powerOn(title.c_str(), options);
    const uint8_t oldMode = nurv::setVideo(MODE_13H);
    nurv::setPalette(picture.palette, picture.colours);
    const Placement at = place(picture);
    const uint8_t colour = outlineColour(picture, at);
    drawPicture(picture, at);
    outline(at, colour);

    try {
        show(sound);
    } catch (const dos::QuitRequest&) {
        // The close button or a signal: leave the same way as ESC.
    }

    if (sound) {
        nurv::soundStop();
        std::fclose(sound);
    }
    nurv::setVideo(oldMode);
    dos::sdl::powerOff();
    release(&picture);
    return 0;
}
