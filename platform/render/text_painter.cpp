// The UI's texts on the drawn screen: FreeType faces, HarfBuzz shaping,
// greedy line breaking inside the label's rectangle, the label's alignment.
//
// Sections: 1. the face table, 2. open faces and glyphs, 3. layout,
// 4. DrawText.
//
// Layout: markup tags (<color=...>, <link="...">, <b>, ...) are taken out;
// each "\n" starts a line; a line longer than the rectangle breaks at its
// last space, or before a Japanese character (no space needed), and a word
// longer than the whole width stands on its own line, overflowing. Lines
// are one face height apart, the block placed by the vertical part of the
// alignment and each line by the horizontal part (justified and flush read
// as left). Nothing is clipped: text overflows its rectangle as on a device.
#include <hb-ft.h>
#include <hb.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/fonts.h"
#include "platform/render/screen_painters.h"
#include "platform/ui/rich_text.h"

namespace engine::fonts {

// ---- 1. The face table -----------------------------------------------------------------------

namespace {

constexpr const char* kLatinRegular = "truetype/noto/NotoSans-Regular.ttf";
constexpr const char* kLatinBold = "truetype/noto/NotoSans-Bold.ttf";
constexpr const char* kJapaneseRegular = "opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kJapaneseBold = "opentype/noto/NotoSansCJK-Bold.ttc";

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string& Folder()
{
    static std::string folder = "/usr/share/fonts";
    return folder;
}

} // namespace

FaceFile FaceFor(const std::string& fontName, const std::string& family)
{
    static const std::map<std::string, FaceFile> table = {
        {"VeskSans-Regular", {kLatinRegular, 0}},
        {"VeskSans-Bold", {kLatinBold, 0}},
        {"VeskGothic-Regular", {kJapaneseRegular, 0}},
        {"VeskGothic-Bold", {kJapaneseBold, 0}},
        {"Default", {kLatinRegular, 0}},
    };
    if (const auto it = table.find(fontName); it != table.end()) {
        return it->second;
    }
    return family == "ja" ? FaceFile{kJapaneseRegular, 0} : FaceFile{kLatinRegular, 0};
}

FaceFile JapaneseFaceFor(const std::string& fontName)
{
    return EndsWith(fontName, "Bold") ? FaceFile{kJapaneseBold, 0} : FaceFile{kJapaneseRegular, 0};
}

} // namespace engine::fonts

namespace engine::paint {
namespace {

// ---- 2. Open faces and glyphs ------------------------------------------------------------------

struct Glyph {
    int left = 0; // pixels from the pen to the bitmap's left edge
    int top = 0;  // pixels from the baseline up to the bitmap's top row
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
};

struct OpenFace {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    int pixelSize = 0;
    // (pixel size, glyph) -> bitmap
    std::map<std::pair<int, unsigned>, Glyph> glyphs;
};

struct Faces {
    FT_Library library = nullptr;
    std::string folder;
    std::map<std::pair<std::string, int>, std::unique_ptr<OpenFace>> open;

    ~Faces() { Close(); }
    void Close()
    {
        for (auto& [key, f] : open) {
            hb_font_destroy(f->font);
            FT_Done_Face(f->face);
        }
        open.clear();
    }
};

Faces& TheFaces()
{
    static Faces faces;
    return faces;
}

[[noreturn]] void CannotLoad(const std::string& fontName, const std::string& file, const char* why)
{
    std::fprintf(stderr, "vesk: the font \"%s\" cannot be loaded from %s: %s\n", fontName.c_str(), file.c_str(), why);
    std::fflush(stderr);
    std::exit(3);
}

OpenFace& Open(const fonts::FaceFile& file, const std::string& fontName)
{
    Faces& faces = TheFaces();
    if (faces.folder != fonts::FontFolder()) {
        faces.Close();
        faces.folder = fonts::FontFolder();
    }
    const auto key = std::make_pair(file.path, file.index);
    if (const auto it = faces.open.find(key); it != faces.open.end()) {
        return *it->second;
    }
    const std::string path = faces.folder + "/" + file.path;
    if (faces.library == nullptr && FT_Init_FreeType(&faces.library) != 0) {
        CannotLoad(fontName, path, "FreeType does not start");
    }
    auto open = std::make_unique<OpenFace>();
    if (FT_New_Face(faces.library, path.c_str(), file.index, &open->face) != 0) {
        CannotLoad(fontName, path, "no such face (is fonts-noto-core / fonts-noto-cjk installed?)");
    }
    open->font = hb_ft_font_create_referenced(open->face);
    return *faces.open.emplace(key, std::move(open)).first->second;
}

void SetSize(OpenFace& f, int pixelSize)
{
    if (f.pixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize));
        hb_ft_font_changed(f.font);
        f.pixelSize = pixelSize;
    }
}

