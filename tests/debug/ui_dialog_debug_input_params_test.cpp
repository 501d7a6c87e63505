// The cheat dialog: its item lists are sorted copies (the master tables stay
// in table order), the room item's count texts, the max button topping the
// pieces up to the cap (exactly the cap, one piece below it, nothing at it),
// the game-item number's meanings (a count to add, to take away, 0 for
// all), the crystals' widget, and every change written to the main save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "cloud/connection.h"
#include "core/scene_controller.h"
#include "debug/ui_dialog_debug_input_params.h"
#include "master/trell_database.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "run_entry/gacha_root.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_standard.h"
#include "ui/ui_templates.h"

namespace {

using testdata::json;
using testdata::Table;
using M = TrellSaveDataManager;
using QX::ZLDialog::UIDialogManager;
using ::testing::ElementsAre;

// At a time scale of 1, Frames(30) covers half a second and Frames(120) two seconds.
constexpr float kCheatDt = 1.0f / 60.0f;
constexpr int kCheatCrystal = 804100001;
constexpr int kCheatPower1 = 801001001;
constexpr int kCheatLamp = 106000003;  // rarity 3, ConvertNum 10: a cap of 30 pieces
constexpr int kCheatShelf = 101000002; // rarity 3, ConvertNum 5: a cap of 15
constexpr int kCheatRug = 108000001;   // rarity 2, owned whole
// B has the higher id yet stands first in the cloth table, so a list sorted by id visibly differs
// from the table.
constexpr int kCheatDressB = 600000002;
constexpr int kCheatDressA = 600000001;

// Gives each test an empty save folder, small master tables, the resident UI and a scene
// controller. Tests open the dialog with Open(), drive its public fields and click methods, run
// some frames, and then read the result from the save manager or the shown texts.
class CheatDialogTest : public testdata::MasterDataFixture {
protected:
    // Optional, so that the folder can be made after the base SetUp and removed before the base
    // TearDown rather than living exactly as long as the fixture.
    std::optional<vesktest::SaveFolder> folder;
    // Collects the lines the dialog sends to its static Report hook, so tests can check both what
    // was reported and that nothing was.
    std::vector<std::string> reported;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        // The folder has to be in place before Load() below; the FileNotFound expected there
        // confirms that the test starts without a save.
        folder.emplace("vesk-cheat");
        vesktest::ResetCloud();
        // The scale is static, so a value left by an earlier test in the same process would change
        // how much time a frame covers.
        engine::Time::SetTimeScale(1.0f);
        // The limits of 999 and 99999 lie far above any count used here, so the game-item tests
        // never meet them.
        tables["MasterGameItem"] = {
            Table({"ID", "Genre", "ItemName", "Destination", "Max"},
                  json::array({{kCheatPower1, 8, "NAME_P1", 0, 999}, {kCheatCrystal, 8, "NAME_C", 0, 99999}}))};
        // Out of id order on purpose.
        tables["MasterRoomItem"] = {Table({"ID", "Genre", "ItemName", "ConvertNum", "Rare"},
                                          json::array({{kCheatRug, 1, "NAME_RUG", 1, 2},
                                                       {kCheatLamp, 1, "NAME_LAMP", 10, 3},
                                                       {kCheatShelf, 1, "NAME_SHELF", 5, 3}}))};
        clothTable = Table({"ID", "Genre", "ItemName"},
                           json::array({{kCheatDressB, 6, "NAME_B"}, {kCheatDressA, 6, "NAME_A"}}));
        Start();
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterDebugInputParamsTemplate(eng);
        eng.CreateScene("Main");
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        Frames(2);
        // The dialog manager needs its own entry for the template, apart from the engine's
        // registration above. Instance() is first used here, after the resident UI has been built
        // and has run two frames.
        UIDialogManager::Instance()->AddTemplate("UIDialogDebugInputParams", "UIDialogDebugInputParams");
        // Needed by the gacha test, which watches IsChangeScene() after the warning closes.
        engine::CreateObject("SceneController")->AddComponent<QX::ZLScene::SceneController>();
        // The hook is static while the lambda captures this fixture, so it must be cleared before
        // the fixture is destroyed.
        UIDialogDebugInputParams::Report = [this](const std::string& line) { reported.push_back(line); };
    }
    void TearDown() override
    {
        // Cleared first, so that nothing in the rest of the teardown can report into a fixture
        // that is going away.
        UIDialogDebugInputParams::Report = nullptr;
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(kCheatDt);
        }
    }
    // Creates the dialog through the manager, as the app would, and lets half a second pass so
    // that it is set up before the test touches it. The result is null if no dialog was made or it
    // lacks the component, which is why callers assert on it before use.
    UIDialogDebugInputParams* Open()
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogDebugInputParams";
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        auto* d = o ? o->GetComponent<UIDialogDebugInputParams>() : nullptr;
        Frames(30);
        return d;
    }
    // Finds an option by the id at its start, so tests don't depend on list positions. With the
    // tables above, the lamp's "106000003:" is found at index 2, after "-" and the shelf. An id
    // that isn't listed gives -1.
    static int IndexOf(const engine::ui::Dropdown& dropdown, int id)
    {
        // The colon belongs to the prefix, so an id can't match a longer number that merely begins
        // with the same digits.
        const std::string prefix = std::to_string(id) + ":";
        for (int i = 0; i < dropdown.OptionCount(); ++i) {
            // With a start position of 0, rfind can match only at the beginning of the text, which
            // makes this a starts-with test.
            if (dropdown.Options()[static_cast<size_t>(i)].rfind(prefix, 0) == 0) {
                return i;
            }
        }
        return -1;
    }
    // Answers -1 when the save has no entry for the item, which keeps "never granted" apart from
    // an entry holding 0 pieces.
    static int Pieces(int id)
    {
        const auto item = M::GetRoomItem(id);
        return item ? item->GetPiece() : -1;
    }
    // What a restart reads from the main save file.
    static void Reload()
    {
        // The data in memory is dropped first so that the values come from disk. As SetUp found no
        // save, NoError on the next line also proves that a file was written during the test.
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
    }
    // Every file of the save folder with its bytes.
    std::map<std::string, std::string> SavedFiles() const
    {
        // Keyed by path, so comparing two of these maps catches added and removed files as well as
        // changed bytes.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder->root)) {
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return files;
    }
    // A missing text object or label gives an empty string. Tests compare against non-empty texts,
    // so a missing widget fails the check instead of crashing.
    static std::string Shown(const engine::Handle<QX::ZLMess::LocalizeRichTextUI>& text)
    {
        return text && text->label() ? *text->label() : std::string();
    }
};

