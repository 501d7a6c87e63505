// The outfit scene and its carousel: the carousel's modes from set-up to a
// change behind the curtain, where the strip scrolls to, the wear request
// (a cloud write, kept as it was when it fails), the dress change of an
// owned outfit, and the hidden reward, granted and saved once.
#include <gtest/gtest.h>

#include <optional>

#include "cloud/connection.h"
#include "core/date_time_utility.h"
#include "core/input_touch_manager.h"
#include "core/scene_name_list.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/ui/event_system.h"
#include "room/clothes_change.h"
#include "room/room_content.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_standard.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

using nlohmann::json;
using QX::ZLDialog::UIDialogManager;
using ClothM = TrellSaveDataManager;
using Mode = UIClothItemSelector::Mode;
using Trell::ClothesChangeUI;

constexpr int kDefaultCloth = 601000001; // the reward outfit, owned from the start
constexpr int kGift = 602000005;         // owned once given
constexpr int kShopCloth = 601000002;    // sold in pack 11
constexpr int kCrystalId = 804100001;

class ClothesChangeTest : public testdata::MasterDataFixture {
protected:
    // Created in SetUp and released in TearDown, so each test has its own save folder.
    std::optional<vesktest::SaveFolder> folder;
    std::unique_ptr<tools::GameDriver> driver;
    // One line per dialog created: the object's name without "(Clone)", then its string arguments,
    // each after a space, as in "UIDialogItemGet 804100001 10 666".
    std::vector<std::string> opened;
    engine::ListenerId listener = 0;
    // Both are borrowed from the loaded scene and stay null until Enter finds them.
    ClothesChangeUI* ui = nullptr;
    UIClothItemSelector* selector = nullptr;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-clothes");
        vesktest::ResetCloud();
        QX::ZLUtil::DateTimeUtility::ResetForTesting();
        engine::Time::SetTimeScale(1.0f);
        tables["MasterGameItem"] = {
            testdata::Table({"ID", "ItemName", "Destination", "Max"}, {{kCrystalId, "CRYSTAL", 0, 99999}})};
        // ClothRows is virtual and is called from SetUp, where a derived fixture's override is
        // reached; a call from this class's constructor would get the rows below instead.
        clothTable = testdata::Table({"ID", "Genre", "ItemName", "GetLocation"}, ClothRows());
        Start();
        ClothM::Load();
        // With no write latency, a wear request can be checked a few frames after the tap.
        vesktest::CloudStore().SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0);
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        RoomContent::RegisterAssetTypes();
        engine::catalogue::Catalogue::AddFile("Room/Vesk/DressChange", {}, "AnimatorController",
                                              "room/vesk_dress_change.json");
        eng.CreateScene("Resident");
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterItemGetStandIn();
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        Trell::RegisterClothesChangeScene(eng);
        driver = std::make_unique<tools::GameDriver>(eng);
        // The event is static and the lambda holds this fixture's address, so the returned id is
        // kept for TearDown to remove the listener.
        listener = UIDialogManager::dialogCreatedEvent.Add([this](engine::SceneObject* d) {
            const auto* dialog = d->GetComponent<QX::ZLDialog::UIDialogBase>();
            // For a name without the suffix, find returns npos and substr keeps the whole name.
            std::string line = d->Name().substr(0, d->Name().find("(Clone)"));
            if (dialog != nullptr && dialog->GetDialogParams()) {
                for (const auto& a : dialog->GetDialogParams()->m_StringArgs) {
                    line += " " + a;
                }
            }
            opened.push_back(line);
        });
        // TapArtist relies on this size: its touch at (640, 360) is the centre only at 1280 x 720.
        engine::Screen::SetResolution(1280, 720);
        Frames(2);
    }
    void TearDown() override
    {
        // Removed while the fixture is still alive, since a dialog created later would otherwise
        // write into a destroyed vector.
        UIDialogManager::dialogCreatedEvent.Remove(listener);
        engine::Screen::Reset();
        // The driver was built on the fixture's engine, so it goes before the base class tears
        // down.
        driver.reset();
        Connection::ResetForTesting();
        QX::ZLUtil::DateTimeUtility::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }
    // The costume table's rows: ID, genre, name label, where it is obtained.
    virtual json ClothRows() const
    {
        // The tests count on this order for their indexes: 0 is the reward outfit, 1 the shop
        // outfit and 2 the gift.
        return {{kDefaultCloth, 6, "NAME_1", 0}, {kShopCloth, 6, "NAME_2", 1}, {kGift, 6, "NAME_5", 2}};
    }
    void RegisterItemGetStandIn()
    {
        const auto window = QX::ZLUI::DialogWindowController();
        const auto press = QX::ZLUI::parts::PressController("ClothTestPress");
        // The window and press controllers are captured by value because the template is built
        // when a dialog opens, long after this function has returned. The "ButtonOK" child gives
        // the tests a fixed path to tap.
        eng.RegisterTemplate("UIDialogItemGet", [window, press](engine::SceneObject& root) {
            namespace parts = QX::ZLUI::parts;
            auto* d = parts::Window<QX::ZLDialog::UIDialogNormalOK>(root, window, {0, 0}, {800, 100});
            engine::SceneObject* ok = parts::Child(root, "ButtonOK", {0, -250}, {320, 110});
            d->m_ButtonInfoOK = {parts::Text(*ok, "Label", {0, 0}, {300, 90}), parts::MakeButton(*ok, press, "b"),
                                 nullptr};
        });
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The step is fixed, so frame counts in the tests are times: 30 frames are half a
            // second.
            eng.Step(1.0f / 60.0f);
        }
    }
    // Owns the given outfits and wears `worn` (the player's status).
    void Own(std::vector<int> cloths, int worn)
    {
        // Starts from a new player's document and replaces only the two outfit fields. Call it
        // before Enter, so that the scene starts from this status.
        json d = Connection::NewPlayerStatusDocument();
        d["cloth_list"] = cloths;
        d["select_cloth_id"] = worn;
        // A failed ASSERT returns from this helper only; the calling test runs on, already marked
        // as failed.
        ASSERT_TRUE(vesktest::SetStatusDocument(d));
    }
    // Loads the scene and steps until the carousel takes touches.
    void Enter()
    {
        eng.LoadSceneImmediate(QX::ZLScene::SceneNameList::CLOTHES_CHANGE);
        // Gives up after 120 frames, or 2 s. The null check comes first because the selector is
        // unknown until the scene's objects exist; they are looked up again in each pass for that
        // reason.
        for (int i = 0; i < 120 && (selector == nullptr || selector->GetMode() != Mode::Normal); ++i) {
            Frames(1);
            if (engine::SceneObject* root = driver->Find("ClothesChange")) {
                ui = root->GetComponent<ClothesChangeUI>();
                auto* o = driver->Find("ClothesChange/ClothItemSelector");
                selector = o != nullptr ? o->GetComponent<UIClothItemSelector>() : nullptr;
            }
        }
        ASSERT_NE(selector, nullptr);
        ASSERT_EQ(selector->GetMode(), Mode::Normal);
    }
    bool TapSlot(int id)
    {
        // The slot's name ends in the outfit's ID, as in "ClothSlot602000005". The result says
        // whether the tap went through; tests assert it where the tap has to work.
        return driver->Tap("ClothesChange/ClothItemSelector/ScrollTop/Scroll/Content/ClothSlot" + std::to_string(id) +
                           "/Button");
    }
    // Through the curtain until the carousel takes touches again.
    void ThroughTheCurtain()
    {
        // Waits at most 300 frames, or 5 s. It returns at once if the mode is still Normal, so the
        // tap before it must already have started the change.
        for (int i = 0; i < 300 && selector->GetMode() != Mode::Normal; ++i) {
            Frames(1);
        }
        ASSERT_EQ(selector->GetMode(), Mode::Normal);
    }
    // Touches the screen's centre, outside any button (the artist there).
    void TapArtist()
    {
        driver->TouchDown(0, {640, 360});
        // A frame runs with the finger down and another after it is lifted, so press and release
        // are seen separately.
        driver->Step(1);
        driver->TouchUp(0);
        driver->Step(1);
    }
};

