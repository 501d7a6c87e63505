// The samples: the showcase's buttons open their dialogs with the test
// arguments; the item-get pair opens the game item's once the piece's closes;
// the pause stays open until its leave question says Yes; the gacha button
// sets the gacha's debug notes; the room item lists get the test floors, the
// outfit selector every outfit from the worn one, the snap banner its
// index labels, and the scrolling line starts with the showcase. The dialog sample's nested pair closes the
// first only on the second's Yes, and its timed three arrive at 0, 1 and 2 s.
// The input test shows each change in its label. The sample-scene button
// changes to its next scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "core/date_time_utility.h"
#include "core/scene_controller.h"
#include "debug/debug_samples.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "room/room_item_horizontal_scroll.h"
#include "room/ui_dialog_room_add_items.h"
#include "run_entry/gacha_root.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "ui/data_widget_templates.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_pop_up.h"
#include "ui/ui_templates.h"
#include "ui/widget_templates.h"

namespace {

using QX::ZLDialog::UIDialogManager;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One frame at 60 a second, so frame counts below read as time: 60 frames are one second, 15 a
// quarter.
constexpr float kSampleDt = 1.0f / 60.0f;

// Holds copies of the parameters, so an entry can still be read after its dialog has closed and
// been destroyed.
struct SampleOpened {
    std::string name;
    std::vector<std::string> args;
    std::string title;
    std::string message;
    std::vector<std::string> messageArgs;
};

// Runs the showcase against the dialog manager with recording dialogs in place of the game's own.
// A test presses a button, reads what arrived in the opened list, and answers the front dialog to
// drive any follow-up.
class DebugSamplesTest : public testdata::MasterDataFixture {
protected:
    // Optional so that SetUp can create the folder after the base fixture is ready and TearDown
    // can drop it before the base goes.
    std::optional<vesktest::SaveFolder> folder;
    // In order of opening, and nothing removes an entry when a dialog closes. A test that presses
    // several buttons clears the list itself to count from zero.
    std::vector<SampleOpened> opened;