TEST_F(CheatDialogTest, TheListsAreSortedCopiesAndTheMasterTablesKeepTheirOrder)
{
    auto* d = Open();
    ASSERT_NE(d, nullptr);
    // The tables hold these rows in another order, so the ascending ids come from the dialog. The
    // names come out empty here, which is why each option ends at its colon; "-" is the entry for
    // no choice.
    EXPECT_THAT(d->m_AddRoomItemDropDownUtil->Options(), ElementsAre("-", "101000002:", "106000003:", "108000001:"));
    EXPECT_THAT(d->m_AddClothItemDropDownUtil->Options(), ElementsAre("-", "600000001:", "600000002:"));
    std::vector<int> rooms;
    // Read after the dialog has built its lists: sorting the table itself instead of a copy would
    // show up here as a changed order.
    for (const auto& row : *TrellDatabase::GetRoomItemAllData()) {
        rooms.push_back(row.ID);
    }
    EXPECT_THAT(rooms, ElementsAre(kCheatRug, kCheatLamp, kCheatShelf));
    std::vector<int> clothes;
    for (const auto& row : *TrellDatabase::GetClothItemAllData()) {
        clothes.push_back(row.ID);
    }
    EXPECT_THAT(clothes, ElementsAre(kCheatDressB, kCheatDressA));
}

