/*
 * Turns a label into shown text. Render looks the label up in MessDatabaseManager, passes the text
 * to the element's SetLocalizeText for formatting and display, then chooses the font. A language
 * change runs Render again with the arguments kept in m_args. The two elements differ before
 * creation, where LocalizeRichTextUI reserves a label and LocalizeRichText drops it, and in when
 * they set the text direction.
 */
#include "ui/localize_text.h"

#include "ui/composite_format.h"
#include "ui/mess_database_manager.h"

namespace QX::ZLMess {
namespace detail {

template <class Label>
void LocalizeTextBase<Label>::SetFont(const std::string& fontName)
{
    auto font = MessDatabaseManager::GetFontAsset(fontName);
    // Null comes back for an empty name, and also for a known font that has no asset to give.
    // Either way the first loaded font stands in, which may itself be null.
    if (font == nullptr) {
        font = MessDatabaseManager::GetFontAsset(0);
    }
    this->Label::SetFont(std::move(font));
}

template <class Label>
std::string LocalizeTextBase<Label>::KeepArgsAndFormat(const std::string& text, const std::vector<std::string>& args)
{
    // Empty arguments leave placeholders unformatted and do not clear m_args, so a later refresh
    // formats with the last non-empty ones.
    if (args.empty()) {
        return text;
    }
    if (&args != &m_args) {
        m_args = args;
    }
    return FormatComposite(text, m_args);
}

template <class Label>
void LocalizeTextBase<Label>::Render(const std::vector<std::string>& args)
{
    if (!m_label.has_value() || m_ignoreLocalize) {
        return;
    }
    // An empty label clears the text, while a null label keeps it. Neither touches the font.
    if (m_label->empty()) {
        this->Label::SetText(std::string());
        return;
    }
    const MessData* data = MessDatabaseManager::GetData(*m_label);
    // A label without a message is shown as it is, so format strings such as
    // "x {0}" work as labels.
    const std::string& text = (data != nullptr && !data->text.empty()) ? data->text : *m_label;
    // Copied: SetLocalizeText may replace m_args, which `args` may be.
    const std::vector<std::string> argsCopy = args;
    SetLocalizeText(text, argsCopy);
    const int type = MessDatabaseManager::GetFontTypeIndex();
    // With type ko (3), m_fontSelectIndexs[3] = 1 and fonts {FontA, FontB}, the message is shown
    // in FontB. Without a manager the type is -1 and the index stays 0.
    int index = 0;
    if (type >= 0 && type < kFontTypeCount) {
        index = m_fontSelectIndexs[static_cast<size_t>(type)];
    }
    SetFont(data != nullptr ? data->GetFontName(index) : std::string());
}

template <class Label>
void LocalizeTextBase<Label>::Editor_UpdateTextLocalization()
{
    Render(m_args);
}

// The member definitions live in this source file, so a further Label type needs its own
// instantiation here to link.
template class LocalizeTextBase<engine::ui::RichTextLabel>;
template class LocalizeTextBase<engine::ui::WorldRichTextLabel>;

} // namespace detail

// ---- LocalizeRichTextUI -------------------------------------------------------------

void LocalizeRichTextUI::OnCreate()
{
    m_defaultFontSize = FontSize();
    m_initialized = true;
    if (m_ReserveLabel.has_value()) {
        m_label = std::move(m_ReserveLabel);
        // A moved-from optional still has a value; only the reset makes it count as empty.
        m_ReserveLabel.reset();
        const std::vector<std::string> args = std::move(m_ReserveArgs);
        m_ReserveArgs.clear();
        Render(args);
    }
    m_ignoreLocalize = false;
}

void LocalizeRichTextUI::OnStart() { Render(m_args); }

void LocalizeRichTextUI::SetLabel(std::optional<std::string> label, std::vector<std::string> args)
{
    if (!m_initialized) {
        m_ReserveLabel = std::move(label);
        m_ReserveArgs = std::move(args);
        return;
    }
    m_ReserveLabel.reset();
    m_ReserveArgs.clear();
    m_label = std::move(label);
    Render(args);
}

void LocalizeRichTextUI::SetLocalizeText(const std::string& text, const std::vector<std::string>& args)
{
    std::string shown = KeepArgsAndFormat(text, args);
    SetRightToLeft(MessDatabaseManager::GetLanguageCode() == LanguageCode::ar);
    SetText(std::move(shown));
}

void LocalizeRichTextUI::OnChangeLanguage(LanguageCode)
{
    if (!m_initialized) {
        return;
    }
    // Goes before Render, which returns early for an element without a label and otherwise sets
    // the message's font over this one.
    SetDefaultFont();
    Render(m_args);
}

engine::Vector2 LocalizeRichTextUI::GetSpriteAssetSize(int) const { return {-1.0f, -1.0f}; }

// ---- LocalizeRichText ------------------------------------------------------------------

void LocalizeRichText::OnCreate()
{
    m_defaultFontSize = FontSize();
    m_initialized = true;
    m_ignoreLocalize = false;
}

void LocalizeRichText::OnStart() { Render(m_args); }

void LocalizeRichText::SetLabel(std::optional<std::string> label, std::vector<std::string> args)
{
    if (!m_initialized) {
        return;
    }
    m_label = std::move(label);
    Render(args);
}

void LocalizeRichText::SetLocalizeText(const std::string& text, const std::vector<std::string>& args)
{
    SetText(KeepArgsAndFormat(text, args));
}

void LocalizeRichText::OnChangeLanguage(LanguageCode language)
{
    if (!m_initialized) {
        return;
    }
    SetRightToLeft(language == LanguageCode::ar);
    SetDefaultFont();
    Render(m_args);
}

} // namespace QX::ZLMess
