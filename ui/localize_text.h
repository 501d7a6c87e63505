#pragma once
// Localised text elements: labels that show a message label's text in the
// loaded language and font, formatted with arguments.
//
//   text->SetLabel("UI_OUTGAME_COMMON_OK_BUTTON");
//   count->SetLabel("x {0}", {"3"});   // no such message: shows "x 3"
//
// LocalizeRichTextUI is the element of every screen and dialog;
// LocalizeRichText its twin placed in the world. Both implement
// ILocalizeText, through which the message manager refreshes every text when
// a language or a font has loaded.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/language_code.h"
#include "platform/engine/math.h"
#include "platform/ui/rich_text.h"
#include "ui/mess_data.h"

namespace QX::ZLMess {

class ILocalizeText {
public:
    virtual ~ILocalizeText() = default;
    virtual void SetLabel(std::optional<std::string> label, std::vector<std::string> args = {}) = 0;
    virtual void SetLocalizeText(const std::string& text, const std::vector<std::string>& args) = 0;
    virtual void OnChangeLanguage(LanguageCode language) = 0;
    virtual void SetFont(const std::string& fontName) = 0;
    virtual void SetFontSize(float fontSize) = 0;
    virtual float GetFontSize() const = 0;
    virtual MessTextAlignmentOptions GetTextAlignment() const = 0;
    virtual void SetTextAlignment(MessTextAlignmentOptions alignment) = 0;
    virtual int GetTextLength() const = 0;
    virtual void SetMaxVisibleCharacters(int characters) = 0;
};

namespace detail {

// What both elements share; `Label` is the platform label they extend.
template <class Label>
class LocalizeTextBase : public Label, public ILocalizeText {
public:
    // The label; null means the element is not localised and keeps its text.
    std::optional<std::string> m_label;
    // While set the element keeps whatever text it has; cleared when created.
    bool m_ignoreLocalize = false;
    // Per FontType, which of the message's fonts to use.
    std::array<int, kFontTypeCount> m_fontSelectIndexs{};
    // Arguments set on the object; afterwards the last non-empty ones given.
    std::vector<std::string> m_args;
    bool m_initialized = false;

    const std::optional<std::string>& label() const { return m_label; }
    const std::array<int, kFontTypeCount>& fontSelectIndexs() const { return m_fontSelectIndexs; }

    void SetFont(const std::string& fontName) override;
    void SetFontSize(float fontSize) override { this->Label::SetFontSize(fontSize); }
    float GetFontSize() const override { return this->Label::FontSize(); }
    MessTextAlignmentOptions GetTextAlignment() const override
    {
        return MessUtility::ConvertToMessTextAlignment(this->Label::Alignment());
    }
    void SetTextAlignment(MessTextAlignmentOptions alignment) override
    {
        this->Label::SetAlignment(MessUtility::ConvertToRichTextAlignment(alignment));
    }
    int GetTextLength() const override { return this->Label::TextLength(); }
    void SetMaxVisibleCharacters(int characters) override
    {
        this->Label::SetMaxVisibleCharacters(characters);
        this->Label::ForceMeshUpdate();
    }
    // Renders again with the kept arguments (the editor's refresh).
    void Editor_UpdateTextLocalization();

protected:
    // The rendering rule shared by both elements.
    void Render(const std::vector<std::string>& args);
    // Keeps non-empty arguments and formats `text` with them.
    std::string KeepArgsAndFormat(const std::string& text, const std::vector<std::string>& args);
};

} // namespace detail

class LocalizeRichTextUI : public detail::LocalizeTextBase<engine::ui::RichTextLabel> {
public:
    // The font size found when created; -1 before.
    float m_defaultFontSize = -1.0f;
    // A label and arguments given before creation, applied when created.
    std::optional<std::string> m_ReserveLabel;
    std::vector<std::string> m_ReserveArgs;

    void SetLabel(std::optional<std::string> label, std::vector<std::string> args = {}) override;
    void SetLocalizeText(const std::string& text, const std::vector<std::string>& args) override;
    void OnChangeLanguage(LanguageCode language) override;

    // Inline sprites are not drawn headless: there is never a sub-mesh.
    engine::Vector2 GetSpriteAssetSize(int id) const;
    engine::Component* GetActiveSubMeshUI() const { return nullptr; }

protected:
    void OnCreate() override;
    void OnStart() override;
};

class LocalizeRichText : public detail::LocalizeTextBase<engine::ui::WorldRichTextLabel> {
public:
    // 0 before creation.
    float m_defaultFontSize = 0.0f;
    float defaultFontSize() const { return m_defaultFontSize; }

    // Before creation the call is ignored (nothing is reserved).
    void SetLabel(std::optional<std::string> label, std::vector<std::string> args = {}) override;
    // Never touches the direction.
    void SetLocalizeText(const std::string& text, const std::vector<std::string>& args) override;
    // Sets the direction from the language, then the default font, then renders.
    void OnChangeLanguage(LanguageCode language) override;

protected:
    void OnCreate() override;
    void OnStart() override;
};

} // namespace QX::ZLMess