TEST_F(CheatDialogTest, TheMaxButtonTopsThePiecesUpToTheCapAndIsSaved)
{
    auto* d = Open();
    ASSERT_NE(d, nullptr);
    auto& rooms = *d->m_AddRoomItemDropDownUtil;
    // Choosing an entry refreshes the texts and buttons at once; the checks below run without a
    // frame in between.
    rooms.SetValue(IndexOf(rooms, kCheatLamp));
    EXPECT_EQ(Shown(d->m_AddRoomRareText), "Rare:3");
    // The text says "not held", with the cap in brackets. The delete button stays hidden until
    // there is something to delete.
    EXPECT_EQ(Shown(d->m_AddRoomNumText), "持ってない(30)");
    EXPECT_FALSE(d->m_DeleteRoomButton->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(d->m_AddRoomNumTop->ActiveSelf());

    d->OnClickAddRoomMax();
    Frames(3);
    EXPECT_EQ(Pieces(kCheatLamp), 30) << "not held: exactly the cap";
    EXPECT_EQ(Shown(d->m_AddRoomNumText), "30/30");
    EXPECT_TRUE(d->m_DeleteRoomButton->GetSceneObject().ActiveSelf());
    // A second click at the cap must add nothing; adding the full cap again would give 60.
    d->OnClickAddRoomMax();
    Frames(3);
    EXPECT_EQ(Pieces(kCheatLamp), 30) << "at the cap: nothing";

    // One piece below the cap gets exactly one.
    M::AddRoomItem(kCheatShelf, 14);
    // Selected only after the 14 pieces were added, because the count text is made from the save
    // at the moment of choosing. The button then has 15 - 14 = 1 piece to add.
    rooms.SetValue(IndexOf(rooms, kCheatShelf));
    EXPECT_EQ(Shown(d->m_AddRoomNumText), "14/15");
    d->OnClickAddRoomMax();
    Frames(3);
    EXPECT_EQ(Pieces(kCheatShelf), 15);

    // A common item is added whole, once.
    rooms.SetValue(IndexOf(rooms, kCheatRug));
    // An item owned whole has no cap to show, so the text is a plain "not held" and the number
    // controls are hidden.
    EXPECT_EQ(Shown(d->m_AddRoomNumText), "持ってない");
    EXPECT_FALSE(d->m_AddRoomNumTop->ActiveSelf());
    d->OnClickAddRoomMax();
    Frames(3);
    EXPECT_EQ(Shown(d->m_AddRoomNumText), "持ってる");

    // The test never calls Save() itself, so what is read back was written by the button clicks.
    Reload();
    EXPECT_EQ(Pieces(kCheatLamp), 30);
    EXPECT_EQ(Pieces(kCheatShelf), 15);
    EXPECT_TRUE(M::HaveRoomItem(kCheatRug));
}

// The cases run in order on one item and build on each other. The first four must leave no entry
// at all (-1), not an entry with 0 pieces. Then 4 is granted, 100 is cut to the 11 still missing
// from 15, and 1 finds the cap already reached.
TEST_F(CheatDialogTest, TheNumberButtonGrantsUpToTheCapAndRefusesWhatIsNoWholeNumber)
{
    auto* d = Open();
    ASSERT_NE(d, nullptr);
    auto& rooms = *d->m_AddRoomItemDropDownUtil;
    rooms.SetValue(IndexOf(rooms, kCheatShelf));
    const struct {
        const char* typed;
        int piecesAfter;
    } cases[] = {{"", -1}, {"abc", -1}, {"0", -1}, {"-3", -1}, {"4", 4}, {"100", 15}, {"1", 15}};
    for (const auto& c : cases) {
        d->m_AddRoomNumInputField->SetText(c.typed);
        d->OnClickAddRoomNum();
        Frames(3);
        EXPECT_EQ(Pieces(kCheatShelf), c.piecesAfter) << "typed '" << c.typed << "'";
    }
}

TEST_F(CheatDialogTest, TheGameItemNumberAddsTakesAwayOrEmpties)
{
    auto* d = Open();
    ASSERT_NE(d, nullptr);
    auto& games = *d->m_AddGameItemDropDownUtil;
    games.SetValue(IndexOf(games, kCheatPower1));
    EXPECT_EQ(Shown(d->m_AddGameNumText), "Num:0");
    // Each count follows from the one before: 0 + 3 = 3, taking 5 stops at 0, emptying 0 stays 0,
    // then 7, 7 - 2 = 5, "x" leaves 5, and a typed 0 clears it. Reordering the rows changes the
    // expected values.
    const struct {
        const char* typed;
        int heldAfter;
    } cases[] = {
        {"3", 3},  // above 0: added
        {"-5", 0}, // below 0: at most what is held is taken
        {"0", 0},  // nothing held: nothing to empty
        {"7", 7},  //
        {"-2", 5}, //
        {"x", 5},  // no whole number: nothing
        {"0", 0},  // 0 empties the count
    };
    for (const auto& c : cases) {
        d->m_AddGameNumInputField->SetText(c.typed);
        d->OnClickAddGameNum();
        Frames(3);
        EXPECT_EQ(M::GetGameItemNum(kCheatPower1), c.heldAfter) << "typed '" << c.typed << "'";
    }
    // Starts from the 0 left by the last case, so both the shown and the reloaded count must be
    // exactly 1.
    d->OnClickAddGameOne();
    Frames(3);
    EXPECT_EQ(Shown(d->m_AddGameNumText), "Num:1");
    Reload();
    EXPECT_EQ(M::GetGameItemNum(kCheatPower1), 1);
}

TEST_F(CheatDialogTest, CrystalsTypedIntoTheirWidgetAreAddedAndSaved)
{
    auto* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Shown(d->m_NowCrystalText), "0");
    // The widget acts when editing ends, so no button click is needed.
    d->m_AddCrystalWidget->m_InputField->EndEdit("250");
    Frames(3);
    // Text that isn't a number must change neither the count nor the log; the single report line
    // expected below would otherwise be joined by a second one.
    d->m_AddCrystalWidget->m_InputField->EndEdit("many");
    Frames(3);
    EXPECT_EQ(M::GetGameItemNum(kCheatCrystal), 250);
    EXPECT_EQ(Shown(d->m_NowCrystalText), "250");
    EXPECT_THAT(reported, ElementsAre("debug: cheat: crystals held 0 -> 250"));
    Reload();
    EXPECT_EQ(M::GetGameItemNum(kCheatCrystal), 250);
}

