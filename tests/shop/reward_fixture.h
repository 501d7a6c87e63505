#pragma once
// The reward presentations over a small master database, a fresh save in a
// per-test folder, the dialog stack and every presentation template.
//
// Room items: kBench rarity 2; kLamp rarity 3 and kStatue rarity 4, each
// collected in 10 pieces (cap 30). The crystal holds up to 1000. Ranks from
// 1 at 0 hearts, 100 hearts a rank; the cap is rank 20.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cloud/connection.h"
#include "core/input_touch_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/event_system.h"
#include "run_entry/ui_dialog_item_get.h"
#include "save/trell_save_data_manager.h"
#include "shop/reward_templates.h"
#include "shop/shop_dialog_util.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"
#include "ui/data_widget_templates.h"
#include "ui/dialog_manager.h"
#include "ui/ui_templates.h"

namespace rewardtest {

using testdata::json;
using testdata::Table;
using M = TrellSaveDataManager;
using QX::ZLDialog::UIDialogManager;

inline constexpr int kBench = 107000001;  // rarity 2
inline constexpr int kLamp = 106000003;   // rarity 3, 10 pieces
inline constexpr int kStatue = 106000004; // rarity 4, 10 pieces
inline constexpr int kPiece = 1000000000;
inline constexpr int kPower = 801001001;
inline constexpr int kCrystal = 804100001;
inline constexpr int kCostume = 601000001;

class RewardFixture : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    // Every dialog opened, in order (object names without "(Clone)").
    std::vector<std::string> opened;
    std::vector<std::string> trace;
    engine::ListenerId openedListener = 0;
    // Player-level rows: (rank, hearts, reward, count); a test may change them before SetUp.
    json levelRows = json::array();

    virtual void Author() {}

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        engine::Time::SetTimeScale(1.0f);
        folder.emplace("vesk-rewards");
        vesktest::ResetCloud();
        Connection::InitializeCloud();
        tables["MasterRoomItem"] = {Table(
            {"ID", "Genre", "SubCategory", "ItemName", "ConvertNum", "Colors", "Rare", "Destination", "VeskMessage",
             "VeskVoice"},
            json::array({{kBench, 1, 7, "ROOM_NAME_BENCH", 1, "", 2, 0, "", ""},
                         {kLamp, 1, 6, "ROOM_NAME_LAMP", 10, "", 3, 0, "VESK_MESSAGE_LAMP", "VO_LAMP"},
                         {kStatue, 1, 6, "ROOM_NAME_STATUE", 10, "", 4, 0, "VESK_MESSAGE_STATUE", "VO_STATUE"}}))};
        tables["MasterGameItem"] = {
            Table({"ID", "Genre", "ItemName", "Destination", "Max"},
                  json::array({{kPower, 8, "ITEM_NAME_POWER", 0, 99}, {kCrystal, 8, "ITEM_NAME_CRYSTAL", 0, 1000}}))};
        clothTable = Table({"ID", "Genre", "ItemName", "GetLocation"}, json::array({{kCostume, 6, "CLOTH_NAME", 0}}));
        if (levelRows.empty()) {
            for (int rank = 1; rank <= 21; ++rank) {
                levelRows.push_back({rank, (rank - 1) * 100, rank <= 3 ? kPower : 0, rank <= 3 ? rank : 0, 1});
            }
        }
        tables["MasterPlayerLevel"] = {Table({"ID", "Exp", "Reward", "RewardNum", "IconKind"}, levelRows)};
        Author();
        Start();
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::RegisterDataWidgetTemplates(eng);
        RegisterItemGetTemplate(eng);
        RegisterRewardPresentationTemplates(eng);
        eng.CreateScene("Main");
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        Frames(2);
        openedListener = UIDialogManager::dialogCreatedEvent.Add([this](engine::SceneObject* d) {
            std::string name = d->Name();
            const auto clone = name.find("(Clone)");
            opened.push_back(clone == std::string::npos ? name : name.substr(0, clone));
        });
        UIDialogItemGet::s_TraceHook = [this](const std::string& line) { trace.push_back(line); };
        shop::RewardReport = [this](const std::string& line) { trace.push_back(line); };
    }
    void TearDown() override
    {
        UIDialogItemGet::s_TraceHook = nullptr;
        shop::RewardReport = nullptr;
        UIDialogManager::dialogCreatedEvent.Remove(openedListener);
        Trell::TrellPlayerGameItemDataList::CloudItems = nullptr;
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    // Frames of 1/60 s, through the driver (so held fingers are injected).
    void Frames(int n) { m_driver.Step(n); }
    tools::GameDriver& driver() { return m_driver; }
    engine::SceneObject* Open(const std::string& name, std::vector<std::string> args = {},
                              std::function<void(UIDialogManager::ResultType)> closed = nullptr)
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = name;
        params->m_StringArgs = std::move(args);
        params->m_ClosedCallback = std::move(closed);
        return UIDialogManager::OpenRegisteringTemplate(params);
    }
    template <class D>
    D* Front()
    {
        engine::SceneObject* front = UIDialogManager::Instance()->FrontDialog();
        return front != nullptr ? front->GetComponent<D>() : nullptr;
    }
    // Steps until the front dialog's OK button is shown (at most `max`
    // frames) and presses it; false when it never showed.
    bool PressFrontOK(int max = 900)
    {
        for (int i = 0; i < max; ++i) {
            auto* d = Front<QX::ZLDialog::UIDialogNormalOK>();
            QX::ZLUI::TouchButton* ok = d != nullptr ? d->m_ButtonInfoOK.m_TouchButton.Get() : nullptr;
            if (ok != nullptr && ok->GetSceneObject().ActiveInHierarchy() &&
                d->GetMode() == QX::ZLDialog::UIDialogBase::Mode::Select) {
                Frames(2);
                d->SelectDecide();
                Frames(30);
                return true;
            }
            Frames(1);
        }
        return false;
    }
    // Writes nothing; forgets every record and reads the main save again, as
    // a process started anew would.
    void Reopen()
    {
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
    }

private:
    tools::GameDriver m_driver{eng};
};

} // namespace rewardtest
