// The room music dialogs with a player's touches: the list's order and its
// buttons, the new marks (and the version stored on the file), an unlock that
// spends the music tickets (tested on the save file), the shortfall notice,
// and a charge that fails.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/const.h"
#include "core/input_touch_manager.h"
#include "platform/engine/input.h"
#include "platform/ui/event_system.h"
#include "room/ui_dialog_bgm.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_manager.h"
#include "ui/ui_templates.h"

namespace {

using QX::ZLDialog::UIDialogManager;
using testdata::json;
using testdata::Table;
using BgmM = TrellSaveDataManager;
using Plate = UIDialogBGMItemWithDescPlate;

constexpr int kTicket = UIDialogBGM::BGM_ITEM_ID;
constexpr int kDefaultMusic = Const::BGM::DEFAULT_BGM_ID;
constexpr int kOld = 1001001002;   // AppVer 10000, price 3
constexpr int kNew = 1001001003;   // AppVer 10700, price 5
constexpr int kFirst = 1001001004; // AppVer 9000: older than the default's row

// The sound settings as the music list sees them: a dialog that keeps its
// record; the test closes it.
class BGMFakeSettings : public engine::Component, public QX::ZLDialog::IDialogParams {
public:
    // Keeps the shared record, because the test later calls the closed callback out of it.
    void SetParams(std::shared_ptr<UIDialogManager::DialogParams> params) override { m_params = std::move(params); }
    void Show() override {}
    std::shared_ptr<UIDialogManager::DialogParams> m_params;
};

class RoomBGMDialogTest : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    std::unique_ptr<tools::GameDriver> driver;
    // Filled through the RoomBGMReport hook, in the order the lines are reported.
    std::vector<std::string> lines;
    // Set by Open and replaced on each opening; the dialog's object owns it, not the fixture.
    UIDialogBGM* list = nullptr;

    // The order matters: the tables are filled before Start, the save is loaded after it, and the
    // templates are registered before the adder that names them becomes active.
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-room-bgm");
        tables["MasterGameItem"] = {Table({"ID", "ItemName", "Destination", "Max"}, {{kTicket, "TICKET", 0, 999}})};
        // The rows are out of the list's order, and the default does not have the lowest AppVer,
        // so the expected order cannot come from the table itself.
        tables["MasterBGMItem"] = {Table({"ID", "AppVer", "ItemName", "AudioName", "ExchangeRate"},
                                         {{kNew, 10700, "BGM_NEW", "Room_BGM_03", 5},
                                          {kDefaultMusic, 10000, "BGM_DEFAULT", "Room_BGM_01", 0},
                                          {kOld, 10000, "BGM_OLD", "Room_BGM_02", 3},
                                          {kFirst, 9000, "BGM_FIRST", "Room_BGM_02", 1}})};
        Start();
        BgmM::Load();
        eng.CreateScene("Resident");
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterRoomBGMTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        engine::SceneObject* adder = engine::CreateObject("Dialogs");
        // The object stays inactive until its template list is filled, so that activation finds
        // the names in place.
        adder->SetActive(false);
        adder->AddComponent<QX::ZLDialog::DialogAutoAdder>()->m_AddTemplates = {
            UIDialogBGM::TemplateName, UIDialogBGMYN::TemplateName, UIDialogBGMLackOK::TemplateName,
            "UIDialogTrellNormalOK"};
        adder->SetActive(true);
        driver = std::make_unique<tools::GameDriver>(eng);
        // The hook lives outside the fixture and captures this, so TearDown has to clear it.
        RoomBGMReport = [this](const std::string& line) { lines.push_back(line); };
        engine::Screen::SetResolution(1280, 720);
        driver->Step(2);
    }
    void TearDown() override
    {
        // The hook goes first so that nothing reports into a fixture being taken down. The driver,
        // built on eng, goes before the base class cleans up.
        RoomBGMReport = nullptr;
        engine::Screen::Reset();
        driver.reset();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    // Creates the list dialog through the manager, then steps until it reaches Select, for at most
    // 120 steps. It returns void because the ASSERT macros need that.
    void Open()
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = UIDialogBGM::TemplateName;
        params->m_ClosedCallback = [](UIDialogManager::ResultType) {};
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        ASSERT_NE(o, nullptr);
        list = o->GetComponent<UIDialogBGM>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(driver->StepUntil([this] { return list->GetMode() == UIDialogBGM::Mode::Select; }, 120));
        // The window's opening plays before it takes touches.
        driver->Step(60);
    }
    static std::string DialogPath(const char* name) { return std::string("DialogCanvas/") + name; }
    // Each row object is named after the row template with its index appended, so the index is the
    // place in the sorted list; IndexOf turns a music id into it.
    std::string RowPath(int index) const
    {
        return DialogPath("UIDialogBGM(Clone)/Frame/Content/") + UIDialogBGM::RowTemplateName + std::to_string(index);
    }
    // Taps the row's shown button.
    bool TapRow(int index, const char* button)
    {
        // The tap's own result is kept before the extra steps, which give a dialog opened by the
        // button time to reach the front.
        const bool tapped = driver->Tap(RowPath(index) + "/" + button);
        driver->Step(3);
        return tapped;
    }
    // Null both when no dialog is open and when the front one has no T, so checking the result
    // also checks which dialog came up.
    template <class T>
    T* Front() const
    {
        engine::SceneObject* o = UIDialogManager::Instance()->FrontDialog();
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }
    // Waits for the front dialog to reach Select and for its opening to play, then taps below its
    // object. The wait's result is not used: a dialog that never gets ready shows up as a failed
    // tap. The object's name already ends in "(Clone)", so the path is built from it as it is.
    bool TapInFront(const char* path)
    {
        engine::SceneObject* o = UIDialogManager::Instance()->FrontDialog();
        if (o == nullptr) {
            return false;
        }
        driver->StepUntil(
            [this] {
                auto* d = Front<QX::ZLDialog::UIDialogBase>();
                return d != nullptr && d->GetMode() == QX::ZLDialog::UIDialogBase::Mode::Select;
            },
            120);
        driver->Step(60);
        const bool tapped = driver->Tap(DialogPath((o->Name() + "/" + path).c_str()));
        driver->Step(30);
        return tapped;
    }
    // Drops the save held in memory and loads it again, so the number is what was really written.
    // Unsaved changes are gone afterwards, and later reads in the same test see the file's state
    // too.
    static int TicketsOnFile()
    {
        BgmM::ResetForTesting();
        EXPECT_EQ(BgmM::Load(), BgmM::DataError::NoError);
        return BgmM::GetGameItemNum(kTicket);
    }
};

