/*
 * Draws the screen into an RGB picture on the CPU, hands out rectangles of it at the end of a
 * frame, and converts such pictures to and from PNG. A read is queued and, if needed, registers a
 * render step on the current engine; that step draws once, crops the picture for each queued read,
 * and removes itself when the queue stays empty. Drawing paints the world first, then collects the
 * UI graphics, sorts them and paints them over it. One static state holds the queue, the
 * registration, the clear colour and the sprite colours. Screen rectangles count rows from the
 * bottom while pictures store them from the top, so both filling and cropping flip the row.
 */
#include "platform/render/framebuffer.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/render/screen_painters.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"

namespace engine {
namespace {

// ---- the reads waiting for the end of the frame --------------------------------------------

struct Read {
    PixelRect rect;
    std::function<void(RgbImage)> done;
};

// The engine pointer, systemId and registered together describe one render step: the id means
// something only to that engine, so they are set together on registration.
struct State {
    Color clear{0, 0, 0, 1};
    std::vector<Read> reads;
    Engine* engine = nullptr;
    uint64_t systemId = 0;
    // Held by the registered render step: expires with it, also when its
    // engine is destroyed with a read still waiting (a later engine may
    // then sit at the same address).
    std::weak_ptr<void> registered;
    int64_t draws = 0;
    std::map<std::string, Color> sprites;
    // Doubles as the switch for the sprite table: while it is unset, Draw ignores sprites and uses
    // each image's own colour.
    std::optional<Color> noSprite;
};

State& S()
{
    static State state;
    return state;
}

// Clamps before scaling, so values outside 0 to 1 cannot wrap around in the byte. 0.5 becomes
// 127.5 and rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The screen rectangle of a UI element, its canvases brought up to date
// once for the whole draw (ui::ScreenRectOf would update them again for
// every element).
Rect BoundsOf(const SceneObject& object)
{
    const auto* rt = object.GetComponent<ui::RectTransform>();
    if (rt == nullptr) {
        return {};
    }
    return ui::WorldCornerBounds(*rt);
}

// Multiplies the alphas of the enabled groups on the object itself and on all its ancestors: a
// group at 0.5 inside another at 0.5 gives 0.25.
float GroupAlpha(const SceneObject& object)
{
    float alpha = 1.0f;
    for (const SceneObject* o = &object; o != nullptr; o = o->ParentObject()) {
        for (const ui::CanvasGroup* g : o->GetComponents<ui::CanvasGroup>()) {
            if (g->Enabled()) {
                alpha *= g->Alpha();
            }
        }
    }
    return alpha;
}

void Fill(RgbImage& screen, const Rect& r, Color c, float alpha)
{
    // Pixel columns whose centre x + 0.5 lies in [r.x, r.x + width).
    const int x0 = std::max(0, static_cast<int>(std::ceil(r.x - 0.5f)));
    // The end column is exclusive. With r.x = 10.5 and width 2, x0 is 10 and x1 is 12, so columns
    // 10 and 11 are filled. The clamps to the picture's size keep the pointers below inside its
    // rows.
    const int x1 = std::min(screen.width, static_cast<int>(std::ceil(r.x + r.width - 0.5f)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(r.y - 0.5f)));
    const int y1 = std::min(screen.height, static_cast<int>(std::ceil(r.y + r.height - 0.5f)));
    if (x0 >= x1 || y0 >= y1 || alpha <= 0.0f) {
        return;
    }
    // In bytes: an opaque image is copied, a translucent one blended with
    // its alpha in 0-255.
    const uint8_t src[3] = {ToByte(c.r), ToByte(c.g), ToByte(c.b)};
    // A very small alpha can round to 0 here; the blend then leaves the pixels as they were.
    const int a = ToByte(alpha);
    const size_t stride = static_cast<size_t>(screen.width) * 3;
    for (int y = y0; y < y1; ++y) {
        // Screen rows count from the bottom, picture rows from the top.
        uint8_t* row = screen.pixels.data() + static_cast<size_t>(screen.height - 1 - y) * stride;
        uint8_t* p = row + static_cast<size_t>(x0) * 3;
        uint8_t* const end = row + static_cast<size_t>(x1) * 3;
        if (a >= 255) {
            for (; p < end; p += 3) {
                p[0] = src[0];
                p[1] = src[1];
                p[2] = src[2];
            }
            continue;
        }
        for (; p < end; p += 3) {
            for (int k = 0; k < 3; ++k) {
                // Adding 127 before the division rounds to the nearest byte instead of down. With
                // source 200, pixel 100 and a = 128 the sum is 25600 + 12700 + 127 = 38427, which
                // gives 150.
                p[k] = static_cast<uint8_t>((src[k] * a + p[k] * (255 - a) + 127) / 255);
            }
        }
    }
}

void ServeReads()
{
    State& s = S();
    if (s.reads.empty()) {
        return;
    }
    // The queue is emptied before any callback runs. A callback may ask for another read, which
    // then joins the fresh queue instead of growing the vector being looped over, and waits for
    // the next run of the step.
    auto reads = std::move(s.reads);
    s.reads.clear();
    const RgbImage screen = Framebuffer::Draw();
    for (Read& r : reads) {
        if (r.done) {
            r.done(Framebuffer::Crop(screen, r.rect));
        }
    }
    // Nothing more to read: the render phase goes back to drawing nothing.
    if (s.reads.empty() && s.engine != nullptr && s.engine == Engine::Current()) {
        // Reached only if no callback queued a new read. Clearing the engine pointer afterwards
        // makes the next ReadPixelsAtEndOfFrame register a step again.
        s.engine->RemoveSystem(s.systemId);
        s.engine = nullptr;
        s.systemId = 0;
    }
}

} // namespace

void Framebuffer::SetClearColor(Color color) { S().clear = color; }

std::optional<Color> ParseHexColor(std::string_view s)
{
    // The length is tested first, so s[0] exists, and the digit test guarantees that the number
    // conversion below cannot throw.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
        s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos) {
        return std::nullopt;
    }
    auto byte = [&s](size_t at) {
        return static_cast<float>(std::stoul(std::string(s.substr(at, 2)), nullptr, 16)) / 255.0f;
    };
    // The offsets skip the '#'. "#FF8000" gives red 255/255 = 1, green 128/255 = about 0.502, blue
    // 0 and, with only seven characters, alpha 1.
    return Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
}

