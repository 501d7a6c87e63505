// The item-get chain: which dialogs a grant unlocks, the show times, the
// chain's order, and that the chain only shows what the grant step gave.
#include <gtest/gtest.h>

#include <algorithm>

#include "cloud/login_bonus.h"
#include "content/global_audio_player.h"
#include "content/resident_audio.h"
#include "platform/audio/cue_sheet_registry.h"

#include "platform/catalogue/catalogue.h"
#include "platform/engine/log.h"
#include "platform/ui/image.h"
#include "shop/ui_dialog_vesk_message.h"
#include "tests/shop/reward_fixture.h"
#include "run_entry/vesk_message_window.h"
#include "ui/rank_up_widgets.h"

namespace rewardtest {
namespace {

using Flags = UIDialogItemGet::DispFlags;

// ---------------------------------------------------------------- the flag table

struct FlagCase {
    // Levels run from 0 to 3 in this table. The level reached is fromLevel + rise, and overPiece
    // counts the pieces left over past the top level.
    int fromLevel;
    int rise;
    int overPiece;
    bool complete, message, voice, surplus;
};

// Each dialog belongs to one level being crossed: complete on reaching 1, message on reaching 2,
// voice on reaching 3. From 1 with rise 2 the level goes to 3, so message and voice are set but
// complete, crossed earlier, is not. The surplus flag needs both a final level of 3 and leftover
// pieces, and does not need a rise: from 3, rise 0, over 2 sets it alone.
TEST(ItemGetFlagsTest, FromLevelAndRiseDecideTheUnlockedDialogs)
{
    const std::vector<FlagCase> cases = {
        // from, rise, surplus -> complete, message, voice, surplus shown
        {0, 0, 0, false, false, false, false},
        {0, 1, 0, true, false, false, false},
        {0, 2, 0, true, true, false, false},
        {0, 3, 0, true, true, true, false},
        {0, 3, 5, true, true, true, true},
        {1, 1, 0, false, true, false, false},
        {1, 2, 0, false, true, true, false},
        {1, 2, 4, false, true, true, true},
        {2, 1, 0, false, false, true, false},
        {2, 1, 1, false, false, true, true},
        {3, 0, 0, false, false, false, false},
        {3, 0, 2, false, false, false, true},
        // a surplus below the top level is never shown
        {0, 1, 3, true, false, false, false},
        {1, 0, 0, false, false, false, false},
        {2, 0, 0, false, false, false, false},
    };
    for (const FlagCase& c : cases) {
        const Flags f = UIDialogItemGet::CalcDispFlags(c.fromLevel, c.rise, c.overPiece);
        SCOPED_TRACE("from " + std::to_string(c.fromLevel) + " rise " + std::to_string(c.rise) + " over " +
                     std::to_string(c.overPiece));
        EXPECT_EQ(f.m_Complete, c.complete);
        EXPECT_EQ(f.m_Awakening1, c.message);
        EXPECT_EQ(f.m_Awakening2, c.voice);
        EXPECT_EQ(f.m_OverPiece, c.surplus);
    }
}

// ---------------------------------------------------------------- what one dialog shows

class ItemGetTest : public RewardFixture {};

// The dialog's arguments are the item id, the count held before the grant and the count granted,
// all as text. The expected added value is the total after the grant, cut at the piece cap, and
// not the granted count itself.
struct ShowCase {
    const char* name;
    std::vector<std::string> args;
    int has, added, from, to, over;
    bool complete, message, voice, surplus;
    float showSec;
};

// Ten pieces make a level and 30 is the cap, so 5 + 10 = 15 pieces go from level 0 to 1, and 0 +
// 35 stops at 30, which is level 3 with 5 over. The show time is 6 s in the cases where at least
// one flag is set and 3 s in the others. An argument that is not wholly a number counts as 0: "3y"
// does not read as 3.
TEST_F(ItemGetTest, EachGrantShowsItsCountsLevelsAndShowTime)
{
    const std::vector<ShowCase> cases = {
        {"rarity 3: 5 + 10 completes",
         {std::to_string(kLamp + kPiece), "5", "10"},
         5,
         15,
         0,
         1,
         0,
         true,
         false,
         false,
         false,
         6.0f},
        {"0 + 35: capped at 30, 5 over",
         {std::to_string(kLamp + kPiece), "0", "35"},
         0,
         30,
         0,
         3,
         5,
         true,
         true,
         true,
         true,
         6.0f},
        {"rarity 4 at the top: only the surplus",
         {std::to_string(kStatue + kPiece), "30", "2"},
         30,
         30,
         3,
         3,
         2,
         false,
         false,
         false,
         true,
         6.0f},
        {"a game item: no chain", {std::to_string(kPower), "4", "3"}, 4, 7, 0, 0, 0, false, false, false, false, 3.0f},
        {"rarity 2: no count, nothing unlocks",
         {std::to_string(kBench), "0", "1"},
         0,
         1,
         0,
         0,
         0,
         false,
         false,
         false,
         false,
         3.0f},
        {"unreadable arguments", {"x", "", "3y"}, 0, 0, 0, 0, 0, false, false, false, false, 3.0f},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* d = Open("UIDialogItemGet", c.args)->GetComponent<UIDialogItemGet>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->HasNum(), c.has);
        EXPECT_EQ(d->AddedNum(), c.added);
        EXPECT_EQ(d->FromLevel(), c.from);
        EXPECT_EQ(d->ToLevel(), c.to);
        EXPECT_EQ(d->OverPieceNum(), c.over);
        EXPECT_EQ(d->Flags().m_Complete, c.complete);
        EXPECT_EQ(d->Flags().m_Awakening1, c.message);
        EXPECT_EQ(d->Flags().m_Awakening2, c.voice);
        EXPECT_EQ(d->Flags().m_OverPiece, c.surplus);
        EXPECT_FLOAT_EQ(d->ItemShowTimer(), c.showSec);
        // Removed without pressing OK, so the follow-up dialogs of an unlocking case are not
        // played and the next case starts with nothing of this one in front.
        UIDialogManager::Instance()->RemoveDialog(&d->GetSceneObject());
        Frames(2);
    }
}

// At 60 frames a second the 3 s are 180 frames. The button is looked for at 2, 167 and 187 frames
// after the dialog becomes selectable, which leaves some frames of slack on both sides of the
// limit.
TEST_F(ItemGetTest, TheOKButtonWaitsForTheShowTime)
{
    auto* d = Open("UIDialogItemGet", {std::to_string(kPower), "0", "1"})->GetComponent<UIDialogItemGet>();
    // The window opens first; the 3 s run from then.
    for (int i = 0; i < 60 && d->GetMode() != QX::ZLDialog::UIDialogBase::Mode::Select; ++i) {
        // Bounded at 60 frames, so a dialog that never reaches Select fails the checks below
        // instead of hanging the run.
        Frames(1);
    }
    Frames(2);
    EXPECT_FALSE(d->IsOKButtonShown());
    Frames(165);
    EXPECT_FALSE(d->IsOKButtonShown()) << "shown before 3 s";
    Frames(20);
    EXPECT_TRUE(d->IsOKButtonShown());
    // Showing the button does not close anything: the dialog stays in Wait until OK is pressed.
    EXPECT_EQ(d->GetSelectMode(), UIDialogItemGet::SelectMode::Wait);
}

// The texts are checked as message keys and arguments, not as translated words, so no language
// data matters here. A piece id resolves to the name of its room item, and an id found in no table
// (123) leaves the name empty without stopping the dialog.
TEST_F(ItemGetTest, NamesAndCountsComeFromMessageLabelsForEveryGenre)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {kPower, "ITEM_NAME_POWER"},
        {kLamp, "ROOM_NAME_LAMP"},
        {kLamp + kPiece, "ROOM_NAME_LAMP"},
        {kCostume, "CLOTH_NAME"},
        {123, ""},
    };
    for (const auto& [id, label] : cases) {
        SCOPED_TRACE(id);
        auto* d = Open("UIDialogItemGet", {std::to_string(id), "0", "2"})->GetComponent<UIDialogItemGet>();
        EXPECT_EQ(d->m_ItemNameText->label().value_or(""), label);
        EXPECT_EQ(d->m_NumText->label().value_or(""), UIDialogItemGet::ITEM_NUM_MESSAGE_KEY);
        EXPECT_EQ(d->m_NumText->m_args, std::vector<std::string>{"2"});
        // An outfit shows no count label and its icon area moves down.
        EXPECT_EQ(d->m_NumText->GetSceneObject().ActiveSelf(), id != kCostume);
        UIDialogManager::Instance()->RemoveDialog(&d->GetSceneObject());
        Frames(2);
    }
}

