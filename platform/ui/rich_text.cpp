/*
 * Models a label's marked-up UTF-8 text as fixed-advance characters on lines, and answers size and
 * link queries from that model. One pass over the text drops known tags, counts shown characters
 * per line and notes which link each belongs to. Width, link list and link hit test each run that
 * pass anew, so they follow the current text with no cache to invalidate. The hit test also needs
 * a RectTransform on the label's object, and works in that element's local space.
 */
#include "platform/ui/rich_text.h"

#include <algorithm>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"

namespace engine::ui {
namespace {

// UTF-8 continuation bytes have the top bits 10: in "é" (C3 A9), A9 masks to 0x80 and is one, C3
// masks to 0xC0 and is not.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The markup tags the labels understand; any other '<' is shown as written.
bool IsKnownTag(std::string_view name)
{
    static constexpr std::string_view kTags[] = {"link", "color", "b",      "i",    "u",
                                                 "s",    "size",  "sprite", "font", "align"};
    // Only the local view is shortened; the caller still sees "/link" and can tell closing from
    // opening.
    if (name.starts_with('/')) {
        name.remove_prefix(1);
    }
    for (std::string_view t : kTags) {
        if (name == t) {
            return true;
        }
    }
    return false;
}

// The text as the labels lay it out: shown characters line by line, and for
// each shown character the link it belongs to (-1 for none).
struct Layout {
    // Starts with one empty line, so even empty text has a longest line. The lengths add up to the
    // size of linkOfCharacter, since a newline gets no entry there.
    std::vector<int> lineLengths{0};
    std::vector<int> linkOfCharacter;
    std::vector<RichTextLabel::LinkInfo> links;
};

std::string LinkIdOf(std::string_view tag)
{
    // tag is the inside of <link...>: "link=\"ID\"" or "link=ID".
    const size_t eq = tag.find('=');
    if (eq == std::string_view::npos) {
        return {};
    }
    std::string_view v = tag.substr(eq + 1);
    // Quotes come off only as a matching pair; the size check keeps a lone quote from counting as
    // both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v);
}

Layout LayOut(const std::string& text)
{
    Layout out;
    int openLink = -1;
    int shown = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string::npos) {
                const std::string_view inside(text.data() + i + 1, close - i - 1);
                const size_t nameEnd = inside.find_first_of("= ");
                const std::string_view name = inside.substr(0, nameEnd);
                if (IsKnownTag(name)) {
                    if (name == "link") {
                        // The link starts at the next shown character and grows as characters are
                        // counted. An opening tag replaces a link still open, and an unclosed link
                        // runs to the end of the text.
                        out.links.push_back({LinkIdOf(inside), shown, 0});
                        openLink = static_cast<int>(out.links.size()) - 1;
                    } else if (name == "/link") {
                        openLink = -1;
                    }
                    // The loop's own increment then steps past the '>'. An unknown name or a
                    // missing '>' falls through instead, and the '<' counts as a character.
                    i = close;
                    continue;
                }
            }
        }
        if (c == '\n') {
            out.lineLengths.push_back(0);
            continue;
        }
        if (IsContinuation(static_cast<unsigned char>(c))) {
            continue;
        }
        ++out.lineLengths.back();
        out.linkOfCharacter.push_back(openLink);
        if (openLink >= 0) {
            ++out.links[static_cast<size_t>(openLink)].characterCount;
        }
        ++shown;
    }
    return out;
}

} // namespace

// The name is checked before anything is stored, so a refused document leaves the asset as it was.
bool FontAsset::FromJson(const nlohmann::json& document, std::string& error)
{
    if (!document.is_object() || !document.contains("name") || !document["name"].is_string()) {
        error = "a font needs a string \"name\"";
        return false;
    }
    m_Name = document["name"].get<std::string>();
    m_Family = document.value("family", std::string());
    return true;
}

const std::shared_ptr<const FontAsset>& RichTextLabel::DefaultFont()
{
    static const std::shared_ptr<const FontAsset> font = [] {
        auto f = std::make_shared<FontAsset>();
        f->m_Name = "Default";
        f->SetAssetName("Default");
        return f;
    }();
    return font;
}