    // A Yes/No stand-in that records what it was opened with.
    class Recorder : public QX::ZLDialog::UIDialogNormalYN {
    public:
        // Filled in by the template's builder once the component exists. It is null until then,
        // which is why SetParams checks it.
        DebugSamplesTest* owner = nullptr;
        std::string name;
        void SetParams(std::shared_ptr<DialogParams> params) override
        {
            // The base gets the parameters too, so the recorder still behaves as a working Yes/No
            // dialog and can be decided.
            UIDialogNormalYN::SetParams(params);
            if (owner != nullptr && params) {
                // The braces fill SampleOpened by position, so this order must follow the order of
                // its fields. Name, title and message are easy to swap unnoticed.
                owner->opened.push_back(
                    {name, params->m_StringArgs, params->m_TitleMesKey, params->m_MessageKey, params->m_MessageArgs});
            }
        }
    };

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-samples");
        // The scale is set through a static call, so a value left by another test in the same
        // process would stretch or shrink the timed waits.
        engine::Time::SetTimeScale(1.0f);
        Start();
        // Expecting FileNotFound proves that the new folder holds no save, so the tests begin from
        // default save data.
        ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::FileNotFound);
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::RegisterDataWidgetTemplates(eng);
        RegisterDebugSampleTemplates(eng);
        const auto window = QX::ZLUI::DialogWindowController();
        const auto press = QX::ZLUI::parts::PressController("TouchButtonPress");
        // Every name here gets the same recording window. A button's dialog has to be in this list
        // for the tests to see it in the opened list.
        for (const char* name : {"UIDialogMenu",
                                 "UIDialogShop",
                                 "UIDialogMail",
                                 "UIDialogTrellNormalOK",
                                 "UIDialogRankUp",
                                 "UIDialogItemGet",
                                 "UIDialogPause",
                                 "UIDialogPauseExit",
                                 "UIDialogRankRewards",
                                 "UIDialogVeskMessage",
                                 "UIDialogVeskVoiceMessage",
                                 "UINetworkErrorOK",
                                 "UINetworkErrorRetry",
                                 "UIDialogCodeTransfer",
                                 "UIDialogPowerEmpty",
                                 "UIDialogShowPicture",
                                 "UIDialogCompleteRoomItem",
                                 "UIDialogRoomItemChange",
                                 "UIDialogInputBirthDay",
                                 "UIDialogLicenseAgreement",
                                 "UIDialogMenuGachaRate",
                                 "UIDialogEventCheckIn",
                                 "UIDialogEventEffect",
                                 "UIDialogDebugMailMessage",
                                 "UIDialogWebViewInformation",
                                 "UIDialogNormalOK",
                                 "UIDialogNormalYN",
                                 "UIDialogWarningYN",
                                 "UIDialogWebViewOK"}) {
            // The builder runs later, after SetUp has returned, so it takes the window and press
            // controllers by value. The name may stay a pointer because it points at a string
            // literal.
            eng.RegisterTemplate(name, [this, name, window, press](engine::SceneObject& root) {
                auto* d = QX::ZLUI::parts::Window<Recorder>(root, window, {0, 0}, {100, 100});
                d->owner = this;
                d->name = name;
                // Slot 0 becomes Yes and slot 1 No. The offset is the index times 200, giving x 0
                // and x 200, which leaves 50 between buttons 150 wide.
                for (int i = 0; i < 2; ++i) {
                    engine::SceneObject* b = QX::ZLUI::parts::Child(root, i == 0 ? "ButtonYes" : "ButtonNo",
                                                                    {i * 200.0f, -200}, {150, 60});
                    d->m_ButtonInfos[static_cast<size_t>(i)] = {nullptr, QX::ZLUI::parts::MakeButton(*b, press, ""),
                                                                nullptr};
                }
            });
        }
        eng.CreateScene("SampleOption");
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        Frames(2);
    }
    void TearDown() override
    {
        // The gacha button writes these statics, and they outlive the fixture, so they are put
        // back for the tests that follow.
        GachaRoot::GlobalUseDebugNote = false;
        GachaRoot::GlobalDebugNoteNum = 0;
        // Undoes the server time that the banner test sets.
        QX::ZLUtil::DateTimeUtility::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(kSampleDt);
        }
    }
    // Decides the front dialog (Yes or No) once it takes choices, then lets
    // it close or stay.
    template <class D = Recorder>
    D* Front()
    {
        // The result is null in two cases: no dialog is open, or the front one has no component of
        // type D. Callers check it before use.
        engine::SceneObject* o = UIDialogManager::Instance()->FrontDialog();
        return o != nullptr ? o->GetComponent<D>() : nullptr;
    }
    // Returns void because ASSERT macros need that. A failed ASSERT leaves only this helper, and
    // the calling test goes on to its next line.
    void DecideFront(bool yes)
    {
        Recorder* d = Front();
        ASSERT_NE(d, nullptr);
        // Waits at most 120 frames, two seconds, for the dialog to accept a choice. The limit
        // turns a dialog that never gets there into a failure instead of a hang.
        for (int i = 0; i < 120 && d->GetMode() != QX::ZLDialog::UIDialogBase::Mode::Select; ++i) {
            Frames(1);
        }
        // A third of a second more, after which the mode must still be Select, so a dialog that
        // only passes through that mode is not answered.
        Frames(20);
        ASSERT_EQ(d->GetMode(), QX::ZLDialog::UIDialogBase::Mode::Select);
        if (yes) {
            d->SelectYes();
        } else {
            d->SelectNo();
        }
        // SelectYes and SelectNo only pick the answer, and this call carries it out. The second
        // that follows gives the dialog time to close and a follow-up time to open.
        d->SelectDecide();
        Frames(60);
    }
    // Steps one frame so that the component has started before a test presses anything. A test
    // whose fields must be set before the start has to create the object itself.
    SampleOption* MakeSampleOption()
    {
        auto* sample = engine::CreateObject("SampleOption")->AddComponent<SampleOption>();
        Frames(1);
        return sample;
    }
};