TEST_F(RoomBGMDialogTest, TheDefaultMusicLeadsThenAppVersionAndIdAndEachRowShowsItsButton)
{
    // Owning the music and using it in a room are separate steps; both are done before the list
    // opens and reads them.
    BgmM::BGMAddID(kOld);
    BgmM::SetRoomBGM(1, kOld);
    Open();
    std::vector<int> order;
    for (const auto& row : list->Data()) {
        order.push_back(row.ID);
    }
    EXPECT_EQ(order, (std::vector<int>{kDefaultMusic, kFirst, kOld, kNew})) << "the default first, even before 9000";
    // The room's music: Lift with the room number; other owned music:
    // Setting; music not owned: Release with its lock.
    const struct {
        int id;
        Plate::Button button;
        bool lock;
        // The room that uses the music, or 0 when none does.
        int floor;
    } rows[] = {{kDefaultMusic, Plate::Button::SettingButton, false, 0},
                {kFirst, Plate::Button::ReleaseButton, true, 0},
                {kOld, Plate::Button::LiftButton, false, 1},
                {kNew, Plate::Button::ReleaseButton, true, 0}};
    for (const auto& r : rows) {
        const Plate* plate = list->Row(list->IndexOf(r.id));
        ASSERT_NE(plate, nullptr) << r.id;
        EXPECT_EQ(plate->ShownButton(), r.button) << r.id;
        EXPECT_EQ(plate->IsLockShown(), r.lock) << r.id;
        EXPECT_EQ(plate->Floor(), r.floor) << r.id;
    }
    // Setting the default: it becomes the room's music, on the file.
    ASSERT_TRUE(TapRow(0, "SettingButton"));
    // A room has one music at a time: the default turns to Lift and the old one, still owned,
    // falls back to Setting.
    EXPECT_EQ(list->Row(0)->ShownButton(), Plate::Button::LiftButton);
    EXPECT_EQ(list->Row(list->IndexOf(kOld))->ShownButton(), Plate::Button::SettingButton);
    // Nothing here calls Save, so finding the change after a fresh load shows that the tap itself
    // stored it.
    BgmM::ResetForTesting();
    ASSERT_EQ(BgmM::Load(), BgmM::DataError::NoError);
    EXPECT_EQ(BgmM::BGMRoomUseID(1), kDefaultMusic);
}