void Framebuffer::SetSpriteColors(std::map<std::string, Color> sprites, Color none)
{
    // Replaces the whole table; entries from an earlier call are not merged in.
    S().sprites = std::move(sprites);
    S().noSprite = none;
}

namespace {

// A colour of the table, or none.
std::optional<Color> TableColor(const nlohmann::json& j)
{
    // A JSON value that is not a string counts as no colour, so the caller can report it instead
    // of get throwing.
    return j.is_string() ? ParseHexColor(j.get<std::string>()) : std::nullopt;
}

} // namespace

bool Framebuffer::LoadSpriteColors(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + " cannot be opened";
        return false;
    }
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, which the next test catches.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    // A missing "none" entry counts as white, which leaves images without a sprite in their own
    // colour.
    const auto none = TableColor(doc.value("none", nlohmann::json("#FFFFFF")));
    if (!none) {
        error = path + ": \"none\" is not a colour";
        return false;
    }
    // Entries gather in a local map and reach the shared state only after the last one has parsed,
    // so a bad colour halfway leaves the previous table in place.
    std::map<std::string, Color> sprites;
    const nlohmann::json list = doc.value("sprites", nlohmann::json::object());
    if (!list.is_object()) {
        error = path + ": \"sprites\" is not an object";
        return false;
    }
    for (const auto& [name, value] : list.items()) {
        const auto c = TableColor(value);
        if (!c) {
            error = path + ": the colour of sprite \"" + name + "\" is not #RRGGBB or #RRGGBBAA";
            return false;
        }
        sprites[name] = *c;
    }
    SetSpriteColors(std::move(sprites), *none);
    return true;
}