TEST_F(DebugSamplesTest, EachShowcaseButtonOpensItsDialogWithTheTestArguments)
{
    SampleOption* sample = MakeSampleOption();
    const struct {
        int no;
        const char* name;
        // The arguments in order, all as text, numbers included. The heart count of button 10 is
        // read from the save data rather than fixed, so the row holds for any starting value.
        std::vector<std::string> args;
    } cases[] = {
        {1, "UIDialogMenu", {}},
        {3, "UIDialogRankUp", {"6", "7"}},
        {4, "UIDialogShop", {"-1"}},
        {5, "UIDialogItemGet", {"1104600001", "0", "30"}},
        {6, "UIDialogMail", {}},
        {10, "UIDialogRankRewards", {std::to_string(TrellSaveDataManager::GetHeart())}},
        {11, "UIDialogVeskMessage", {"104600001"}},
        {14, "UIDialogVeskVoiceMessage", {"104600001"}},
        {18, "UIDialogPowerEmpty", {"2"}},
        {20, "UIDialogCompleteRoomItem", {"104600001"}},
        {22, "UIDialogRoomItemChange", {"104600001", "104600002"}},
        {24, "UIDialogLicenseAgreement", {}},
        {26,
         "UIDialogEventEffect",
         {"RoomItem_103100001_12002", "0.8", "1.2", "1.1", "60", "1.3", "CaptureCamera", "Menu_SE_LankUp",
          "MenuCommon_SE", "3"}},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so a size of 1 after the press means this button opened exactly
        // one dialog.
        opened.clear();
        ASSERT_TRUE(sample->Press(c.no)) << c.no;
        ASSERT_EQ(opened.size(), 1u) << c.no;
        EXPECT_EQ(opened[0].name, c.name) << c.no;
        EXPECT_EQ(opened[0].args, c.args) << c.no;
        // Empties the dialog stack so that the next row starts without a dialog in front, with two
        // frames for the removal to finish.
        UIDialogManager::Instance()->RemoveForceBackDialogs();
        Frames(2);
    }
    // Button 2 stands apart from the table because it hands over a title, a message and message
    // arguments. Title and message are compared with the sample's own fields, so rewording them
    // does not break the test.
    opened.clear();
    ASSERT_TRUE(sample->Press(2));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "UIDialogTrellNormalOK");
    EXPECT_EQ(opened[0].title, sample->m_TestTitle);
    EXPECT_EQ(opened[0].message, sample->m_TestMessage);
    EXPECT_THAT(opened[0].messageArgs, ElementsAre("A", "B"));
    EXPECT_FALSE(sample->Press(99)) << "a number without a dialog does nothing";
}

// Each room item list opens the dialog its own name field gives, handed the
// test floors (the dialog answers "which room" from them) and its first tab.
TEST_F(DebugSamplesTest, TheRoomItemListButtonsOpenTheirNamedDialogWithTheTestFloors)
{
    // This test needs the actual room list dialog and not a recorder, because the floors are read
    // back through the dialog's own GetFloor.
    RegisterRoomAddItemsTemplates(eng);
    SampleOption* sample = MakeSampleOption();
    for (const int no : {7, 8}) {
        SCOPED_TRACE(no);
        // Only the pressed button's field holds a usable name. For 7, button 8's field says
        // NoSuchDialog, and the other way round, so a button that reads the wrong field opens no
        // list and fails.
        sample->m_Button7DialogName = no == 7 ? UIDialogRoomAddItems::TemplateName : "NoSuchDialog";
        sample->m_Button8DialogName = no == 8 ? UIDialogRoomAddItems::TemplateName : "NoSuchDialog";
        ASSERT_TRUE(sample->Press(no));
        engine::SceneObject* front = UIDialogManager::Instance()->FrontDialog();
        ASSERT_NE(front, nullptr);
        auto* list = front->GetComponent<UIDialogRoomAddItems>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetFloor(101700004), 1);
        EXPECT_EQ(list->GetFloor(102500003), 1);
        EXPECT_EQ(list->GetFloor(104200001), 2);
        EXPECT_EQ(list->GetFloor(104500001), 2);
        EXPECT_EQ(list->GetFloor(104600001), 0);
        UIDialogManager::Instance()->RemoveForceBackDialogs();
        Frames(2);
    }
    // The parameters come from a static function, so the starting floor and first tab can be
    // checked without opening a dialog.
    const auto extra = SampleOption::RoomItemListParams();
    EXPECT_EQ(extra->m_NowFloor, 1);
    EXPECT_EQ(extra->m_FirstSelectIndex, 5);
}