const Glyph& GlyphOf(OpenFace& f, unsigned id)
{
    const auto key = std::make_pair(f.pixelSize, id);
    if (const auto it = f.glyphs.find(key); it != f.glyphs.end()) {
        return it->second;
    }
    Glyph g;
    if (FT_Load_Glyph(f.face, id, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& b = f.face->glyph->bitmap;
        g.left = f.face->glyph->bitmap_left;
        g.top = f.face->glyph->bitmap_top;
        g.width = static_cast<int>(b.width);
        g.rows = static_cast<int>(b.rows);
        g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
        for (int r = 0; r < g.rows; ++r) {
            const unsigned char* src = b.buffer + static_cast<ptrdiff_t>(r) * b.pitch;
            std::copy(src, src + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(r) * g.width);
        }
    }
    return f.glyphs.emplace(key, std::move(g)).first->second;
}

// ---- 3. Layout ---------------------------------------------------------------------------------

// The text without its markup tags: "<" a name (or "/" a name), an optional
// "=value", then ">".
std::string WithoutTags(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            size_t j = i + 1;
            if (j < text.size() && text[j] == '/') {
                ++j;
            }
            const size_t nameStart = j;
            while (j < text.size() && (std::isalpha(static_cast<unsigned char>(text[j])) || text[j] == '-')) {
                ++j;
            }
            if (j > nameStart) {
                const size_t close = text.find('>', j);
                if (close != std::string::npos && (text[j] == '>' || text[j] == '=')) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

// The code point at byte `i` of UTF-8 `s`, and its length.
std::pair<uint32_t, size_t> CodePoint(const std::string& s, size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) {
        return {c, 1};
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; k < len; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    }
    return {cp, len};
}

bool IsWide(uint32_t cp) { return cp >= 0x2E80; }

struct PlacedGlyph {
    unsigned id;
    float x; // pixels from the line's start
    float y; // pixels above the baseline
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    float width = 0.0f;
};

struct ShapedGlyph {
    unsigned id;
    uint32_t cluster; // byte offset in the paragraph
    float advance;
    float xOffset;
    float yOffset;
};

std::vector<ShapedGlyph> ShapeRun(OpenFace& f, const std::string& paragraph)
{
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, paragraph.data(), static_cast<int>(paragraph.size()), 0,
                       static_cast<int>(paragraph.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(f.font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<ShapedGlyph> out;
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        out.push_back({info[i].codepoint, info[i].cluster, static_cast<float>(pos[i].x_advance) / 64.0f,
                       static_cast<float>(pos[i].x_offset) / 64.0f, static_cast<float>(pos[i].y_offset) / 64.0f});
    }
    hb_buffer_destroy(buffer);
    return out;
}

// Breaks one paragraph into lines no wider than `maxWidth` where it can.
void BreakParagraph(OpenFace& f, const std::string& paragraph, float maxWidth, std::vector<Line>& lines)
{
    const std::vector<ShapedGlyph> shaped = ShapeRun(f, paragraph);
    // Break opportunities by byte offset: after a space, around a wide
    // character.
    std::vector<bool> breakBefore(paragraph.size() + 1, false);
    std::vector<bool> isSpace(paragraph.size() + 1, false);
    bool prevWide = false;
    for (size_t i = 0; i < paragraph.size();) {
        const auto [cp, len] = CodePoint(paragraph, i);
        const bool wide = IsWide(cp);
        if (i > 0 && (wide || prevWide || paragraph[i - 1] == ' ')) {
            breakBefore[i] = true;
        }
        isSpace[i] = cp == ' ';
        prevWide = wide;
        i += len;
    }
    Line line;
    float pen = 0.0f;
    size_t lastBreak = 0; // index in line.glyphs where a break may go (0: none yet)
    float lastBreakPen = 0.0f;
    for (size_t g = 0; g < shaped.size(); ++g) {
        const ShapedGlyph& s = shaped[g];
        const size_t at = std::min<size_t>(s.cluster, paragraph.size());
        if (breakBefore[at] && !line.glyphs.empty()) {
            lastBreak = line.glyphs.size();
            lastBreakPen = pen;
        }
        if (maxWidth > 0.0f && pen + s.advance > maxWidth + 0.5f && !isSpace[at] && lastBreak > 0) {
            // Move the glyphs after the break to a new line.
            Line next;
            for (size_t k = lastBreak; k < line.glyphs.size(); ++k) {
                PlacedGlyph p = line.glyphs[k];
                p.x -= lastBreakPen;
                next.glyphs.push_back(p);
            }
            line.glyphs.resize(lastBreak);
            line.width = lastBreakPen;
            lines.push_back(std::move(line));
            line = std::move(next);
            pen -= lastBreakPen;
            lastBreak = 0;
            lastBreakPen = 0.0f;
        }
        if (isSpace[at] && line.glyphs.empty() && !lines.empty()) {
            continue; // a wrapped line does not start with a space
        }
        line.glyphs.push_back({s.id, pen + s.xOffset, s.yOffset});
        pen += s.advance;
        if (!isSpace[at]) {
            line.width = pen;
        }
    }
    lines.push_back(std::move(line));
}

// The shown text has a character the face lacks.
bool Lacks(OpenFace& f, const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto [cp, len] = CodePoint(text, i);
        if (cp >= 0x20 && FT_Get_Char_Index(f.face, cp) == 0) {
            return true;
        }
        i += len;
    }
    return false;
}

} // namespace

// ---- 4. DrawText -----------------------------------------------------------------------------

void DrawText(const ui::RichTextLabel& label, const Rect& rect, float pixelsPerUnit, Color color, float alpha,
              RgbImage& screen)
{
    const std::string text = WithoutTags(label.VisibleText());
    const int pixelSize = static_cast<int>(std::lround(label.FontSize() * pixelsPerUnit));
    if (text.empty() || pixelSize <= 0 || alpha <= 0.0f) {
        return;
    }
    const auto& asset = label.Font();
    const std::string name = asset ? asset->m_Name : std::string("Default");
    const std::string family = asset ? asset->m_Family : std::string();
    OpenFace* face = &Open(fonts::FaceFor(name, family), name);
    if (Lacks(*face, text)) {
        face = &Open(fonts::JapaneseFaceFor(name), name);
    }
    SetSize(*face, std::min(pixelSize, 512));

    std::vector<Line> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        BreakParagraph(*face, text.substr(start, end - start), rect.width, lines);
        start = end + 1;
    }
    const FT_Size_Metrics& m = face->face->size->metrics;
    const float ascender = static_cast<float>(m.ascender) / 64.0f;
    const float lineHeight = static_cast<float>(m.height) / 64.0f;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    const int code = static_cast<int>(label.Alignment());
    // The first baseline, in screen pixels from the bottom.
    float top = rect.y + rect.height;
    if ((code & 512) != 0) {
        top = rect.y + (rect.height + blockHeight) * 0.5f;
    } else if ((code & 1024) != 0) {
        top = rect.y + blockHeight;
    }
    const uint8_t src[3] = {static_cast<uint8_t>(std::lround(std::clamp(color.r, 0.0f, 1.0f) * 255.0f)),
                            static_cast<uint8_t>(std::lround(std::clamp(color.g, 0.0f, 1.0f) * 255.0f)),
                            static_cast<uint8_t>(std::lround(std::clamp(color.b, 0.0f, 1.0f) * 255.0f))};
    const int a = static_cast<int>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    const size_t stride = static_cast<size_t>(screen.width) * 3;
    float baseline = top - ascender;
    for (const Line& line : lines) {
        float x0 = rect.x;
        if ((code & 2) != 0) {
            x0 = rect.x + (rect.width - line.width) * 0.5f;
        } else if ((code & 4) != 0) {
            x0 = rect.x + rect.width - line.width;
        }
        for (const PlacedGlyph& p : line.glyphs) {
            const Glyph& g = GlyphOf(*face, p.id);
            const int gx = static_cast<int>(std::lround(x0 + p.x)) + g.left;
            // Picture row of the bitmap's top row.
            const int gy = screen.height - static_cast<int>(std::lround(baseline + p.y)) - g.top;
            for (int r = 0; r < g.rows; ++r) {
                const int py = gy + r;
                if (py < 0 || py >= screen.height) {
                    continue;
                }
                uint8_t* row = screen.pixels.data() + static_cast<size_t>(py) * stride;
                for (int c = 0; c < g.width; ++c) {
                    const int px = gx + c;
                    const int cov =
                        g.coverage[static_cast<size_t>(r) * static_cast<size_t>(g.width) + static_cast<size_t>(c)];
                    if (px < 0 || px >= screen.width || cov == 0) {
                        continue;
                    }
                    Blend(row + static_cast<size_t>(px) * 3, src, (cov * a + 127) / 255);
                }
            }
        }
        baseline -= lineHeight;
    }
}

} // namespace engine::paint

namespace engine::fonts {

void SetFontFolder(std::string folder) { Folder() = std::move(folder); }
const std::string& FontFolder() { return Folder(); }

} // namespace engine::fonts
