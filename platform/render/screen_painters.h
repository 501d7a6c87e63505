#pragma once
// The framebuffer's two painters, private to the render library: the world
// through the live cameras, and the UI's texts. Framebuffer::Draw calls them
// in draw order. Main thread only.
#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/render/framebuffer.h"

namespace engine {

class Engine;
namespace ui {
class RichTextLabel;
}

namespace paint {

// Draws every visible renderer of `engine` seen by each active camera
// (lower camera depth first, each with a depth buffer of its own) over what
// `screen` holds.
void DrawWorld(const Engine& engine, RgbImage& screen);

// Sets `label`'s shown text inside `rect` (screen pixels, origin
// bottom-left) with `pixelsPerUnit` screen pixels a canvas unit, in `color`
// with `alpha`. Ends the program (exit 3) when its face cannot be opened.
void DrawText(const ui::RichTextLabel& label, const Rect& rect, float pixelsPerUnit, Color color, float alpha,
              RgbImage& screen);

// Blends `src` over the picture pixel `p` (3 bytes) with coverage `a` in
// 0..255.
inline void Blend(uint8_t* p, const uint8_t src[3], int a)
{
    for (int k = 0; k < 3; ++k) {
        p[k] = static_cast<uint8_t>((src[k] * a + p[k] * (255 - a) + 127) / 255);
    }
}

} // namespace paint
} // namespace engine