// Adds a table of three outfits and a cloud player to the sample fixture, for the one button that
// depends on both.
class DebugSamplesClothTest : public DebugSamplesTest {
protected:
    void SetUp() override
    {
        vesktest::ResetCloud();
        // Has to be filled before the base SetUp, because that is where Start() is called.
        clothTable = testdata::Table(
            {"ID", "Genre", "ItemName", "GetLocation"},
            {{300000001, 6, "NAME_1", 0}, {300000002, 6, "NAME_2", 0}, {300000003, 6, "NAME_3", 0}});
        DebugSamplesTest::SetUp();
    }
    void TearDown() override
    {
        Connection::ResetForTesting();
        DebugSamplesTest::TearDown();
    }
};

TEST_F(DebugSamplesClothTest, TheOutfitSelectorGetsEveryOutfitAndStartsOnTheWornOne)
{
    // Begins with a new player's document and changes only the outfits: the player has the first
    // and third and wears the third.
    nlohmann::json status = Connection::NewPlayerStatusDocument();
    status["cloth_list"] = {300000001, 300000003};
    status["select_cloth_id"] = 300000003;
    ASSERT_TRUE(vesktest::SetStatusDocument(status));
    SampleOption* sample = MakeSampleOption();
    auto* selector = engine::CreateObject("Selector")->AddComponent<UIClothItemSelector>();
    sample->m_ClothSelector = selector;
    ASSERT_TRUE(sample->Press(27));
    // The second outfit is listed although the player does not have it, so the list follows the
    // outfit table and not the player's own outfits.
    EXPECT_THAT(selector->ItemList(), ElementsAre(300000001, 300000002, 300000003));
    Frames(5);
    // The first selection shown is the worn outfit: its main button says so.
    EXPECT_EQ(selector->GetMainButtonMode(), UIClothItemSelector::MainButtonMode::NowWare);
}

// Button 21 builds the room item strip over the test list (the artist's row,
// then twice ten room items) with the fifth row under the cursor; a second
// press builds it again rather than adding rows.
TEST_F(DebugSamplesTest, TheRoomItemStripButtonBuildsTheStripOverTheTestListAndRebuildsIt)
{
    using StripMode = RoomItemHorizontalScroll::Mode;
    RegisterRoomItemHorizontalScrollTemplates(eng);
    engine::SceneObject* canvas = engine::CreateObject("StripCanvas");
    QX::ZLUI::parts::Root(*canvas, {1920, 1080});
    canvas->AddComponent<engine::ui::Canvas>();
    RoomItemHorizontalScroll* strip = BuildRoomItemHorizontalScroll(*canvas);
    SampleOption* sample = MakeSampleOption();
    sample->m_RoomItemHorizontalScroll = strip;
    // Steps until the strip is back in Normal mode, for at most 120 frames, and reports whether it
    // got there. It serves both the first build and the rebuild.
    const auto built = [&] {
        for (int i = 0; i < 120 && strip->GetMode() != StripMode::Normal; ++i) {
            Frames(1);
        }
        return strip->GetMode() == StripMode::Normal;
    };
    ASSERT_TRUE(sample->Press(21));
    ASSERT_TRUE(built());
    const std::vector<int> items{101200006, 101700005, 102100002, 103700001, 104600001,
                                 104200001, 103800003, 103800002, 103500007, 103800001};
    // The artist's row is -1, followed by the ten items twice, which makes 1 + 10 + 10 = 21 rows.
    std::vector<int> expected{-1};
    expected.insert(expected.end(), items.begin(), items.end());
    expected.insert(expected.end(), items.begin(), items.end());
    EXPECT_EQ(strip->ItemList(), expected);
    EXPECT_EQ(strip->RowCount(), 21);
    // Indexes start at 0, so 4 is the fifth row.
    EXPECT_EQ(strip->SelectIndex(), 4);
    ASSERT_NE(strip->GetRoomItemHorizontalScrollOne(0), nullptr);
    EXPECT_EQ(strip->GetRoomItemHorizontalScrollOne(0)->ItemId(), -1) << "the artist's row first";
    // The artist's row shifts the items by one, so row 5 shows the item at index 4 of the list,
    // 104600001.
    EXPECT_EQ(strip->GetRoomItemHorizontalScrollOne(5)->ItemId(), 104600001);
    // Moved away, then pressed again: built again over the same list.
    strip->SetSelect(9);
    ASSERT_TRUE(sample->Press(21));
    // Must be checked before any frame is stepped. If the strip were still in Normal mode, the
    // wait below would succeed at once on the old rows.
    EXPECT_NE(strip->GetMode(), StripMode::Normal) << "the rebuild was taken";
    ASSERT_TRUE(built());
    // Still 21 and not 42, so the old rows were replaced.
    EXPECT_EQ(strip->RowCount(), 21);
    EXPECT_EQ(strip->SelectIndex(), 4);
}

