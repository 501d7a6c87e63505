#pragma once
// The message-table singleton: holds one language's messages and the fonts
// they ask for, and answers lookups by label.
//
//   std::string ok = QX::ZLMess::MessDatabaseManager::GetText("UI_OUTGAME_COMMON_OK_BUTTON", {});
//
// The language is set on the scene object (m_languageCode) and loaded when the
// manager is created. A language entry names the template that carries the
// table (a MessAssetData on its root); the font templates of the language's
// font family are instantiated for the font names the messages use, and each
// font loads asynchronously (font_loader.h), refreshing every text when it
// arrives. Static lookups tolerate a missing manager. Main thread only.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/language_code.h"
#include "core/singleton.h"
#include "platform/engine/event.h"
#include "ui/mess_data.h"

namespace QX::ZLMess {

class FontAssetData;

class MessDatabaseManager : public QX::SimpleSingletonComponent<MessDatabaseManager> {
public:
    struct LanguageData {
        LanguageCode code = LanguageCode::ja;
        FontType fontType = FontType::ja;
        // The name of the template whose root carries the table.
        std::string languageTemplate;
    };
    struct FontLanguageData {
        // Template names, each the name of the font it carries.
        std::vector<std::string> fontTemplates;
    };

    // The language to load when created, then the loaded language.
    LanguageCode m_languageCode = LanguageCode::ja;
    std::array<LanguageData, kLanguageCodeCount> m_languageDatas{};
    std::array<FontLanguageData, kFontTypeCount> m_languageFonts{};

    // Raised after a language has been loaded through ChangeLaunguage.
    static inline engine::Event<LanguageCode> changeLanguageEvent;

    // ---- lookups (no manager: null, "", false, -1, max_num) ----------------------
    static const MessData* GetData(const std::string& label);
    static bool HasText(const std::string& label) { return GetData(label) != nullptr; }
    // The text formatted with `args` when it has any; "" for an unknown label.
    static std::string GetText(const std::string& label, const std::vector<std::string>& args);
    static std::string GetTalkerID(const std::string& label);
    static std::string GetTalkerLabel(const std::string& label);
    // The font loaded under that name; an unknown name gives the first loaded
    // font (or null); no manager or an empty name gives null.
    static std::shared_ptr<const engine::ui::FontAsset> GetFontAsset(const std::string& fontName);
    static std::shared_ptr<const engine::ui::FontAsset> GetFontAsset(int index);
    static int GetFontTypeIndex();
    static int GetLanguageCodeIndex();
    // max_num (17) without a manager.
    static LanguageCode GetLanguageCode();

    // Loads a language (unless it is loaded and `force` is false) and raises
    // changeLanguageEvent when it did.
    static void ChangeLaunguage(LanguageCode language, bool force);
    // Renders every localised text again; run when a font has loaded.
    static void NotifyAllText();

    bool _ChangeLaunguage(LanguageCode language, bool force);
    void LoadLanguage(LanguageCode language);
    void _DeleteLanguage();

    // The loaded tables, for tests and the trace.
    const std::map<std::string, MessData>& TextTable() const { return m_textTable; }
    size_t LoadedFontCount() const { return m_fontList.size(); }
    FontType LoadedFontType() const { return m_fontType; }

protected:
    void OnCreate() override;

private:
    static void RefreshAll(LanguageCode language);

    std::map<std::string, MessData> m_textTable;
    std::map<std::string, engine::Handle<FontAssetData>> m_fontTable;
    std::vector<engine::Handle<FontAssetData>> m_fontList;
    FontType m_fontType = FontType::ja;
    // Keeps the loaded table alive while its messages are in use.
    std::shared_ptr<MessDatabase> m_database;
};

} // namespace QX::ZLMess