// ---------------------------------------------------------------- the chain over a real grant

class ItemGetChainTest : public RewardFixture {
protected:
    // Presses OK on every dialog of the chain until the item-get dialog
    // itself has closed; the names of the dialogs the chain opened after it.
    std::vector<std::string> RunChain()
    {
        // The opened list keeps growing through a test. Remembering its length here leaves out the
        // item-get dialog that the test opened before this call.
        const size_t first = opened.size();
        // The bound must exceed the longest chain: three levels plus a surplus take seven presses,
        // the item-get dialog and six more. A chain that never ends stops after eight and then
        // fails the caller's comparison.
        for (int guard = 0; guard < 8 && UIDialogManager::Instance()->FrontDialog() != nullptr; ++guard) {
            // The failure is added by hand because the ASSERT macros return without a value and
            // cannot be used in a function that returns one.
            if (!PressFrontOK()) {
                ADD_FAILURE() << "an OK button never showed";
                break;
            }
        }
        return {opened.begin() + static_cast<long>(first), opened.end()};
    }
};

// The order to keep is grant first, presentation second. The dialogs read the outcome the grant
// left behind, so their arguments must describe that same grant: 0 pieces before and 35 given.
TEST_F(ItemGetChainTest, ThreeLevelsAtOnceChainTheDialogsInOrderAndShowWhatTheGrantGave)
{
    // 800 leaves room for only 200 below the cap, so the 500 crystals of the surplus are partly
    // lost and the shown amount must differ from the converted one.
    M::AddGameItem(kCrystal, 800);
    M::AddAnyItem(kLamp + kPiece, 35, true, nullptr, nullptr);
    Frames(1);
    // The grant gave everything: the pieces to the cap, 5 x 100 crystals cut
    // at the cap of 1000, and 300 + 600 hearts.
    ASSERT_EQ(M::GetRoomItem(kLamp)->GetPiece(), 30);
    ASSERT_EQ(M::GetGameItemNum(kCrystal), 1000);
    ASSERT_EQ(M::GetHeart(), 900);

    Open("UIDialogItemGet", {std::to_string(kLamp + kPiece), "0", "35"});
    const auto chain = RunChain();
    // Each message dialog is followed by its own rank-up, since both heart gains raise the rank (1
    // to 4, then 4 to 10). The crystal conversion comes last.
    EXPECT_EQ(chain,
              (std::vector<std::string>{"UIDialogCompleteRoomItem", "UIDialogVeskMessage", "UIDialogRankUp",
                                        "UIDialogVeskVoiceMessage", "UIDialogRankUp", "UIDialogConvertCrystal"}));
    // What the dialogs showed: the hearts of each step and the crystals that fitted.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "vesk message: \"ROOM_NAME_LAMP\", +300 hearts, rank 1 -> 4"),
              trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "vesk message: \"ROOM_NAME_LAMP\", +600 hearts, rank 4 -> 10"),
              trace.end());
    EXPECT_NE(
        std::find(trace.begin(), trace.end(), "item-get: surplus 5 pieces are 500 crystals, 200 given: 800 -> 1000"),
        trace.end());
    // The file holds the grant, and the presentation added nothing to it.
    Reopen();
    // The crystals already stand at their cap, so a second grant by the dialogs would not show in
    // this count. The heart total on the next line is the one that would reveal it.
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 1000);
    EXPECT_EQ(M::GetHeart(), 900);
}