TEST_F(ClothesChangeTest, TheCarouselListsEveryOutfitAndStartsOnTheWornOne)
{
    Own({kDefaultCloth, kGift}, kGift);
    Enter();
    EXPECT_EQ(selector->ItemList(), std::vector<int>({kDefaultCloth, kShopCloth, kGift}));
    // The gift is the third row, hence index 2, both chosen and worn.
    EXPECT_EQ(selector->SelectIndex(), 2);
    EXPECT_EQ(selector->WareIndex(), 2);
    EXPECT_EQ(selector->GetMainButtonMode(), UIClothItemSelector::MainButtonMode::NowWare);
    ASSERT_EQ(selector->IconList().size(), 3u);
    EXPECT_TRUE(selector->IconList()[2]->IsEquip());
    EXPECT_TRUE(selector->IconList()[2]->IsSelect());
    EXPECT_EQ(selector->IconList()[1]->Badge(), "products") << "a shop outfit not owned";
    EXPECT_EQ(selector->IconList()[0]->Badge(), "");
    // Three slots of 200 fit the 1000-wide strip: it never scrolls.
    EXPECT_FLOAT_EQ(selector->OneWidth(), 200.0f);
    EXPECT_FLOAT_EQ(selector->ScrollWidth(), 1000.0f);
    for (int index : {0, 1, 2}) {
        EXPECT_FLOAT_EQ(selector->ScrollXFor(index), 0.0f) << index;
    }
}