TEST_F(DebugSamplesTest, TheSnapBannerLabelsEachTestBannerWithItsIndex)
{
    eng.RegisterTemplate("SampleBanner", [](engine::SceneObject& root) {
        QX::ZLUI::parts::Place(root, {0, 0}, {400, 200});
        root.AddComponent<QX::ZLUI::TouchButton>();
        auto* content = root.AddComponent<QX::ZLUI::UISnapBannerButton>();
        // The label has to be wired to m_Text, because the loop below reads each banner's text and
        // arguments through that field.
        content->m_Text = QX::ZLUI::parts::Text(root, "Label", {0, 0}, {300, 60});
    });
    engine::SceneObject* carousel = engine::CreateObject("Banner");
    QX::ZLUI::parts::Place(*carousel, {0, 0}, {400, 200});
    auto* banner = carousel->AddComponent<QX::ZLUI::UISnapBannerController>();
    engine::SceneObject* content = QX::ZLUI::parts::Child(*carousel, "Content", {0, 0}, {400, 200});
    banner->m_ContentObject = content;
    QX::ZLUtil::DateTimeUtility::SetServerTime(1700000000);
    SampleOption* sample = MakeSampleOption();
    sample->m_SnapBanner = banner;
    // All three entries are the same, so only the index given to each banner can make the labels
    // differ.
    sample->m_TestBannerList = std::vector<QX::ZLUI::UISnapBannerController::Info>(
        3, QX::ZLUI::UISnapBannerController::Info("SampleBanner"));
    ASSERT_TRUE(sample->Press(31));
    Frames(2);
    std::vector<std::string> labels;
    for (engine::Transform* child : content->GetTransform().Children()) {
        auto* button = child->GetSceneObject().GetComponent<QX::ZLUI::UISnapBannerButton>();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->m_Text->label().has_value());
        // The label is one shared key with a placeholder. The index travels separately as the
        // first argument, so both are checked.
        EXPECT_EQ(*button->m_Text->label(), "BANNER_{0}");
        // A banner without arguments yields an empty string, which fails the comparison below
        // instead of reading past the end.
        labels.push_back(button->m_Text->m_args.empty() ? "" : button->m_Text->m_args[0]);
    }
    // Sorted so that the check does not depend on the order of the children. The sort is by text,
    // which suits one-digit indexes; "10" would come before "2".
    std::sort(labels.begin(), labels.end());
    EXPECT_THAT(labels, ElementsAre("0", "1", "2"));
}

TEST_F(DebugSamplesTest, TheShowcaseStartsItsScrollingLine)
{
    engine::SceneObject* holder = engine::CreateObject("Line");
    auto* line = holder->AddComponent<QX::ZLUI::UITextLineScroll>();
    line->m_Text = QX::ZLUI::parts::Text(*holder, "Text", {0, 0}, {300, 60});
    // Created without MakeSampleOption, because the line must be assigned before the first frame,
    // in which the showcase starts it.
    auto* sample = engine::CreateObject("SampleOption")->AddComponent<SampleOption>();
    sample->m_TextLineScroll = line;
    ASSERT_EQ(line->GetMode(), QX::ZLUI::UITextLineScroll::Mode::None);
    Frames(1);
    EXPECT_NE(line->GetMode(), QX::ZLUI::UITextLineScroll::Mode::None);
}

TEST_F(DebugSamplesTest, TheGameItemsGetOpensOnlyOnceThePiecesGetCloses)
{
    SampleOption* sample = MakeSampleOption();
    ASSERT_TRUE(sample->Press(5));
    // Half a second passes with the first dialog left unanswered, and the count must still be 1,
    // so the second one is not on a timer.
    Frames(30);
    ASSERT_EQ(opened.size(), 1u);
    DecideFront(true);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].name, "UIDialogItemGet");
    EXPECT_THAT(opened[1].args, ElementsAre("802001001", "0", "3"));
}