// The gacha test: a warning first; once it closes, whatever the inputs hold,
// the debug fields are set (unparsable inputs ignored, only the first piece
// toggle that is on), the one-more draw is offered again, the dialog closes
// and the scene changes to "Gacha".
TEST_F(CheatDialogTest, TheGachaTestWarnsThenResetsTheOneMoreDrawAndGoesToGacha)
{
    // These fields are static and keep their values between tests, so each is set to something the
    // outcome can be told from: 7 must survive, while DoneOnceOneMore must flip to false.
    GachaRoot::GlobalUseDebugCourseID = 7;
    GachaRoot::GlobalDebugPiece19 = false;
    GachaRoot::GlobalDebugPiece29 = false;
    GachaRoot::DoneOnceOneMore = true;
    auto* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_GachaCourseIDInputField->Text(), "10001");
    EXPECT_EQ(d->m_GachaNoteNumInputField->Text(), "5000");
    // One bad and one good input together show that each is judged on its own: the course keeps
    // its 7 while the note count becomes 1200.
    d->m_GachaCourseIDInputField->SetText("not a number");
    d->m_GachaNoteNumInputField->SetText("1200");
    d->m_GachaTogglePiece19->SetIsOn(true);
    d->m_GachaTogglePiece29->SetIsOn(true);
    // The dialog is destroyed during this test, leaving the raw pointer dangling. The handle turns
    // false instead, so the last check can ask whether the dialog is gone; d must not be used
    // after the warning closes.
    engine::Handle<UIDialogDebugInputParams> cheat(d);

    engine::SceneObject* warning = nullptr;
    // The warning is created inside the click, so the listener is needed only around Invoke. It
    // holds a reference to a local variable and is removed straight afterwards.
    const engine::ListenerId created = UIDialogManager::dialogCreatedEvent.Add(
        [&warning](engine::SceneObject* o) { warning = o; });
    d->m_ChangeGachaButton->onClicked.Invoke(nullptr, nullptr);
    UIDialogManager::dialogCreatedEvent.Remove(created);
    Frames(30);
    ASSERT_NE(warning, nullptr);
    auto* ok = warning->GetComponent<QX::ZLDialog::UIDialogNormalOK>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(Shown(ok->m_TitleMessageText), "警告");
    // Checked while the warning is still open, to pin that the fields change on its closing and
    // not on the button click.
    EXPECT_TRUE(GachaRoot::DoneOnceOneMore) << "nothing is set before the warning closes";
    EXPECT_FALSE(QX::ZLScene::SceneController::IsChangeScene());

    ok->SelectDecide();
    bool changing = false;
    // Waits at most two seconds and stops on the first frame with a scene change under way, so the
    // checks below see the state at that moment.
    for (int i = 0; i < 120 && !changing; ++i) {
        Frames(1);
        changing = QX::ZLScene::SceneController::IsChangeScene();
    }
    EXPECT_TRUE(changing) << "the scene change to \"Gacha\" starts";
    EXPECT_FALSE(GachaRoot::DoneOnceOneMore);
    EXPECT_TRUE(GachaRoot::GlobalUseDebugNote);
    EXPECT_EQ(GachaRoot::GlobalDebugNoteNum, 1200);
    EXPECT_EQ(GachaRoot::GlobalUseDebugCourseID, 7) << "an unparsable course is ignored";
    EXPECT_TRUE(GachaRoot::GlobalDebugPiece19);
    EXPECT_FALSE(GachaRoot::GlobalDebugPiece29) << "only the first piece toggle that is on counts";
    EXPECT_FALSE(cheat) << "the cheat dialog closed";
}

