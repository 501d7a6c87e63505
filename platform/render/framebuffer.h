#pragma once
// The drawn screen, for whoever reads it (a photo now).
//
// Sections: 1. RgbImage, 2. Framebuffer, 3. PNG.
//
// Headless the screen is drawn only when something reads it: a read asks
// for the pixels of a rectangle at the end of the frame, the engine's render
// phase then draws the screen once for every read waiting, and answers them.
// A frame nobody reads draws nothing and costs nothing.
//
// What is drawn, over the clear colour:
// 1. the world through every active camera (lower depth first, each with
//    its own depth buffer): the renderers (MeshRenderer) enabled on active
//    objects of the layers the camera draws, each as its shape (a box of its
//    bounds, or a figure), shaded by one fixed light and dimmed with
//    distance;
// 2. the UI, in draw order (lower canvas sorting order first, then
//    hierarchy order: a parent before its children, an earlier sibling
//    before a later one, an earlier loaded scene before a later one): every
//    visible image (an enabled Image on an active object under an enabled
//    canvas) as its screen rectangle in its colour, and every visible text
//    label set in its face (fonts.h) at its size, colour, alignment and
//    wrapping inside its rectangle; both with their alpha times the alphas
//    of the enabled canvas groups above them. No textures. A pixel is
//    covered by an image when its centre lies in the rectangle (left and
//    bottom edges inside, right and top outside).
//
// Main thread only. Process-wide; tests call ResetForTesting().
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

// ---------------------------------------------------------------------------
// 1. RgbImage
// ---------------------------------------------------------------------------

// 24-bit RGB, rows from the top of the picture down, 3 bytes a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    RgbImage() = default;
    RgbImage(int w, int h)
        : width(w)
        , height(h)
        , pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3)
    {
    }
    // Row `y` from the top, pixel `x` from the left.
    Color32 At(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2], 255};
    }
    bool operator==(const RgbImage&) const = default;
};

// A rectangle of whole screen pixels, origin bottom-left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// ---------------------------------------------------------------------------
// 2. Framebuffer
// ---------------------------------------------------------------------------

class Framebuffer {
public:
    // What is under the world and the UI; opaque black by default.
    static void SetClearColor(Color color);

    // The flat colour each sprite shows in (there are no textures): an image
    // is drawn in its colour times its sprite's, `none` for an image without
    // a sprite, white for a sprite the table does not list. Until set every
    // image shows its own colour.
    static void SetSpriteColors(std::map<std::string, Color> sprites, Color none);
    // Reads the table from a JSON file ({"none": "#RRGGBB", "sprites":
    // {"name": "#RRGGBB[AA]", ...}}); false with the reason in `error` when
    // it cannot be read or a colour is malformed (nothing changes then).
    static bool LoadSpriteColors(const std::string& path, std::string& error);

    // Draws the whole screen (Screen::Width x Screen::Height) now.
    static RgbImage Draw();
    // The part of `screen` (as Draw gives it) inside `rect`; pixels outside
    // the screen read as black.
    static RgbImage Crop(const RgbImage& screen, PixelRect rect);

    // Reads `rect` of the screen at the end of the current frame, when it
    // has been drawn, and hands the pixels to `done` there. Needs a live
    // engine; without one `done` gets nothing.
    static void ReadPixelsAtEndOfFrame(PixelRect rect, std::function<void(RgbImage)> done);
    // Reads waiting for the end of the frame.
    static int PendingReads();
    // Screens drawn since the last reset (each read's frame draws once).
    static int64_t DrawCount();

    static void ResetForTesting();
};

// A colour as content writes it: "#RRGGBB" or "#RRGGBBAA" (hex digits of
// either case); none for anything else.
std::optional<Color> ParseHexColor(std::string_view text);

// ---------------------------------------------------------------------------
// 3. PNG
// ---------------------------------------------------------------------------

// The picture as PNG bytes (libpng, 8-bit RGB); none when libpng fails.
std::optional<std::vector<uint8_t>> EncodePng(const RgbImage& image);
// PNG bytes as an RGB picture (other colour types are converted); none
// for bytes that are no PNG.
std::optional<RgbImage> DecodePng(const std::vector<uint8_t>& bytes);

} // namespace engine