TEST_F(DebugSamplesTest, ThePauseStaysOpenUntilTheLeaveQuestionSaysYes)
{
    SampleOption* sample = MakeSampleOption();
    ASSERT_TRUE(sample->Press(9));
    // Uses at(), which throws on an empty list, so a press that opened nothing fails the test
    // cleanly.
    EXPECT_THAT(opened.at(0).args, ElementsAre("10", "20", "30"));
    // No on the pause raises the leave question, and No on that question returns to the pause. The
    // same No therefore means different things depending on which dialog is in front.
    DecideFront(false);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].name, "UIDialogPauseExit");
    DecideFront(false);
    EXPECT_TRUE(UIDialogManager::Instance()->IsCreatedDialog("UIDialogPause")) << "No to leaving keeps the pause";
    // No again asks again; this time Yes.
    DecideFront(false);
    ASSERT_EQ(opened.size(), 3u);
    // This Yes answers the third dialog opened, the second leave question, and it closes the pause
    // underneath as well.
    DecideFront(true);
    Frames(30);
    EXPECT_FALSE(UIDialogManager::Instance()->IsCreatedDialog("UIDialogPause"));
}

TEST_F(DebugSamplesTest, ThePopUpButtonQueuesAThreeLinePopUp)
{
    // The shared SetUp does not register these widget templates, so the test adds them before the
    // pop-up is built.
    QX::ZLUI::RegisterWidgetTemplates(eng);
    engine::SceneObject* top = engine::CreateObject("PopUps");
    auto* popUps = top->AddComponent<QX::ZLUI::UIPopUpManager>();
    popUps->m_Top = top;
    SampleOption* sample = MakeSampleOption();
    ASSERT_TRUE(sample->Press(30));
    Frames(2);
    ASSERT_NE(popUps->NowPopUp(), nullptr);
    const auto* text = popUps->NowPopUp()->GetSceneObject().GetComponentInChildren<engine::ui::RichTextLabel>();
    ASSERT_NE(text, nullptr);
    // The three lines sit in a single label, joined by line breaks, so they are one pop-up and not
    // three queued ones.
    EXPECT_EQ(text->Text(), "Pop-up line 1\nPop-up line 2\nPop-up line 3");
}

TEST_F(DebugSamplesTest, TheGachaButtonSetsTheDebugNotesAndClearsTheOnceMore)
{
    SampleOption* sample = MakeSampleOption();
    // Set to true first, so that finding it false afterwards shows the button cleared it.
    GachaRoot::DoneOnceOneMore = true;
    ASSERT_TRUE(sample->Press(SampleOption::kGachaButton));
    EXPECT_TRUE(GachaRoot::GlobalUseDebugNote);
    EXPECT_EQ(GachaRoot::GlobalDebugNoteNum, 5000);
    EXPECT_FALSE(GachaRoot::DoneOnceOneMore);
}

TEST_F(DebugSamplesTest, TheNestedPairClosesTheFirstOnlyOnTheSecondsYes)
{
    auto* sample = engine::CreateObject("DialogSample")->AddComponent<DialogSample>();
    Frames(1);
    sample->Open(4);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "UIDialogWarningYN");
    EXPECT_EQ(opened[0].message, "Are you sure??");
    DecideFront(true);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].message, "Are you really sure???");
    DecideFront(false);
    EXPECT_TRUE(UIDialogManager::Instance()->IsCreatedDialog("UIDialogWarningYN")) << "the second's No keeps it";
    // The first Yes answers the first dialog, which asks the second question again. The next Yes
    // answers that question, and only then does the first dialog close.
    DecideFront(true);
    DecideFront(true);
    Frames(30);
    EXPECT_FALSE(UIDialogManager::Instance()->IsCreatedDialog("UIDialogWarningYN"));
}

TEST_F(DebugSamplesTest, TheTimedThreeArriveAtZeroOneAndTwoSeconds)
{
    auto* sample = engine::CreateObject("DialogSample")->AddComponent<DialogSample>();
    Frames(1);
    sample->Open(5);
    ASSERT_EQ(opened.size(), 1u);
    // 50 frames are about 0.83 s, just short of the second dialog. The next 15 bring the total to
    // 65, about 1.08 s, and 60 more make 125, about 2.08 s, so each check falls shortly after an
    // arrival.
    Frames(50);
    EXPECT_EQ(opened.size(), 1u) << "not before a second";
    Frames(15);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].name, "UIDialogNormalYN");
    Frames(60);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2].name, "UIDialogNormalOK");
    // Three more seconds without a new entry show that the sequence ends at three.
    Frames(180);
    EXPECT_EQ(opened.size(), 3u);
}