void RichTextLabel::SetText(std::string text)
{
    m_text = std::move(text);
    ++m_meshBuilds;
}

void RichTextLabel::SetFont(std::shared_ptr<const FontAsset> font) { m_font = std::move(font); }

// Counts the raw string, markup included: "<b>hi</b>" gives 9, while its layout has 2 characters.
int RichTextLabel::TextLength() const { return Utf8Length(m_text); }

std::string RichTextLabel::VisibleText() const { return Utf8Prefix(m_text, m_maxVisible); }

// Half the font size per character of the longest line: at size 20, lines of 5 and 3 characters
// give 50.
float RichTextLabel::PreferredWidth() const
{
    const Layout layout = LayOut(m_text);
    const int longest = *std::max_element(layout.lineLengths.begin(), layout.lineLengths.end());
    return 0.5f * m_fontSize * static_cast<float>(longest);
}

std::vector<RichTextLabel::LinkInfo> RichTextLabel::Links() const { return LayOut(m_text).links; }

int RichTextLabel::FindIntersectingLink(Vector2 screenPoint, const Camera*) const
{
    const auto* rect = GetSceneObject().GetComponent<RectTransform>();
    if (rect == nullptr || m_fontSize <= 0.0f) {
        return -1;
    }
    const Layout layout = LayOut(m_text);
    if (layout.links.empty()) {
        return -1;
    }
    const Vector2 p = ScreenPointToLocalPoint(*rect, screenPoint);
    const Rect r = rect->GetRect();
    const float advance = 0.5f * m_fontSize;
    const float lineHeight = m_fontSize;
    const float total = lineHeight * static_cast<float>(layout.lineLengths.size());
    const int code = static_cast<int>(m_alignment);
    float top = r.y + r.height;
    if ((code & 512) != 0) {
        // Centres the block: with r.y -50, height 100 and total 40, top is 20 and the text spans
        // 20 down to -20.
        top = r.y + 0.5f * (r.height + total);
    } else if ((code & 1024) != 0) {
        top = r.y + total;
    }
    const float fromTop = top - p.y;
    // Keeps the line number below within lineLengths.
    if (fromTop < 0.0f || fromTop >= total) {
        return -1;
    }
    const auto line = static_cast<size_t>(fromTop / lineHeight);
    const float width = advance * static_cast<float>(layout.lineLengths[line]);
    float left = r.x;
    if ((code & 2) != 0) {
        left = r.x + 0.5f * (r.width - width);
    } else if ((code & 4) != 0) {
        left = r.x + r.width - width;
    }
    const float fromLeft = p.x - left;
    // An empty line has zero width, so no point on it passes.
    if (fromLeft < 0.0f || fromLeft >= width) {
        return -1;
    }
    // Column plus the lengths of the lines above: with lines of 5 and 3 characters, column 1 of
    // the second is index 6.
    int index = static_cast<int>(fromLeft / advance);
    for (size_t l = 0; l < line; ++l) {
        index += layout.lineLengths[l];
    }
    return layout.linkOfCharacter[static_cast<size_t>(index)];
}

float RichTextLabel::PreferredHeight() const
{
    if (m_text.empty()) {
        return 0.0f;
    }
    const auto lines = 1 + std::count(m_text.begin(), m_text.end(), '\n');
    return m_fontSize * static_cast<float>(lines);
}

int Utf8Length(const std::string& text)
{
    int n = 0;
    for (const char c : text) {
        if (!IsContinuation(static_cast<unsigned char>(c))) {
            ++n;
        }
    }
    return n;
}

// Cuts just before a lead byte, so no character is split: 2 of "héllo" gives the 3 bytes of "hé".
// A negative count never matches and returns the whole text.
std::string Utf8Prefix(const std::string& text, int characters)
{
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
            if (seen == characters) {
                return text.substr(0, i);
            }
            ++seen;
        }
    }
    return text;
}

} // namespace engine::ui