class TenOutfitsTest : public ClothesChangeTest {
protected:
    json ClothRows() const override
    {
        json rows = json::array();
        for (int i = 0; i < 10; ++i) {
            // The IDs run from 601000001 to 601000010, all with location 0, so the second one has
            // the shop outfit's ID but isn't a shop outfit here.
            rows.push_back({kDefaultCloth + i, 6, "NAME", 0});
        }
        return rows;
    }
};

TEST_F(TenOutfitsTest, TheStripCentresTheChosenSlotWithinItsLimits)
{
    Own({kDefaultCloth}, kDefaultCloth);
    Enter();
    // Slot 5 has its centre at 5 x 200 + 100 = 1100; bringing that to the middle of the strip,
    // 500, needs -600. Slot 9 would need -1400 and stops at the limit, slot 0 would need +400 and
    // stops at 0. Indexes outside the list, -1 and 10, give 0.
    struct Case {
        int index;
        float x;
    };
    // The limit is 200 x 10 - 1000 = 1000.
    for (const Case& c : {Case{0, 0.0f}, Case{5, -600.0f}, Case{9, -1000.0f}, Case{-1, 0.0f}, Case{10, 0.0f}}) {
        EXPECT_FLOAT_EQ(selector->ScrollXFor(c.index), c.x) << c.index;
    }
    ASSERT_TRUE(selector->SetScrollIndex(5));
    // Half a second for the strip to reach its place.
    Frames(30);
    EXPECT_FLOAT_EQ(selector->m_ScrollRect->Content()->AnchoredPosition().x, -600.0f);
}