TEST_F(DebugSamplesTest, TheInputTestShowsEachChangeInItsLabel)
{
    // Opened by template name through the manager, since no showcase button is involved. The front
    // object is the test dialog itself and not a recorder.
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "TestDialogInput";
    engine::SceneObject* o = UIDialogManager::OpenRegisteringTemplate(params);
    ASSERT_NE(o, nullptr);
    auto* d = o->GetComponent<TestDialogInput>();
    ASSERT_NE(d, nullptr);
    Frames(30);
    ASSERT_TRUE(d->m_InputNum && d->m_InputDec && d->m_Label);
    // EndEdit stands in for the player finishing an entry. Both fields write to the same label, so
    // it shows whichever was finished last.
    d->m_InputNum->m_InputField->EndEdit("12345");
    EXPECT_EQ(d->m_Label->Text(), "Input NUM:12345");
    d->m_InputDec->m_InputField->EndEdit("678");
    EXPECT_EQ(d->m_Label->Text(), "Input DEC:678");
    EXPECT_EQ(d->m_InputNum->m_InputField->CharacterLimit(), 10);
}

TEST(UIDebugSampleOptionTest, TheButtonChangesToTheNextSampleScene)
{
    engine::Engine eng;
    bool loaded = false;
    // The flag is set by the scene's own builder, so it turns true only when the second scene is
    // really being created.
    eng.RegisterScene("WidgetSampleB", [&loaded](engine::Scene&) { loaded = true; });
    eng.CreateScene("WidgetSampleA");
    engine::CreateObject("SceneController")->AddComponent<QX::ZLScene::SceneController>();
    auto* button = engine::CreateObject("Next")->AddComponent<UIDebugSampleOption>();
    button->m_NextSceneName = "WidgetSampleB";
    button->m_ThisSceneName = "WidgetSampleA";
    // Two frames let the controller and the button start before the click.
    eng.StepFrames(2);
    button->OnClick();
    // Gives the change up to 300 frames, five seconds, and stops as soon as the scene is built.
    for (int i = 0; i < 300 && !loaded; ++i) {
        eng.Step(kSampleDt);
    }
    EXPECT_TRUE(loaded);
}

TEST(SampleOptionStartTest, WithoutADialogStackTheShowcaseMakesOneFromItsTemplateAndRegistersItsDialogs)
{
    engine::Engine eng;
    // Counts how often the stack's template is built, which separates a newly made stack from one
    // that was reused.
    int made = 0;
    eng.RegisterTemplate("SampleDialogStack", [&made](engine::SceneObject& root) {
        ++made;
        root.AddComponent<UIDialogManager>();
    });
    // An empty builder is enough, because the test counts registrations and never opens this
    // dialog.
    eng.RegisterTemplate("UIDialogRankUp", [](engine::SceneObject&) {});
    eng.CreateScene("SampleOption");
    // The template names are set before the first frame, since the showcase reads them when it
    // starts. Calling this twice gives two showcases side by side.
    const auto start = [&eng] {
        auto* sample = engine::CreateObject("SampleOption")->AddComponent<SampleOption>();
        sample->m_DialogManagerTemplate = "SampleDialogStack";
        sample->m_DialogTemplates = {"UIDialogRankUp"};
        eng.StepFrames(2);
        return sample;
    };
    SampleOption* first = start();
    ASSERT_EQ(made, 1);
    ASSERT_NE(eng.FindObject("DialogCanvas"), nullptr);
    ASSERT_NE(UIDialogManager::Instance(), nullptr);
    EXPECT_EQ(UIDialogManager::Instance()->TemplateCount("UIDialogRankUp"), 1);
    start();
    EXPECT_EQ(made, 1) << "a stack that exists is used";
    // Only the first showcase is destroyed, and a frame is stepped so the removal takes effect.
    // The one registration still counted belongs to the second.
    engine::Destroy(&first->GetSceneObject());
    eng.StepFrames(1);
    EXPECT_EQ(UIDialogManager::Instance()->TemplateCount("UIDialogRankUp"), 1) << "the first's registration is gone";
}

} // namespace
