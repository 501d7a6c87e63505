#pragma once
// The mail and check-in dialogs over a small master database, the cloud's
// in-memory store signed in as the test player, and the save manager on a
// temporary folder: dialogs opened through the dialog stack and touched
// through the driver as a player would. Every dialog opened is noted with
// its template, texts and string arguments.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/connection.h"
#include "core/date_time_utility.h"
#include "core/input_touch_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/event_system.h"
#include "save/trell_save_data_manager.h"
#include "shop/event_check_in_templates.h"
#include "shop/mail_templates.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_standard.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace mailtest {

using nlohmann::json;
using QX::ZLDialog::UIDialogManager;
using M = TrellSaveDataManager;
using DT = QX::ZLUtil::DateTimeUtility;

constexpr int kCrystal = 804100001;    // kept on the device, cap 99999
constexpr int kLocalItem = 801001001;  // kept on the device, cap 99
constexpr int kCloudItem = 803001001;  // kept in the cloud, cap 99
constexpr int kCappedItem = 801003001; // kept on the device, cap 5

struct Opened {
    std::string name;
    std::string title;
    std::string message;
    std::vector<std::string> args;
};

// yyyyMMddHHmmss of a UTC instant, as unix seconds.
inline int64_t Unix(int64_t ymdhms) { return DT::UTCStringToUnixTime(std::to_string(ymdhms), "yyyyMMddHHmmss"); }

class MailFixture : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    std::unique_ptr<tools::GameDriver> driver;
    std::vector<Opened> opened;
    std::vector<UIDialogManager::ResultType> closed;
    engine::ListenerId openedListener = 0;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-shop");
        vesktest::ResetCloud();
        DT::ResetForTesting();
        engine::Time::SetTimeScale(1.0f);
        using testdata::Table;
        tables["MasterGameItem"] = {Table({"ID", "ItemName", "Destination", "Max"},
                                          {{kCrystal, "CRYSTAL", 0, 99999},
                                           {kLocalItem, "LOCAL", 0, 99},
                                           {kCloudItem, "CLOUD", 1, 99},
                                           {kCappedItem, "CAPPED", 0, 5}})};
        clothTable = Table({"ID"}, {{601000001}});
        Start();
        M::Load();
        vesktest::CloudStore().SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0);
        eng.CreateScene("Main");
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterMailTemplates(eng);
        RegisterEventCheckInTemplates(eng);
        RegisterItemGetStandIn();
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        driver = std::make_unique<tools::GameDriver>(eng);
        openedListener = UIDialogManager::dialogCreatedEvent.Add([this](engine::SceneObject* d) {
            const auto* dialog = d->GetComponent<QX::ZLDialog::UIDialogBase>();
            const auto& params = dialog != nullptr ? dialog->GetDialogParams() : nullptr;
            std::string name = d->Name();
            name = name.substr(0, name.find("(Clone)"));
            opened.push_back({name, params ? params->m_TitleMesKey : "", params ? params->m_MessageKey : "",
                              params ? params->m_StringArgs : std::vector<std::string>{}});
        });
        Frames(2);
        for (const char* name : {"UIDialogMail", "UIDialogEventCheckIn"}) {
            UIDialogManager::Instance()->AddTemplate(name, name);
        }
        SetClock(20260315120000);
    }
    void TearDown() override
    {
        UIDialogManager::dialogCreatedEvent.Remove(openedListener);
        os::SetDeviceClock(nullptr);
        driver.reset();
        Connection::ResetForTesting();
        DT::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    // "UIDialogItemGet": an OK dialog at "Frame/Layout/UIDialogButtonOK".
    void RegisterItemGetStandIn()
    {
        const auto window = QX::ZLUI::DialogWindowController();
        const auto press = QX::ZLUI::parts::PressController("ShopTestPress");
        eng.RegisterTemplate("UIDialogItemGet", [window, press](engine::SceneObject& root) {
            namespace parts = QX::ZLUI::parts;
            auto* d = parts::Window<QX::ZLDialog::UIDialogNormalOK>(root, window, {0, 0}, {800, 100});
            engine::SceneObject* layout = parts::Child(*parts::Child(root, "Frame", {0, 0}, {1280, 720}), "Layout",
                                                       {0, 0}, {1280, 720});
            engine::SceneObject* ok = parts::Child(*layout, "UIDialogButtonOK", {0, -250}, {320, 110});
            d->m_ButtonInfoOK = {parts::Text(*ok, "Label", {0, 0}, {300, 90}), parts::MakeButton(*ok, press, "b"),
                                 nullptr};
        });
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(1.0f / 60.0f);
        }
    }
    // The game clock and the store's clock, at a UTC yyyyMMddHHmmss.
    void SetClock(int64_t ymdhms)
    {
        const int64_t unix = Unix(ymdhms);
        vesktest::CloudStore().SetClock(unix);
        DT::SetServerTime(unix);
    }
    // Fields over the new player's status document.
    void Given(const json& fields)
    {
        json d = Connection::NewPlayerStatusDocument();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            d[it.key()] = it.value();
        }
        ASSERT_TRUE(vesktest::SetStatusDocument(d));
    }
    engine::SceneObject* Front() const { return UIDialogManager::Instance()->FrontDialog(); }
    std::string FrontName() const
    {
        engine::SceneObject* f = Front();
        return f != nullptr ? f->Name().substr(0, f->Name().find("(Clone)")) : std::string();
    }
    // Opens a dialog by template and steps until it takes input.
    template <class Dialog>
    Dialog* Open(const std::string& name)
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = name;
        params->m_ClosedCallback = [this](UIDialogManager::ResultType r) { closed.push_back(r); };
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        auto* d = o != nullptr ? o->GetComponent<Dialog>() : nullptr;
        Frames(40);
        return d;
    }
    // Taps `path` under the front dialog, then lets `frames` pass.
    bool TapFront(const std::string& path, int frames = 40)
    {
        engine::SceneObject* f = Front();
        if (f == nullptr) {
            ADD_FAILURE() << "no dialog is open for " << path;
            return false;
        }
        const bool hit = driver->Tap("DialogCanvas/" + f->Name() + "/" + path);
        EXPECT_TRUE(hit) << f->Name() << "/" << path;
        Frames(frames);
        return hit;
    }
    // Taps OK on item-get dialogs while one is in front; their count.
    int CloseItemGets()
    {
        int n = 0;
        while (FrontName() == "UIDialogItemGet" && n < 20) {
            TapFront("Frame/Layout/UIDialogButtonOK");
            ++n;
        }
        return n;
    }
    std::vector<Opened> OpenedNamed(const std::string& name) const
    {
        std::vector<Opened> out;
        for (const auto& o : opened) {
            if (o.name == name) {
                out.push_back(o);
            }
        }
        return out;
    }
    // The main save as a restarted game reads it from its file.
    void Reload() { ASSERT_EQ(M::Load(), M::DataError::NoError); }
};

} // namespace mailtest
