/*
 * Loads one language's messages and fonts, answers lookups from them and refreshes the localised
 * texts. ChangeLaunguage runs the whole path: the old tables and child objects go, the table
 * template is instantiated and its rows copied into m_textTable, the needed fonts are
 * instantiated, the texts are refreshed, and listeners are told last. NotifyAllText does only the
 * refresh. The instantiated objects are children of the manager, which is how _DeleteLanguage
 * finds them again.
 */
#include "ui/mess_database_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "ui/composite_format.h"
#include "ui/font_loader.h"
#include "ui/localize_text.h"

namespace QX::ZLMess {

// ---- static lookups -----------------------------------------------------------------

const MessData* MessDatabaseManager::GetData(const std::string& label)
{
    MessDatabaseManager* m = Instance();
    if (label.empty() || m == nullptr) {
        return nullptr;
    }
    auto it = m->m_textTable.find(label);
    // Points into m_textTable, so the result is valid only until the next language load clears
    // that map. Callers must not keep it.
    return it != m->m_textTable.end() ? &it->second : nullptr;
}

std::string MessDatabaseManager::GetText(const std::string& label, const std::vector<std::string>& args)
{
    const MessData* data = GetData(label);
    if (data == nullptr) {
        return {};
    }
    return args.empty() ? data->text : FormatComposite(data->text, args);
}

std::string MessDatabaseManager::GetTalkerID(const std::string& label)
{
    const MessData* data = GetData(label);
    return data != nullptr ? data->talkerID : std::string("Unknown");
}

std::string MessDatabaseManager::GetTalkerLabel(const std::string& label)
{
    const MessData* data = GetData(label);
    return data != nullptr ? data->talkerLabel : std::string();
}

std::shared_ptr<const engine::ui::FontAsset> MessDatabaseManager::GetFontAsset(const std::string& fontName)
{
    MessDatabaseManager* m = Instance();
    if (m == nullptr || fontName.empty()) {
        return nullptr;
    }
    // A name in the table returns its own font's asset or null, without trying another font;
    // LocalizeTextBase::SetFont makes that second attempt. Only a name missing from the table
    // falls back here.
    if (auto it = m->m_fontTable.find(fontName); it != m->m_fontTable.end()) {
        return it->second ? it->second->fontAsset() : nullptr;
    }
    return GetFontAsset(0);
}

std::shared_ptr<const engine::ui::FontAsset> MessDatabaseManager::GetFontAsset(int index)
{
    MessDatabaseManager* m = Instance();
    if (m == nullptr || index < 0 || static_cast<size_t>(index) >= m->m_fontList.size()) {
        return nullptr;
    }
    const auto& font = m->m_fontList[static_cast<size_t>(index)];
    return font ? font->fontAsset() : nullptr;
}

int MessDatabaseManager::GetFontTypeIndex()
{
    MessDatabaseManager* m = Instance();
    return m != nullptr ? static_cast<int>(m->m_fontType) : -1;
}

int MessDatabaseManager::GetLanguageCodeIndex()
{
    MessDatabaseManager* m = Instance();
    return m != nullptr ? static_cast<int>(m->m_languageCode) : -1;
}

LanguageCode MessDatabaseManager::GetLanguageCode()
{
    MessDatabaseManager* m = Instance();
    return m != nullptr ? m->m_languageCode : LanguageCode::max_num;
}

void MessDatabaseManager::ChangeLaunguage(LanguageCode language, bool force)
{
    MessDatabaseManager* m = Instance();
    // The event comes after the tables are loaded and the texts refreshed, so listeners can
    // already look up the new messages.
    if (m != nullptr && m->_ChangeLaunguage(language, force)) {
        changeLanguageEvent.Invoke(language);
    }
}

void MessDatabaseManager::NotifyAllText()
{
    MessDatabaseManager* m = Instance();
    if (m == nullptr) {
        engine::Log::Warning("MessDatabaseManager::NotifyAllText needs a message manager in a loaded scene");
        return;
    }
    RefreshAll(m->m_languageCode);
}

void MessDatabaseManager::RefreshAll(LanguageCode language)
{
    engine::Engine* eng = engine::Engine::Current();
    if (eng == nullptr) {
        return;
    }
    // Collected first: a refresh must not see objects made by another refresh.
    std::vector<engine::Handle<engine::Component>> texts;
    eng->ForEachObject(true, [&](engine::SceneObject& o) {
        for (ILocalizeText* t : o.GetComponents<ILocalizeText>()) {
            // ILocalizeText is not an engine component, so the cast goes across to the component
            // side of the same object, which the handle needs. The loop below casts back.
            texts.emplace_back(dynamic_cast<engine::Component*>(t));
        }
        return true;
    });
    for (const auto& h : texts) {
        // The cast of a null pointer is null, so a handle that no longer resolves is skipped.
        if (auto* t = dynamic_cast<ILocalizeText*>(h.Get())) {
            t->OnChangeLanguage(language);
        }
    }
}

// ---- instance ---------------------------------------------------------------------------

void MessDatabaseManager::OnCreate()
{
    SimpleSingletonComponent::OnCreate();
    // Forced, because the language asked for is m_languageCode itself and would otherwise count as
    // loaded already. ChangeLaunguage works through Instance(), so the base class's OnCreate goes
    // first.
    ChangeLaunguage(m_languageCode, true);
}

bool MessDatabaseManager::_ChangeLaunguage(LanguageCode language, bool force)
{
    if (language == m_languageCode && !force) {
        return false;
    }
    // Must precede the refresh, since the texts read their messages, font type and fonts from the
    // tables filled here.
    LoadLanguage(language);
    RefreshAll(language);
    return true;
}

void MessDatabaseManager::LoadLanguage(LanguageCode language)
{
    _DeleteLanguage();
    const LanguageData* entry = nullptr;
    for (const LanguageData& d : m_languageDatas) {
        // Unfilled entries default to ja with an empty template name. Without the second test, a
        // search for ja could stop at such an entry and miss the real one.
        if (d.code == language && !d.languageTemplate.empty()) {
            entry = &d;
            break;
        }
    }
    if (entry == nullptr) {
        // Not every language has a table; its texts show their labels.
        engine::Log::Info("MessDatabaseManager: no message table for language " +
                          std::string(LanguageCodeName(language)) + "; labels are shown as they are");
        return;
    }
    // Set before the table is instantiated, so the language and font type have changed even if a
    // later step returns early. The text table is then empty and texts show their labels.
    m_languageCode = entry->code;
    m_fontType = entry->fontType;
    engine::SceneObject* table = engine::Instantiate(entry->languageTemplate, &GetTransform());
    if (table == nullptr) {
        return;
    }
    auto* asset = table->GetComponent<MessAssetData>();
    if (asset == nullptr) {
        // A component added here carries no database, so this case ends in the warning below.
        asset = table->AddComponent<MessAssetData>();
    }
    m_database = asset->GetMessDatabase();
    if (m_database == nullptr) {
        engine::Log::Warning("MessDatabaseManager: the table template '" + entry->languageTemplate +
                             "' has no messages");
        return;
    }
    for (const MessData& m : m_database->messList()) {
        // The first row of a label wins.
        m_textTable.try_emplace(m.label, m);
    }
    const int type = static_cast<int>(m_fontType);
    // The font type comes from the entry's data and indexes an array of six; max_num (6) would
    // read past its end.
    if (type < 0 || type >= kFontTypeCount) {
        return;
    }
    const auto& templates = m_languageFonts[static_cast<size_t>(type)].fontTemplates;
    if (templates.empty()) {
        return;
    }
    for (const std::string& name : m_database->useFontNameList()) {
        // An empty font field in the source gives an empty name, which has no template to load.
        if (name.empty() || m_fontTable.count(name) > 0) {
            continue;
        }
        bool found = false;
        // A font loads only if a message uses it and the family lists it. If messages use FontA
        // and FontB but the family lists just FontB, only FontB loads, and a lookup of FontA gives
        // FontB.
        for (const std::string& t : templates) {
            if (t == name) {
                found = true;
                break;
            }
        }
        if (!found) {
            continue;
        }
        engine::SceneObject* fontObject = engine::Instantiate(name, &GetTransform());
        if (fontObject == nullptr) {
            continue;
        }
        auto* font = fontObject->GetComponent<FontAssetData>();
        if (font == nullptr) {
            font = fontObject->AddComponent<FontAssetData>();
        }
        m_fontTable[name] = font;
        // The list keeps loading order, which the map does not; its first entry is the fallback
        // font behind GetFontAsset(0).
        m_fontList.emplace_back(font);
    }
}

void MessDatabaseManager::_DeleteLanguage()
{
    m_textTable.clear();
    m_fontTable.clear();
    m_fontList.clear();
    m_database.reset();
    // Gathered first, so that destroying a child cannot disturb the walk over the child list.
    // Whatever sits under the manager is destroyed, so unrelated objects must not be parented to
    // it.
    std::vector<engine::SceneObject*> children;
    for (engine::Transform* child : GetTransform().Children()) {
        children.push_back(&child->GetSceneObject());
    }
    for (engine::SceneObject* child : children) {
        // The font is unloaded while its component still exists; the table object has no such
        // component and is just destroyed.
        if (auto* font = child->GetComponent<FontAssetData>()) {
            font->UnLoadFont();
        }
        engine::Destroy(child);
    }
}

} // namespace QX::ZLMess