TEST_F(ClothesChangeTest, AChangeGoesThroughTheCurtainAndTheOpenedCallbackComesOnceAtItsTime)
{
    Own({kDefaultCloth, kGift}, kDefaultCloth);
    Enter();
    ASSERT_TRUE(TapSlot(kGift));
    Frames(1);
    EXPECT_EQ(selector->GetMode(), Mode::Close);
    // A click on another slot while the curtain moves does nothing.
    TapSlot(kShopCloth);
    for (int i = 0; i < 120 && selector->GetMode() != Mode::WaitToOpen; ++i) {
        Frames(1);
    }
    ASSERT_EQ(selector->GetMode(), Mode::WaitToOpen);
    EXPECT_TRUE(ui->IsChangeInProgress()) << "from the selected callback on";
    EXPECT_EQ(ui->Character()->m_ClothId, kGift) << "the model swapped behind the closed curtain";
    EXPECT_EQ(selector->ClothSelectId(), kGift);
    // The wait ends on the first frame seen in Open, so the frames counted below start from the
    // opening.
    for (int i = 0; i < 120 && selector->GetMode() != Mode::Open; ++i) {
        Frames(1);
    }
    ASSERT_EQ(selector->GetMode(), Mode::Open);
    // m_OpenEndSec (0.3 s) before the 0.5 s opening ends: the change is over.
    Frames(17);
    // 17 frames are 0.283 s, just under the 0.3 s mark. Two more make 0.317 s: past the mark, yet
    // short of the 0.5 s opening, which is why the mode is still Open when the change is over.
    EXPECT_TRUE(ui->IsChangeInProgress());
    Frames(2);
    EXPECT_FALSE(ui->IsChangeInProgress());
    EXPECT_EQ(selector->GetMode(), Mode::Open);
    ThroughTheCurtain();
    EXPECT_TRUE(ui->Character()->IsDuringDressChange()) << "an owned outfit plays its dress change";
    EXPECT_EQ(selector->GetMainButtonMode(), UIClothItemSelector::MainButtonMode::Have);
    EXPECT_FALSE(ui->IsPartitionShown());

    // Another outfit chosen while the dress change plays: the new model
    // stops it mid-wait. One not owned: behind the partition, no dress change.
    ASSERT_TRUE(TapSlot(kShopCloth));
    ThroughTheCurtain();
    EXPECT_TRUE(ui->IsPartitionShown());
    EXPECT_FALSE(ui->Character()->IsDuringDressChange());
    // The count covers dress changes played to their end; the one cut short by the new model adds
    // nothing.
    EXPECT_EQ(ui->Character()->DressChangesPlayed(), 0);

    ASSERT_TRUE(TapSlot(kGift));
    ThroughTheCurtain();
    // The wait is limited to 10 s, so a dress change that never ends fails the count below instead
    // of hanging the test.
    for (int i = 0; i < 600 && ui->Character()->IsDuringDressChange(); ++i) {
        Frames(1);
    }
    EXPECT_EQ(ui->Character()->DressChangesPlayed(), 1);
}

TEST_F(ClothesChangeTest, TheMainButtonWearsAnOwnedOutfitInTheCloudAndAFailedWriteChangesNothing)
{
    Own({kDefaultCloth, kGift}, kDefaultCloth);
    Enter();
    ASSERT_TRUE(TapSlot(kGift));
    ThroughTheCurtain();
    // Just one write fails: the first tap uses it up and the same tap further down goes through.
    vesktest::FailNextWrites(1);
    ASSERT_TRUE(driver->Tap("ClothesChange/ClothItemSelector/MainButton"));
    Frames(10);
    EXPECT_EQ(selector->GetMode(), Mode::Normal);
    EXPECT_EQ(vesktest::StatusDocument().at("select_cloth_id"), kDefaultCloth);
    // After the failure the cloud document, the worn index and the equip mark must all still point
    // at the old outfit, while the gift stays on show so that the button can be tapped again.
    EXPECT_EQ(selector->WareIndex(), 0);
    EXPECT_TRUE(selector->IconList()[0]->IsEquip());

    ASSERT_TRUE(driver->Tap("ClothesChange/ClothItemSelector/MainButton"));
    Frames(10);
    EXPECT_EQ(vesktest::StatusDocument().at("select_cloth_id"), kGift);
    // The local save must agree with the cloud once the write has succeeded.
    EXPECT_EQ(ClothM::GetClothID(), kGift);
    EXPECT_EQ(selector->WareIndex(), 2);
    EXPECT_FALSE(selector->IconList()[0]->IsEquip());
    EXPECT_TRUE(selector->IconList()[2]->IsEquip());
    EXPECT_EQ(selector->GetMainButtonMode(), UIClothItemSelector::MainButtonMode::NowWare);

    // Worn now: back leaves at once for the room.
    ASSERT_TRUE(driver->Tap("ClothesChange/ClothItemSelector/BackButton"));
    Frames(5);
    EXPECT_EQ(selector->GetMode(), Mode::End);
    // No question is asked, because the outfit shown is the one worn.
    EXPECT_TRUE(opened.empty());
}