// Uses the statue already at its 30 pieces, so both added pieces are surplus at 300 crystals each.
// The total of 600 lies below the cap of 1000, and a conversion granted twice would therefore
// change the count.
TEST_F(ItemGetChainTest, APresentationOpenedAgainAfterARestartGrantsNothing)
{
    M::AddRoomItem(kStatue, 30);
    M::AddAnyItem(kStatue + kPiece, 2, true, nullptr, nullptr);
    Frames(1);
    // The process stops before anything is presented.
    Reopen();
    ASSERT_EQ(M::GetGameItemNum(kCrystal), 600);
    // Shown again: the chain runs, its conversion shows nothing as new.
    Open("UIDialogItemGet", {std::to_string(kStatue + kPiece), "30", "2"});
    const auto chain = RunChain();
    // From level 3 to level 3 no level is crossed, so the surplus is the only flag set and the
    // conversion the only dialog that follows.
    EXPECT_EQ(chain, (std::vector<std::string>{"UIDialogConvertCrystal"}));
    EXPECT_NE(std::find(trace.begin(), trace.end(), "item-get: surplus 2 pieces are 600 crystals, 0 given: 600 -> 600"),
              trace.end());
    Reopen();
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 600);
    EXPECT_EQ(M::GetHeart(), 0);
}