// The controls wired to nothing stay inert: clicking every one of them, and
// choosing in their lists, leaves the save file as it was.
TEST_F(CheatDialogTest, TheInertControlsChangeNothingInTheSave)
{
    // SetUp leaves no save file, so one is written here as the baseline. The check that it isn't
    // empty keeps the final comparison from passing on two empty maps.
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    const auto before = SavedFiles();
    ASSERT_FALSE(before.empty());
    auto* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_AddTutorialBigStepDropDownUtil->Options().at(1), "FirstLaunchApp_");
    // One more than the number of steps, for the entry that comes before the first step at index
    // 1.
    EXPECT_EQ(d->m_AddTutorialBigStepDropDownUtil->OptionCount(), 1 + Const::TutorialOut::BIG_STEP_COUNT);
    EXPECT_THAT(d->m_AddTricksDropDownUtil->Options(), ElementsAre("-", "ClothesChangeTap"));
    // The events are invoked directly, so a button needn't be visible to be clicked. Each handle
    // is asserted first, because a missing button would otherwise be dereferenced.
    for (auto* button :
         {&d->m_DeleteRoomButton, &d->m_AddClothOneButton, &d->m_AddClothAllDeleteButton, &d->m_BGMDeleteButton,
          &d->m_AddTutorialBigStepOneButton, &d->m_AddTutorialBigStepAllAddButton,
          &d->m_AddTutorialBigStepAllDeleteButton, &d->m_AddTricksOneButton, &d->m_AddTricksAllAddButton,
          &d->m_AddTricksAllDeleteButton, &d->m_NextRecoverTimeSetButton, &d->m_NextRecoverTimeClearButton,
          &d->m_GPSEventOnButton, &d->m_GPSEventOffButton, &d->m_DeleteContentBundleOneButton}) {
        ASSERT_TRUE(*button);
        (*button)->onClicked.Invoke(nullptr, nullptr);
    }
    // Both choices are real entries rather than the leading one, so a handler wired to the lists
    // would have something to act on.
    d->m_AddTutorialBigStepDropDownUtil->SetValue(2);
    d->m_AddTricksDropDownUtil->SetValue(1);
    d->m_UseEventLocationToggle->SetIsOn(true);
    // Gives a change that is saved in a later frame the time to reach the disk before the files
    // are compared.
    Frames(10);
    EXPECT_EQ(SavedFiles(), before);
    EXPECT_TRUE(reported.empty());
}

// Deleting the downloaded content empties its list and writes the save.
TEST_F(CheatDialogTest, DeletingAllDownloadedContentWritesTheSave)
{
    auto* d = Open();
    ASSERT_NE(d, nullptr);
    // Puts something in the list so that emptying it can be seen; the count must reach 0, with no
    // placeholder entry left.
    d->m_DeleteContentBundleDropDownUtil->AddOptions({"bundle_a"});
    // With no file beforehand, the successful Reload() below can only come from a save made by the
    // click.
    ASSERT_TRUE(SavedFiles().empty()) << "nothing saved before the click";
    d->m_DeleteContentBundleAllDeleteButton->onClicked.Invoke(nullptr, nullptr);
    EXPECT_EQ(d->m_DeleteContentBundleDropDownUtil->OptionCount(), 0);
    Reload();
    EXPECT_THAT(reported, ElementsAre("debug: cheat: downloaded content deleted"));
}

} // namespace