TEST_F(ClothesChangeTest, LeavingWithAnotherOutfitShownAsksFirst)
{
    Own({kDefaultCloth, kGift}, kDefaultCloth);
    Enter();
    ASSERT_TRUE(TapSlot(kGift));
    ThroughTheCurtain();
    ASSERT_TRUE(driver->Tap("ClothesChange/ClothItemSelector/BackButton"));
    // Time for the dialog to open before its button is tapped.
    Frames(40);
    ASSERT_EQ(opened, std::vector<std::string>({"UIDialogTrellNormalYN"}));
    EXPECT_EQ(selector->GetMode(), Mode::OtherDialog);
    // The live object keeps the "(Clone)" suffix that the recorded line drops, so the path needs
    // it.
    ASSERT_TRUE(driver->Tap("DialogCanvas/UIDialogTrellNormalYN(Clone)/ButtonNo"));
    Frames(40);
    EXPECT_EQ(selector->GetMode(), Mode::Normal);
    // Answering no returns to the carousel and leaves the worn outfit as it was.
    EXPECT_EQ(ClothM::GetClothID(), kDefaultCloth);
}

TEST_F(ClothesChangeTest, FiftyTapsOnTheArtistInTheRewardOutfitGive666CrystalsOnce)
{
    Own({kDefaultCloth}, kDefaultCloth);
    // A starting amount other than zero lets the dialog's arguments be told apart: the item, the
    // 10 held before and the 666 given. The total afterwards is 676.
    ClothM::AddGameItem(kCrystalId, 10);
    Enter();
    Frames(30);
    // One tap short of the reward, so that the next counted tap must bring it.
    for (int i = 0; i < 49; ++i) {
        TapArtist();
    }
    EXPECT_EQ(ui->TapCount(), 49);
    EXPECT_TRUE(opened.empty());
    // A tap on a button counts nothing: the rotation's start, then its stop
    // (the outfit's main button is turned off here and takes no touch).
    std::string refused;
    // The driver's reason for refusing a tap is collected here and printed if the assertion fails.
    ASSERT_TRUE(driver->Tap("ClothesChange/RotateGroup/RotateStartButton", refused)) << refused;
    Frames(2);
    ASSERT_TRUE(driver->Tap("ClothesChange/RotateGroup/RotateEndButton", refused)) << refused;
    Frames(2);
    EXPECT_EQ(ui->TapCount(), 49);
    TapArtist();
    Frames(30);
    ASSERT_EQ(opened, std::vector<std::string>({"UIDialogItemGet 804100001 10 666"}));
    EXPECT_EQ(ClothM::GetGameItemNum(kCrystalId), 10) << "given when the dialog closes";
    ASSERT_TRUE(driver->Tap("DialogCanvas/UIDialogItemGet(Clone)/ButtonOK"));
    Frames(60);
    EXPECT_EQ(ClothM::GetGameItemNum(kCrystalId), 676);
    // Loading again replaces the values in memory with those in the file, so the next check proves
    // that the grant was saved.
    ASSERT_EQ(ClothM::Load(), ClothM::DataError::NoError);
    EXPECT_EQ(ClothM::GetGameItemNum(kCrystalId), 676) << "the save file holds it";
    EXPECT_TRUE(ClothM::isDataTricks(static_cast<int>(Const::Trick::ID::ClothesChangeTap)));
    Frames(60);
    // Twice the number needed, so a count that had started again would show in a second dialog.
    for (int i = 0; i < 100; ++i) {
        TapArtist();
    }
    EXPECT_EQ(ui->TapCount(), 0) << "taps no longer count";
    EXPECT_EQ(opened.size(), 1u) << "never again";
}

TEST_F(ClothesChangeTest, AtTheCrystalCapTheFiftiethTapOnlyStartsTheCountAgain)
{
    Own({kDefaultCloth}, kDefaultCloth);
    // 99399 crystals held: adding 666 would make 100065, which is 66 over the item table's Max of
    // 99999.
    ClothM::AddGameItem(kCrystalId, 99999 - 600);
    Enter();
    Frames(30);
    for (int i = 0; i < 50; ++i) {
        TapArtist();
    }
    EXPECT_EQ(ui->TapCount(), 0);
    EXPECT_TRUE(opened.empty());
    // The trick isn't recorded as done, so the reward isn't used up by a try at the cap.
    EXPECT_FALSE(ClothM::isDataTricks(static_cast<int>(Const::Trick::ID::ClothesChangeTap)));
}

} // namespace