// 15 + 5 = 20 pieces cross from level 1 to 2, which unlocks the message alone.
TEST_F(ItemGetChainTest, TheLoginBonusFormShowsItsStoredHeartsAndAddsNone)
{
    // The message level of a login-bonus grant whose outcome the chain did
    // not keep (shown from the login bonus's stored result).
    HeartGainResult stored{2, 1, 150, 1};
    LoginBonusManager::SetCalcHeartResult(stored);
    // The total is set as if the 150 hearts had already been granted, so any heart added by the
    // presentation would push it above 150 at the end.
    M::SetHeart(150);
    Open("UIDialogItemGetDirectingOnly", {std::to_string(kLamp + kPiece), "15", "5"});
    const auto chain = RunChain();
    EXPECT_EQ(chain, (std::vector<std::string>{"UIDialogVeskMessageDirectingOnly", "UIDialogRankUp"}));
    EXPECT_NE(std::find(trace.begin(), trace.end(), "vesk message: \"ROOM_NAME_LAMP\", +150 hearts, rank 1 -> 2"),
              trace.end());
    EXPECT_EQ(M::GetHeart(), 150);
}

// With only the item id as argument, the hearts and the ranks gained read as 0. The dialog then
// closes on OK with no rank-up after it.
TEST_F(ItemGetChainTest, AMessageDialogWithoutAGrantsResultAddsNoHearts)
{
    M::SetHeart(50);
    for (const char* name : {"UIDialogVeskMessage", "UIDialogVeskVoiceMessage"}) {
        SCOPED_TRACE(name);
        auto* d = Open(name, {std::to_string(kLamp)})->GetComponent<UIDialogVeskMessage>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->AddExp(), 0);
        EXPECT_EQ(d->UpRank(), 0);
        ASSERT_TRUE(PressFrontOK());
        EXPECT_EQ(M::GetHeart(), 50);
    }
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "UIDialogRankUp"), 0);
}

// The arguments after the item id are the hearts gained, the rank before and the rank after, so
// the rise is 7 - 1 = 6. Six ranks at once still open a single rank-up dialog.
TEST_F(ItemGetChainTest, OKWaitsForTheHeartPopUpAndTheRankUp)
{
    auto* d =
        Open("UIDialogVeskVoiceMessage", {std::to_string(kLamp), "600", "1", "7"})->GetComponent<UIDialogVeskMessage>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->AddExp(), 600);
    EXPECT_EQ(d->UpRank(), 6);
    EXPECT_FALSE(d->IsOKButtonShown());
    // The wait before the pop-up (1 s) and the pop-up (3.8 s), then one rank-up.
    Frames(60 * 5 + 30);
    EXPECT_FALSE(d->IsOKButtonShown());
    ASSERT_NE(Front<UIDialogRankUp>(), nullptr);
    EXPECT_EQ(Front<UIDialogRankUp>()->SrcRank(), 1);
    EXPECT_EQ(Front<UIDialogRankUp>()->DstRank(), 7);
    ASSERT_TRUE(PressFrontOK());
    EXPECT_TRUE(d->IsOKButtonShown());
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "UIDialogRankUp"), 1);
}

// ---------------------------------------------------------------- the message dialog's picture

class VeskMessagePictureTest : public RewardFixture {
protected:
    void Author() override
    {
        // Replaces the whole room item table, so the lamp and the statue are its only rows. Values
        // match the columns by position. The picture is looked up at the row's Address with
        // "_icon" added.
        tables["MasterRoomItem"] = {Table(
            {"ID", "Genre", "SubCategory", "ItemName", "ConvertNum", "Colors", "Rare", "Destination", "VeskMessage",
             "VeskVoice", "Address"},
            json::array({{kLamp, 1, 6, "ROOM_NAME_LAMP", 10, "", 3, 0, "VESK_MESSAGE_LAMP", "VO_LAMP", "RoomItem/lamp"},
                         {kStatue, 1, 6, "ROOM_NAME_STATUE", 10, "", 4, 0, "VESK_MESSAGE_STATUE", "VO_STATUE",
                          "RoomItem/statue"}}))};
    }
};

