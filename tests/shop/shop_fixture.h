#pragma once
// The shops over small master tables, a new player's save and cloud status,
// and the dialog stack with the shops' own templates. The item-get dialog
// and the plain OK notice are stood in for by dialogs that keep what they
// were opened with.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cloud/connection.h"
#include "core/date_time_utility.h"
#include "master/purchase_shop_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/os/file_system.h"
#include "platform/ui/canvas.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "shop/ui_dialog_crystal_shop.h"
#include "shop/ui_dialog_shop.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_tab_controller.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace shoptest {

using testdata::json;
using testdata::Table;
using M = TrellSaveDataManager;
using QX::ZLDialog::UIDialogManager;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kCrystal = 804100001;
// Game items: local, cap 99; kCapped has a cap of 3.
constexpr int kPower1 = 801001001;
constexpr int kNoteGain = 801002001;
constexpr int kCapped = 801003001;
// Room items: rarity 1 (complete when owned) and rarity 3 (pieces, need 10).
constexpr int kLowRoom = 101000001;
constexpr int kRareRoom = 101000002;
constexpr int kRarePiece = 1101000002;
constexpr int kOutfit = 601000002;
// The room expansion: a local constant item, at most 4 held.
constexpr int kExpansion = 901000001;

// One opened stand-in: its template and what it was opened with.
struct Opened {
    std::string name;
    std::vector<std::string> args;
    std::string title;
    std::string message;
};