RgbImage Framebuffer::Draw()
{
    const int width = std::max(0, Screen::Width());
    const int height = std::max(0, Screen::Height());
    RgbImage screen(width, height);
    const uint8_t clear[3] = {ToByte(S().clear.r), ToByte(S().clear.g), ToByte(S().clear.b)};
    for (size_t i = 0; i < screen.pixels.size(); i += 3) {
        std::memcpy(&screen.pixels[i], clear, 3);
    }
    ++S().draws;
    const Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return screen;
    }
    paint::DrawWorld(*engine, screen);
    // Must run before the traversal below, because BoundsOf reads the corners without updating any
    // canvas.
    ui::ForceUpdateCanvases();
    // The UI's images and texts, in draw order.
    struct Item {
        int sortingOrder;
        int order;
        const ui::Graphic* graphic;
        const ui::RichTextLabel* label; // null for an image
        Rect rect;
        float alpha;
    };
    std::vector<Item> items;
    int order = 0;
    engine->ForEachObject(false, [&](SceneObject& o) {
        // Counts objects, not graphics: several graphics on one object share the number, and the
        // stable sort keeps them in component order.
        ++order;
        for (const ui::Graphic* graphic : o.GetComponents<ui::Graphic>()) {
            const auto* image = dynamic_cast<const ui::Image*>(graphic);
            const auto* label = dynamic_cast<const ui::RichTextLabel*>(graphic);
            // World labels are left out of this pass even though they are RichTextLabels too.
            if ((image == nullptr && label == nullptr) || dynamic_cast<const ui::WorldRichTextLabel*>(graphic) ||
                !graphic->IsActiveAndEnabled()) {
                continue;
            }
            const ui::Canvas* canvas = ui::Canvas::NearestOf(o);
            if (canvas == nullptr) {
                continue;
            }
            items.push_back(
                {canvas->SortingOrder(), order, graphic, label, BoundsOf(o), graphic->GetColor().a * GroupAlpha(o)});
        }
        return true;
    });
    // Sorting order decides before hierarchy order: an item with sorting order 1 and order 3 is
    // painted after one with sorting order 0 and order 50, and so covers it.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.order < b.order;
    });
    for (const Item& item : items) {
        if (item.label == nullptr) {
            Color c = item.graphic->GetColor();
            float alpha = item.alpha;
            if (const State& s = S(); s.noSprite) {
                const std::string& sprite = static_cast<const ui::Image*>(item.graphic)->Sprite();
                const auto it = sprite.empty() ? s.sprites.end() : s.sprites.find(sprite);
                const Color t = sprite.empty() ? *s.noSprite : it != s.sprites.end() ? it->second : Color{};
                c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a};
                // The item's alpha already includes the graphic's own alpha and its groups', so
                // only the sprite's alpha is still to be multiplied in.
                alpha *= t.a;
            }
            Fill(screen, item.rect, c, alpha);
            continue;
        }
        // Canvas units to pixels: the label's screen width over its own.
        const auto* rt = item.label->GetSceneObject().GetComponent<ui::RectTransform>();
        const float units = rt != nullptr ? rt->GetRect().width : 0.0f;
        // A label 200 units wide that covers 300 pixels gets scale 1.5. A missing or zero width
        // falls back to 1 and avoids a division by zero.
        const float scale = units > 0.0f ? item.rect.width / units : 1.0f;
        paint::DrawText(*item.label, item.rect, scale, item.graphic->GetColor(), item.alpha, screen);
    }
    return screen;
}

RgbImage Framebuffer::Crop(const RgbImage& screen, PixelRect rect)
{
    // New pictures start zeroed, so pixels skipped below stay black. A negative width or height
    // gives an empty picture.
    RgbImage out(std::max(0, rect.width), std::max(0, rect.height));
    for (int row = 0; row < out.height; ++row) {
        // Picture row `row` from the top of the rectangle is screen row
        // rect.y + height - 1 - row from the bottom.
        const int screenY = rect.y + out.height - 1 - row;
        // On a screen 100 rows high, a rectangle with y = 10 and height 20 starts at screenY 29,
        // which is stored row 70, and ends at screenY 10, stored row 89.
        const int srcRow = screen.height - 1 - screenY;
        if (srcRow < 0 || srcRow >= screen.height) {
            continue;
        }
        for (int col = 0; col < out.width; ++col) {
            const int x = rect.x + col;
            if (x < 0 || x >= screen.width) {
                continue;
            }
            std::memcpy(&out.pixels[(static_cast<size_t>(row) * out.width + col) * 3],
                        &screen.pixels[(static_cast<size_t>(srcRow) * screen.width + x) * 3], 3);
        }
    }
    return out;
}