TEST_F(RoomBGMDialogTest, NewMarksShowForMusicAddedSinceTheListWasLastShownAndNeverForTheDefault)
{
    // A mark needs an AppVer strictly above the stored version: 10700 gets one, 10000 does not.
    BgmM::SetBGMDisplaydLastAppVar(10000);
    Open();
    EXPECT_FALSE(list->Row(list->IndexOf(kDefaultMusic))->IsNewShown());
    EXPECT_FALSE(list->Row(list->IndexOf(kOld))->IsNewShown()) << "10000 is not above 10000";
    EXPECT_TRUE(list->Row(list->IndexOf(kNew))->IsNewShown());
    // Shown once in this version: stored on the file, and no marks after.
    BgmM::ResetForTesting();
    // The test has not saved either, so the version in the file was written by showing the list.
    ASSERT_EQ(BgmM::Load(), BgmM::DataError::NoError);
    EXPECT_EQ(BgmM::DisplaydLastAppVar(), Const::APP_VER);
    list->CloseWindow();
    driver->Step(60);
    Open();
    // The stored version is now Const::APP_VER, so the mark stays away as long as that is at least
    // 10700.
    EXPECT_FALSE(list->Row(list->IndexOf(kNew))->IsNewShown());
}

// Tickets exactly the price: the confirmation shows 3 > 0, Yes spends them
// and the music is owned, both on the file.
TEST_F(RoomBGMDialogTest, AnUnlockSpendsTheTicketsAndOwnsTheMusicOnTheFile)
{
    // Four tickets against a price of 3, so the confirmation has to show 4 going down to 1.
    BgmM::AddGameItem(kTicket, 4);
    // Puts the four tickets on the file first, so the later count of 1 comes from a file that held
    // 4.
    ASSERT_EQ(BgmM::Save(), BgmM::DataError::NoError);
    Open();
    ASSERT_TRUE(TapRow(list->IndexOf(kOld), "ReleaseButton"));
    auto* yn = Front<UIDialogBGMYN>();
    ASSERT_NE(yn, nullptr);
    EXPECT_EQ(yn->ConsumedNum(), 3);
    EXPECT_EQ(yn->ItemSrc(), 4);
    EXPECT_EQ(yn->ItemDst(), 1);
    EXPECT_EQ(yn->ItemID(), kOld);
    ASSERT_TRUE(yn->m_AtoB);
    EXPECT_EQ(yn->m_AtoB->label(), "UI_OUTGAME_BGM_FUNCTION_A_TO_B") << "the counts go into a label's text";
    ASSERT_TRUE(TapInFront("Frame/Layout/UIDialogButtonYes"));
    driver->Step(60);
    // Unlocking only makes the music owned; it does not become a room's music, so the button is
    // Setting and not Lift.
    EXPECT_EQ(list->Row(list->IndexOf(kOld))->ShownButton(), Plate::Button::SettingButton);
    EXPECT_FALSE(list->Row(list->IndexOf(kOld))->IsLockShown());
    // This reloads the save, so the ownership check after it reads the file as well.
    EXPECT_EQ(TicketsOnFile(), 1);
    EXPECT_TRUE(BgmM::isBGMData(kOld));
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "room: music " + std::to_string(kOld) + " unlocked: 3 of 4 music tickets spent"),
              1);
}

// A second Yes while the first one's charge runs spends nothing more.
TEST_F(RoomBGMDialogTest, ASecondYesSpendsTheTicketsOnlyOnce)
{
    // Seven tickets would pay the price of 3 twice and leave 1. The expected 4 is therefore due to
    // the second press being ignored, not to a lack of tickets.
    BgmM::AddGameItem(kTicket, 7);
    ASSERT_EQ(BgmM::Save(), BgmM::DataError::NoError);
    Open();
    ASSERT_TRUE(TapRow(list->IndexOf(kOld), "ReleaseButton"));
    auto* yn = Front<UIDialogBGMYN>();
    ASSERT_NE(yn, nullptr);
    driver->Step(60);
    // Yes heard twice before the dialog closes (a charge may answer later
    // than the next press).
    yn->OnYes();
    yn->OnYes();
    driver->Step(60);
    EXPECT_EQ(TicketsOnFile(), 4) << "3 of 7 spent, once";
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "room: music " + std::to_string(kOld) + " unlocked: 3 of 7 music tickets spent"),
              1);
}

TEST_F(RoomBGMDialogTest, ExactlyThePriceLeavesNoneAndOneShortShowsTheShortfallOfOne)
{
    BgmM::AddGameItem(kTicket, 4);
    Open();
    // 4 held, 5 asked: one short.
    ASSERT_TRUE(TapRow(list->IndexOf(kNew), "ReleaseButton"));
    auto* lack = Front<UIDialogBGMLackOK>();
    ASSERT_NE(lack, nullptr);
    // Price 5 less the 4 held.
    EXPECT_EQ(lack->LackNum(), 1);
    ASSERT_TRUE(TapInFront("Frame/Layout/UIDialogButtonOK"));
    driver->Step(60);
    // The list stays open meanwhile; the next tap on the same row counts the tickets anew, finds 5
    // and brings up the confirmation instead of the notice.
    BgmM::AddGameItem(kTicket, 1);
    ASSERT_TRUE(TapRow(list->IndexOf(kNew), "ReleaseButton"));
    auto* yn = Front<UIDialogBGMYN>();
    ASSERT_NE(yn, nullptr);
    EXPECT_EQ(yn->ItemDst(), 0) << "unlocking with exactly the price is allowed";
    // No: nothing is spent.
    ASSERT_TRUE(TapInFront("Frame/Layout/UIDialogButtonNo"));
    driver->Step(60);
    EXPECT_FALSE(BgmM::isBGMData(kNew));
    // No save was made in this test, so the count is read from memory: 4 + 1, untouched by the No.
    EXPECT_EQ(BgmM::GetGameItemNum(kTicket), 5);
}