class ShopFixture : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    std::vector<Opened> opened;
    std::vector<std::string> trace;
    // The crystal line-up the cloud names.
    int lineup = 1;

    // A stand-in dialog: records its opening; closed with OK by the test.
    class StandIn : public QX::ZLDialog::UIDialogNormalOK {
    public:
        ShopFixture* owner = nullptr;
        std::string name;
        void SetParams(std::shared_ptr<DialogParams> params) override
        {
            UIDialogNormalOK::SetParams(params);
            if (owner != nullptr && params) {
                owner->opened.push_back({name, params->m_StringArgs, params->m_TitleMesKey, params->m_MessageKey});
            }
        }
    };

    // Tables a test may change before SetUp.
    json crystalRows = json::array();
    json packRows = json::array();

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-shop");
        vesktest::ResetCloud();
        Connection::InitializeCloud();
        tables["MasterGameItem"] = {Table({"ID", "Genre", "ItemName", "Explain1", "Destination", "Max"},
                                          json::array({{kCrystal, 8, "ITEM_C", "ITEM_C_X", 0, 99999},
                                                       {kPower1, 8, "ITEM_P1", "ITEM_P1_X", 0, 99},
                                                       {kNoteGain, 8, "ITEM_NG", "ITEM_NG_X", 0, 99},
                                                       {kCapped, 8, "ITEM_CAP", "ITEM_CAP_X", 0, 3}}))};
        // The rare item carries the artist's mark; neither has a message.
        // The low item stands on 1 x 1 blocks, the rare one on 2 x 3.
        tables["MasterRoomItem"] = {
            Table({"ID", "Rare", "ConvertNum", "ItemName", "Destination", "Address", "VeskMark", "SubCategory",
                   "BlockW", "BlockH", "Category"},
                  json::array({{kLowRoom, 1, 1, "ROOM_LOW", 0, "RoomItem/low", 0, 2, 1, 1, 1},
                               {kRareRoom, 3, 10, "ROOM_RARE", 0, "RoomItem/rare", 1, 3, 2, 3, 4}}))};
        tables["MasterPieceItem"] = {Table({"ID", "ItemName"}, json::array({{kRarePiece, "PIECE_RARE"}}))};
        tables["MasterConstantItem"] = {Table({"ID", "Genre", "ItemName", "Explain1", "Destination", "Limit"},
                                              json::array({{kExpansion, 9, "ITEM_EX", "ITEM_EX_X", 0, 4}}))};
        tables["MasterCrystalShop"] = {
            Table({"ID", "Crystal", "Item", "GetNum", "Limit", "Kind", "Tab", "Priority", "Lineup"}, crystalRows, 1)};
        packTable = Table({"ID",       "ShopItemName",  "Address",  "Limit",    "ShopType", "Recommend", "TabType",
                           "Priority", "HeaderMessage", "Size",     "Item1",    "Item2",    "Item3",     "Item4",
                           "Item5",    "Item1Num",      "Item2Num", "Item3Num", "Item4Num", "Item5Num"},
                          packRows);
        Start();
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        engine::Time::SetTimeScale(1.0f);
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterCrystalShopTemplates(eng);
        RegisterPackShopTemplates(eng);
        const auto window = QX::ZLUI::DialogWindowController();
        for (const char* name : {"UIDialogItemGet", "UIDialogTrellNormalOK"}) {
            eng.RegisterTemplate(name, [this, name, window](engine::SceneObject& root) {
                QX::ZLUI::parts::Window<StandIn>(root, window, {0, 0}, {100, 100})->owner = this;
                root.GetComponent<StandIn>()->name = name;
            });
        }
        eng.CreateScene("Main");
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        Frames(2);
        for (const char* name : {"UIDialogCrystalShop", "UIDialogShop", "UIDialogItemGet", "UIDialogTrellNormalOK"}) {
            UIDialogManager::Instance()->AddTemplate(name, name);
        }
        UIDialogCrystalShop::Report = [this](const std::string& l) { trace.push_back(l); };
        UIDialogShop::Report = [this](const std::string& l) { trace.push_back(l); };
        UseCrystalLineup(lineup);
    }

    void TearDown() override
    {
        UIDialogCrystalShop::Report = nullptr;
        UIDialogShop::Report = nullptr;
        PurchaseShopManager::SetPurchaseShopData({});
        Const::DataPatcher().SHOP_IGNORE_ID.clear();
        UIDialogShop::ForeignOnly() = {65};
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(kDt);
        }
    }

    // The cloud names crystal line-up `id` (read as the login chain does).
    void UseCrystalLineup(int id)
    {
        vesktest::CloudStore().Put({"crystal_shop_lineups", "a"},
                                   {{"app_ver", Const::APP_VER},
                                    {"data_ver", 1},
                                    {"start_time", 20200101000000},
                                    {"end_time", 20371231235959},
                                    {"list_priority", 1},
                                    {"list_id", id}});
        QX::ZLUtil::DateTimeUtility::SetServerTime(1773630000);
        bool done = false;
        auto* reader = engine::CreateObject("CloudReader");
        reader->AddComponent<engine::ui::Canvas>()->StartRoutine(Connection::GetCrystalShopLineupIdAsync(
            [&done](const ConnectionResponse&) { done = true; }, [&done](const ConnectionResponse&) { done = true; }));
        for (int i = 0; i < 120 && !done; ++i) {
            Frames(1);
        }
        engine::Destroy(reader);
        ASSERT_EQ(Connection::GetCrystalShopLineupId(), id);
    }

    // Puts status fields over the new player's document.
    void Given(const json& fields)
    {
        json d = Connection::NewPlayerStatusDocument();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            d[it.key()] = it.value();
        }
        ASSERT_TRUE(vesktest::SetStatusDocument(d));
    }

    template <class D>
    D* OpenDialog(const std::string& name, std::vector<std::string> args = {})
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = name;
        params->m_StringArgs = std::move(args);
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        return o ? o->GetComponent<D>() : nullptr;
    }

    template <class D>
    void UntilSelectable(D* d)
    {
        for (int i = 0; i < 120 && d->GetMode() != QX::ZLDialog::UIDialogBase::Mode::Select; ++i) {
            Frames(1);
        }
        Frames(20); // the window opens for 0.2 s before it takes choices
        ASSERT_EQ(d->GetMode(), QX::ZLDialog::UIDialogBase::Mode::Select);
    }

    // The front dialog's component of type D, or null.
    template <class D>
    D* Front() const
    {
        engine::SceneObject* front = UIDialogManager::Instance()->FrontDialog();
        return front ? front->GetComponent<D>() : nullptr;
    }

    // Closes the front stand-in with OK and steps until it is gone.
    void CloseFrontStandIn()
    {
        auto* standIn = Front<StandIn>();
        ASSERT_NE(standIn, nullptr);
        UntilSelectable(standIn);
        standIn->SelectDecide();
        Frames(60);
    }

    // Answers the front confirmation with Yes (or No) and steps.
    void AnswerUseCrystal(bool yes)
    {
        auto* confirm = Front<UIDialogUseCrystal>();
        ASSERT_NE(confirm, nullptr);
        UntilSelectable(confirm);
        if (yes) {
            confirm->SelectYes();
        } else {
            confirm->SelectNo();
        }
        confirm->SelectDecide();
        Frames(60);
    }

    // The main save file's bytes.
    static std::vector<uint8_t> SaveFileBytes()
    {
        return os::FileSystem::ReadAllBytes(os::FileSystem::PersistentDataPath() + "/" + M::SaveName + ".dat")
            .value_or(std::vector<uint8_t>{});
    }
};

} // namespace shoptest