void Framebuffer::ReadPixelsAtEndOfFrame(PixelRect rect, std::function<void(RgbImage)> done)
{
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return;
    }
    State& s = S();
    // Both tests are needed: the pointer differs for another engine, and the expired token reveals
    // a new engine at an old address.
    if (s.engine != engine || s.registered.expired()) {
        // A read left from an engine that is gone is dropped with it.
        s.reads.clear();
        s.engine = engine;
        auto token = std::make_shared<int>(0);
        s.registered = token;
        // The closure keeps the only lasting reference to the token, as the local one ends with
        // this block. The token therefore expires as soon as the engine drops the step.
        s.systemId = engine->AddSystem(SystemPhase::Render, [token] { ServeReads(); });
    }
    s.reads.push_back({rect, std::move(done)});
}

int Framebuffer::PendingReads() { return static_cast<int>(S().reads.size()); }
int64_t Framebuffer::DrawCount() { return S().draws; }

void Framebuffer::ResetForTesting()
{
    State& s = S();
    // The step is removed only from the engine that is current; a stored pointer to any other
    // engine is compared but never dereferenced.
    if (s.engine != nullptr && s.engine == Engine::Current()) {
        s.engine->RemoveSystem(s.systemId);
    }
    // Waiting reads are dropped without their callbacks being called, and the clear colour, sprite
    // table and draw count return to their defaults.
    s = State{};
}

// ---- 3. PNG ------------------------------------------------------------------------------------

namespace {

void WriteToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but libpng needs a function here: given null it would use its
// default, which treats the io pointer as a FILE.
void NoFlush(png_structp) {}

// Borrows the bytes, which must outlive the decoding; at is the offset of the next unread byte.
struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

void ReadFromVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (r->at + length > r->bytes->size()) {
        // png_error does not return: it jumps to the setjmp in DecodeInto, so the copy below never
        // reads past the end.
        png_error(png, "the PNG ends early");
    }
    std::memcpy(data, r->bytes->data() + r->at, length);
    r->at += length;
}

} // namespace

namespace {

// The libpng calls, apart from any C++ object that a longjmp could skip:
// the callers own every buffer.
bool EncodeInto(const RgbImage* image, png_bytep* rows, std::vector<uint8_t>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the first pass. A later libpng error jumps back here with a nonzero
    // value, so this branch cleans up after every failure of the calls below.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, WriteToVector, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Reads the header into `image` (sized for RGB), then the pixels.
bool DecodeInto(Reader* reader, RgbImage* image, std::vector<png_bytep>* rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, reader, ReadFromVector);
    png_read_info(png, info);
    // These four conversions bring every colour type to 8-bit RGB: palettes and low-bit greys are
    // expanded, 16-bit channels cut to 8, alpha dropped, and grey spread over three channels.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // Applies the conversions to the info struct; without it the row size tested below would still
    // describe the file's own format.
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Limits each side to 16384 before anything is allocated from the header's numbers, and makes
    // sure that a converted row fits the three bytes a pixel reserved for it.
    if (width > 16384 || height > 16384 || png_get_rowbytes(png, info) != static_cast<size_t>(width) * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    *image = RgbImage(static_cast<int>(width), static_cast<int>(height));
    // libpng writes straight into the picture through these row pointers, so the picture must not
    // be resized or replaced until the read has finished.
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        (*rows)[y] = image->pixels.data() + static_cast<size_t>(y) * width * 3;
    }
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

std::optional<std::vector<uint8_t>> EncodePng(const RgbImage& image)
{
    // The size test guarantees that every row pointer built below stays inside the pixel data,
    // also for a picture whose fields were changed by hand.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
        return std::nullopt;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // The cast only satisfies libpng's non-const row type; writing a PNG without transforms
        // does not change the rows.
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.pixels.data() +
                                                             static_cast<size_t>(y) * image.width * 3);
    }
    std::vector<uint8_t> out;
    if (!EncodeInto(&image, rows.data(), &out)) {
        return std::nullopt;
    }
    return out;
}

std::optional<RgbImage> DecodePng(const std::vector<uint8_t>& bytes)
{
    // The length test comes first because the signature check reads eight bytes.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        return std::nullopt;
    }
    Reader reader{&bytes};
    RgbImage image;
    std::vector<png_bytep> rows;
    // A failure midway may leave the picture partly filled; it is discarded here rather than
    // returned.
    if (!DecodeInto(&reader, &image, &rows)) {
        return std::nullopt;
    }
    return image;
}

} // namespace engine