// The tickets are gone between the list and the confirmation: the charge
// fails, the confirmation closes with No, the player is told, and nothing
// changes on the file.
TEST_F(RoomBGMDialogTest, AFailedChargeClosesWithNoShowsTheFailureAndChangesNothing)
{
    BgmM::AddGameItem(kTicket, 3);
    ASSERT_EQ(BgmM::Save(), BgmM::DataError::NoError);
    Open();
    ASSERT_TRUE(TapRow(list->IndexOf(kOld), "ReleaseButton"));
    auto* yn = Front<UIDialogBGMYN>();
    ASSERT_NE(yn, nullptr);
    std::optional<UIDialogManager::ResultType> result;
    // Takes the place of the record's decided callback, so the dialog's answer lands in result. An
    // empty optional would mean that the callback never ran.
    yn->GetDialogParams()->m_DecidedCallback = [&result](UIDialogManager::ResultType r) { result = r; };
    // Leaves 2 tickets in memory against a price of 3, while the file still holds 3 because this
    // change is not saved.
    BgmM::SubGameItem(kTicket, 1);
    ASSERT_TRUE(TapInFront("Frame/Layout/UIDialogButtonYes"));
    driver->Step(60);
    EXPECT_EQ(result, UIDialogManager::ResultType::No);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "room: music " + std::to_string(kOld) + " not unlocked: the tickets could not be spent"),
              lines.end());
    ASSERT_NE(UIDialogManager::Instance()->FrontDialog(), nullptr);
    EXPECT_EQ(UIDialogManager::Instance()->FrontDialog()->Name(), "UIDialogTrellNormalOK(Clone)")
        << "the failure shows";
    EXPECT_EQ(list->Row(list->IndexOf(kOld))->ShownButton(), Plate::Button::ReleaseButton);
    // Still the 3 saved at the start: the failed charge wrote nothing, not even the ticket taken
    // away in memory.
    EXPECT_EQ(TicketsOnFile(), 3);
    EXPECT_FALSE(BgmM::isBGMData(kOld));
}

// The list's volume picture shows the saved music level; the settings
// button opens the sound settings, and their closing shows the level saved
// meanwhile.
TEST_F(RoomBGMDialogTest, TheVolumePictureShowsTheSavedLevelAndFollowsTheSettings)
{
    // The name has to be known both to the engine, which builds the object, and to the dialog
    // manager, which opens it, before the settings button is tapped.
    eng.RegisterTemplate(UIDialogBGM::SettingsTemplateName,
                         [](engine::SceneObject& root) { root.AddComponent<BGMFakeSettings>(); });
    UIDialogManager::Instance()->AddTemplate(UIDialogBGM::SettingsTemplateName, UIDialogBGM::SettingsTemplateName);
    // The first argument is the level the picture shows: 1 here, 3 in the later call.
    BgmM::SetSoundGraphicsLevel(1, 3, 3, 2);
    Open();
    EXPECT_EQ(list->ShownVolumeLevel(), 1);
    ASSERT_TRUE(driver->Tap(DialogPath("UIDialogBGM(Clone)/Frame/Layout/UIDialogButtonSettings")));
    driver->Step(3);
    auto* settings = Front<BGMFakeSettings>();
    ASSERT_NE(settings, nullptr) << "the sound settings open";
    ASSERT_NE(settings->m_params, nullptr);
    // Changes the saved level while the settings are open; the picture does not follow the save by
    // itself.
    BgmM::SetSoundGraphicsLevel(3, 0, 3, 2);
    EXPECT_EQ(list->ShownVolumeLevel(), 1) << "until they close";
    UIDialogManager::Instance()->RemoveFrontDialog();
    // The fake never closes on its own, so the test removes it and calls the closed callback,
    // which makes the list read the level again.
    settings->m_params->m_ClosedCallback(UIDialogManager::ResultType::Yes);
    EXPECT_EQ(list->ShownVolumeLevel(), 3);
}

} // namespace