TEST_F(VeskMessagePictureTest, TheItemsPictureShowsOnceItsAddressHasLoaded)
{
    // Only the lamp's picture is put in the catalogue. The statue's row names an address too, but
    // nothing is registered there, which is what the missing-picture test relies on.
    engine::catalogue::Catalogue::AddDocument("RoomItem/lamp_icon", {}, "Sprite", json::object());
    for (const char* name : {"UIDialogVeskMessage", "UIDialogVeskVoiceMessage"}) {
        SCOPED_TRACE(name);
        // A piece id names the same item and picture.
        auto* d = Open(name, {std::to_string(kLamp + kPiece)})->GetComponent<UIDialogVeskMessage>();
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->IsPictureShown()) << "hidden until the load completes";
        Frames(5);
        ASSERT_TRUE(d->IsPictureShown());
        auto* image = d->m_2DImageTop->GetComponent<engine::ui::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Sprite(), "RoomItem/lamp_icon");
        ASSERT_TRUE(PressFrontOK());
    }
}

TEST_F(VeskMessagePictureTest, AMissingPictureLeavesItsAreaHiddenSaysSoAndTheDialogStillCloses)
{
    // The capture has to exist before the dialog opens, because the warning is logged while the
    // picture is being loaded.
    engine::ScopedLogCapture log;
    auto* d = Open("UIDialogVeskMessage", {std::to_string(kStatue)})->GetComponent<UIDialogVeskMessage>();
    ASSERT_NE(d, nullptr);
    Frames(5);
    EXPECT_FALSE(d->IsPictureShown());
    EXPECT_TRUE(log.Contains("no picture at \"RoomItem/statue_icon\"", engine::LogLevel::Warning));
    // The message window is built independently of the picture, so the text and the OK button
    // remain usable.
    EXPECT_NE(d->Window(), nullptr);
    ASSERT_TRUE(PressFrontOK());
    EXPECT_EQ(UIDialogManager::Instance()->FrontDialog(), nullptr);
}

// The voice message's play button, touched by a finger: it takes no touch
// while the hearts are shown, then plays the item's voice from the cue
// sheet named after the cue.
TEST_F(ItemGetChainTest, TheVoiceButtonPlaysTheItemsVoiceOnceTheHeartsAreShown)
{
    // The sheet has to be in the catalogue and the resident audio built before the voice can be
    // played. The file carries the cue's name behind a "JA_" prefix.
    engine::catalogue::Catalogue::AddDocument(
        engine::audio::CueSheetRegistry::FileAddress("JA_VO_LAMP.acb"), {}, "CueSheetFile",
        {{"categories", json::array()},
         {"cues", json::array({{{"name", "VO_LAMP"}, {"length", 1500}, {"loop", false}}})},
         {"loadFrames", 0}});
    eng.Build([] { QX::ZLAudio::BuildResidentAudio({}); });
    Frames(2);
    // The rank before and after are both 1, so no rank-up dialog opens over this one and its OK
    // button appears without a press in between.
    auto* d = Open("UIDialogVeskVoiceMessage", {std::to_string(kLamp), "600", "1", "1"})
                  ->GetComponent<UIDialogVeskMessage>();
    ASSERT_NE(d, nullptr);
    auto* window = dynamic_cast<VeskMessageVoiceWindow*>(d->Window());
    ASSERT_NE(window, nullptr);
    const std::string button = "DialogCanvas/UIDialogVeskVoiceMessage(Clone)/VeskMessageWindowTop/"
                               "UIVeskMessageVoiceWindow(Clone)/VoiceButton";
    // Half a second in, the dialog is still in the 1 s wait before the heart pop-up, so the button
    // exists but must not react.
    Frames(30);
    // Without this check a wrong scene path would make the tap below miss, and the silence would
    // look like a refused touch.
    ASSERT_NE(driver().Find(button), nullptr);
    // Before the hearts: untouchable.
    EXPECT_FALSE(window->IsTouchable());
    driver().Tap(button);
    Frames(2);
    EXPECT_FALSE(QX::ZLAudio::GlobalAudioPlayer::IsPlaying("VO_LAMP"));
    // Together with the frames before it this is about 5.5 s, past the 4.8 s that the wait and the
    // pop-up take.
    Frames(60 * 5);
    ASSERT_TRUE(d->IsOKButtonShown());
    EXPECT_TRUE(window->IsTouchable());
    ASSERT_TRUE(driver().Tap(button));
    Frames(2);
    EXPECT_EQ(window->VoiceName(), "VO_LAMP");
    EXPECT_TRUE(QX::ZLAudio::GlobalAudioPlayer::IsPlaying("VO_LAMP"));
    ASSERT_TRUE(PressFrontOK());
    Frames(30);
    EXPECT_FALSE(QX::ZLAudio::GlobalAudioPlayer::IsPlaying("VO_LAMP")) << "closing stops the voice";
}

} // namespace
} // namespace rewardtest
