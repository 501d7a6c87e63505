#pragma once
// A live engine with the toolkit's resident objects, on the default
// 1920 x 1080 screen, and helpers for message tables held in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input_touch_manager.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/ui/event_system.h"
#include "tools/driver/game_driver.h"
#include "ui/font_loader.h"
#include "ui/mess_database_manager.h"

namespace uitest {

// Registers a table template whose MessDatabase is parsed from `source`.
inline void RegisterTable(engine::Engine& eng, const std::string& name, const std::string& source)
{
    eng.RegisterTemplate(name, [source](engine::SceneObject& root) {
        auto db = std::make_shared<QX::ZLMess::MessDatabase>();
        db->Parse(source);
        root.AddComponent<QX::ZLMess::MessAssetData>()->Editor_SetMessDatabase(db);
    });
}

class UiTest : public ::testing::Test {
protected:
    UiTest()
    {
        engine::catalogue::Catalogue::ResetForTesting();
        engine::Time::SetTimeScale(1.0f);
        eng.CreateScene("Test");
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
    }
    ~UiTest() override
    {
        engine::Time::SetTimeScale(1.0f);
        engine::catalogue::Catalogue::ResetForTesting();
    }

    // A message manager loading `code`; `table` is the template of that
    // language (family `type`), `fonts` the font templates of the family.
    QX::ZLMess::MessDatabaseManager* MakeManager(QX::ZLMess::LanguageCode code, const std::string& table,
                                                 QX::ZLMess::FontType type = QX::ZLMess::FontType::other,
                                                 std::vector<std::string> fonts = {})
    {
        QX::ZLMess::MessDatabaseManager* m = nullptr;
        eng.Build([&] {
            m = engine::CreateObject("MessDatabaseManager")->AddComponent<QX::ZLMess::MessDatabaseManager>();
            m->m_languageCode = code;
            m->m_languageDatas[0] = {code, type, table};
            m->m_languageFonts[static_cast<size_t>(type)].fontTemplates = std::move(fonts);
        });
        return m;
    }

    // A font template carrying a FontAssetData with that address.
    void RegisterFont(const std::string& name, const std::string& address)
    {
        eng.RegisterTemplate(name, [address](engine::SceneObject& root) {
            root.AddComponent<QX::ZLMess::FontAssetData>()->Editor_SetFontPath(address);
        });
    }

    engine::Engine eng;
    tools::GameDriver driver{eng};
};

} // namespace uitest
