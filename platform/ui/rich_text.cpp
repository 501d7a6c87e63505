#include "platform/ui/rich_text.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine::ui {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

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

int RichTextLabel::TextLength() const { return Utf8Length(m_text); }

std::string RichTextLabel::VisibleText() const { return Utf8Prefix(m_text, m_maxVisible); }

float RichTextLabel::PreferredWidth() const
{
    int longest = 0;
    int current = 0;
    for (size_t i = 0; i < m_text.size(); ++i) {
        const auto c = static_cast<unsigned char>(m_text[i]);
        if (c == '\n') {
            longest = std::max(longest, current);
            current = 0;
        } else if (!IsContinuation(c)) {
            ++current;
        }
    }
    longest = std::max(longest, current);
    return 0.5f * m_fontSize * static_cast<float>(longest);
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
