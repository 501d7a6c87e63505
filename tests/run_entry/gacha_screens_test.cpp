// What the gacha's screens show beyond their timing: the sounds at each
// step, the room-item icons of the result, the piece-get screen's 3D model
// by content address (a superseded load dropped and released), the heart
// count-up and the artist windows of a level-up, and the gacha's tutorial.
#include <gtest/gtest.h>

#include "content/global_audio_player.h"
#include "content/resident_audio.h"
#include "core/input_touch_manager.h"
#include "core/tutorial_link.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/hierarchy_path.h"
#include "platform/ui/event_system.h"
#include "platform/ui/raycast.h"
#include "run_entry/vesk_message_window.h"
#include "tests/run_entry/gacha_fixture.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_standard.h"
#include "ui/item_icons.h"
#include "ui/rank_up_widgets.h"
#include "ui/ui_room_item_icon.h"
#include "ui/ui_templates.h"

namespace gacha_screens_test {

using namespace gachatest;
using engine::audio::AudioLibrary;
using engine::audio::PlaybackRecord;
using engine::catalogue::Catalogue;
using Mode = GachaRoot::Mode;
using Step = GachaRoot::TutorialStep;
using QX::ZLDialog::UIDialogManager;

// One step is a sixtieth of a second, so 60 calls of Frame(kDt) make one second of scaled time.
constexpr float kDt = 1.0f / 60.0f;
// An id of its own, listed in MasterPieceItem rather than MasterRoomItem. Its row carries the same
// address as the lamp's row, RoomItem/106000003.
constexpr int kLampPiece = 1106000003;

// Lists a cue sheet in the catalogue under its .acb address, each cue 400 long and not looping.
// With `wave` set, an empty .awb document is listed beside it.
void AddSheet(const std::string& sheet, const std::vector<std::string>& cues, bool wave = false)
{
    // Made an array explicitly: a default json value is null, and would stay null if `cues` were
    // empty.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : cues)
        list.push_back({{"name", c}, {"length", 400}, {"loop", false}});
    Catalogue::AddDocument(engine::audio::CueSheetRegistry::FileAddress(sheet + ".acb"), {}, "CueSheetFile",
                           {{"categories", nlohmann::json::array()}, {"cues", list}, {"loadFrames", 0}});
    if (wave)
        Catalogue::AddDocument(engine::audio::CueSheetRegistry::FileAddress(sheet + ".awb"), {}, "WaveFile",
                               nlohmann::json::object());
}

// Tests set `lineUp` first, then call Open, which hands the notes over and creates the controller;
// from there they step frames through StepUntil, Hurry or PieceGetUntil. Every sound started along
// the way lands in `cues`, so a test can count starts after the fact.
class GachaScreensTest : public GachaFixture {
protected:
    // Null until Open runs. Screen, Hurry and PieceGetUntil go through it, so they need Open
    // first.
    GachaRoot* root = nullptr;
    // Names of the cues in the order they started. It is not cleared during a test, so Starts
    // counts from SetUp on.
    std::vector<std::string> cues;
    // Kept so that TearDown can take the listener out again.
    engine::ListenerId m_Started = 0;

    void SetUp() override
    {
        // The base goes first, so that the tables and content set below are laid over what it
        // prepares.
        GachaFixture::SetUp();
        // The lamp with a model, a message and a voice; the statue with a
        // model the catalogue does not list; the lamp's piece id.
        tables["MasterRoomItem"] = {Table(
            {"ID", "Genre", "SubCategory", "ConvertNum", "Colors", "Rare", "Destination", "Address", "PreviewScale",
             "PreviewPositionY", "VeskMessage", "VeskVoice", "ItemName"},
            json::array({{kChair, 1, 3, 1, "", 1, 0, "RoomItem/107000001", 100, 0, "", "", "ROOMITEM_CHAIR"},
                         {kLamp, 1, 8, 10, "", 3, 0, "RoomItem/106000003", 150, 20, "VESK_MESSAGE_LAMP",
                          "Voice_Vesk_Lamp", "ROOMITEM_LAMP"},
                         {kStatue, 1, 6, 5, "", 4, 0, "RoomItem/106000004", 100, 0, "", "", "ROOMITEM_STATUE"}}))};
        // Ties the piece id to the lamp through the shared address; the result test relies on this
        // to find the lamp behind a piece box.
        tables["MasterPieceItem"] = {
            Table({"ID", "Genre", "Address"}, json::array({{kLampPiece, 11, "RoomItem/106000003"}}))};
        // Only the lamp and the chair are added here. The statue's address is left out on purpose
        // of the missing-model test.
        content.emplace_back("RoomItem/106000003", "Template");
        content.emplace_back("RoomItem/107000001", "Template");
        // The listener writes into this fixture through `this`, so it must not outlive the test.
        m_Started = AudioLibrary::Started().Add([this](const PlaybackRecord& r) { cues.push_back(r.cue); });
    }
    void TearDown() override
    {
        // Removed before the base tears down, because sounds started later would otherwise still
        // be pushed into this fixture's `cues`.
        AudioLibrary::Started().Remove(m_Started);
        // The latency is set through a static call, so the 60 frames one test asks for are put
        // back here and do not slow the loads of the next test.
        Catalogue::SetLatencyFrames(0);
        GachaFixture::TearDown();
    }

    // Opens the scene in a fixed order: cue sheets into the catalogue, then the resident audio,
    // then the UI templates and resident UI, then the hand-over, and the controller last. In these
    // tests each 100 notes give one box, so Open(300) draws three and Open(900) nine.
    void Open(int notes, bool inTutorial = false)
    {
        Begin(inTutorial);
        // The only sheet here given a wave document as well; the other two are listed by their
        // cues alone.
        AddSheet("BGM_Gacha", {"BGM_Gacha"}, true);
        AddSheet("Out_Gacha_SE",
                 {"Menu_SE_Gacha_Subspace", "Menu_SE_Gacha_Subspace_Environment", "Menu_SE_Gacha_NoteNumbers",
                  "Menu_SE_Gacha_CountDown", "Menu_SE_Gacha_WhiteOut_1", "Menu_SE_Gacha_WhiteOut_2",
                  "Menu_SE_Gacha_LineUp", "Menu_SE_Gacha_Jewel_Blight", "Menu_SE_Gacha_Jewel_Disappear",
                  "Menu_SE_Gacha_GoalEffect_Blight", "Menu_SE_Gacha_Light_Scatter", "Menu_SE_Gacha_Jewel_Move"});
        AddSheet("JA_Voice_Vesk_Gacha", {"Voice_Vesk_Gacha_Start", "Voice_Vesk_Gacha_Result"});
        // Comes after the AddSheet calls, so the sheets are already listed when the resident audio
        // is built.
        eng.Build([] { QX::ZLAudio::BuildResidentAudio({}); });
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        RegisterGachaTemplates(eng);
        Frame();
        HandOver(notes);
        // The controller is created only after the hand-over, so the drawn notes are waiting when
        // it starts.
        root = engine::CreateObject("GachaRoot")->AddComponent<GachaRoot>();
    }
    template <class T>
    T* Screen()
    {
        // Null both when no screen is up and when the current one is of another type, so callers
        // use it to ask which screen is showing. Fetch it again after a change of mode, since the
        // current screen may be another object by then.
        auto* obj = root->CurrentScreen();
        return obj ? obj->GetComponent<T>() : nullptr;
    }
    // Matches the whole cue name; Menu_SE_Gacha_Subspace does not count
    // Menu_SE_Gacha_Subspace_Environment.
    int Starts(const std::string& cue) const { return static_cast<int>(std::count(cues.begin(), cues.end(), cue)); }
    // Steps frames until `done` holds or `limit` scaled seconds have passed. The predicate runs
    // before each frame, so a condition that already holds costs no frame, and tests also use it
    // to press buttons on every step.
    bool StepUntil(const std::function<bool()>& done, float limit = 60.0f)
    {
        for (float t = 0.0f; t < limit; t += kDt) {
            if (done())
                return true;
            Frame(kDt);
        }
        // Asked once more after the last frame, which may be the one that made it true.
        return done();
    }
    // Presses Skip and Next and touches until `mode`, closing any dialog.
    void Hurry(Mode mode)
    {
        // A failed assertion leaves only Hurry, not the test that called it; the test runs on to
        // its own checks.
        ASSERT_TRUE(StepUntil(
            [&] {
                // Checked before anything is pressed, so the screen that was asked for is not
                // itself skipped or advanced.
                if (root->GetMode() == mode)
                    return true;
                root->RequestSkip();
                root->RequestNext();
                // Skip and Next go to the controller, but the touch goes to the piece-get screen
                // itself, and only while that is the current screen.
                if (auto* p = Screen<GachaPieceGet>())
                    p->Tap();
                CloseFrontDialog();
                return false;
            },
            120.0f));
    }
    static void CloseFrontDialog()
    {
        engine::SceneObject* front = UIDialogManager::Instance()->FrontDialog();
        auto* ok = front ? front->GetComponent<QX::ZLDialog::UIDialogNormalOK>() : nullptr;
        // Only an OK dialog that already takes a decision is answered. One still opening is left
        // for a later frame, which works because callers run this on every step.
        if (ok && ok->GetMode() == QX::ZLDialog::UIDialogBase::Mode::Select)
            ok->SelectDecide();
    }
    // Steps the piece-get screen until it reaches `mode`, touching to hurry
    // the item names.
    bool PieceGetUntil(GachaPieceGet::Mode mode)
    {
        // Taps only during the item name; the other steps play at their own pace. The wanted mode
        // is tested first, so waiting for ShowItemName itself does not tap it away.
        return StepUntil([&] {
            auto* p = Screen<GachaPieceGet>();
            if (p && p->GetMode() == mode)
                return true;
            if (p && p->GetMode() == GachaPieceGet::Mode::ShowItemName)
                p->Tap();
            return false;
        });
    }
};

// ---------------------------------------------------------------- sounds

TEST_F(GachaScreensTest, TheSceneStartsItsMusicAndEachScreenItsCues)
{
    // One row and 100 notes: a single lamp box, so each cue below has one reason to start.
    lineUp = json::array({Row(1, 1, 0, kLamp, 1)});
    Open(100);
    Frame();
    // An exact count, so music started twice would fail as well as music that never started.
    EXPECT_EQ(Starts("BGM_Gacha"), 1);
    ASSERT_TRUE(StepUntil([&] { return root->GetMode() == Mode::GachaList; }));
    // All of these belong to the time before the list, so they are counted as soon as the list is
    // reached.
    for (const char* cue : {"Menu_SE_Gacha_Subspace", "Menu_SE_Gacha_Subspace_Environment", "Menu_SE_Gacha_NoteNumbers",
                            "Menu_SE_Gacha_CountDown", "Menu_SE_Gacha_GoalEffect_Blight", "Menu_SE_Gacha_Light_Scatter",
                            "Menu_SE_Gacha_WhiteOut_1"}) {
        EXPECT_EQ(Starts(cue), 1) << cue;
    }
    // Next appears when the boxes have lined up, so the line-up cue has had its time by then.
    ASSERT_TRUE(StepUntil([&] { return root->IsNextShown(); }));
    EXPECT_EQ(Starts("Menu_SE_Gacha_LineUp"), 1);
    root->RequestNext();
    ASSERT_TRUE(StepUntil([&] { return root->GetMode() == Mode::GachaPieceGet; }));
    // The flash, the voice of a draw with an item, the rings' removal and the
    // list's own white-out cue.
    for (const char* cue : {"Menu_SE_Gacha_Jewel_Blight", "Voice_Vesk_Gacha_Start", "Menu_SE_Gacha_Jewel_Disappear",
                            "Menu_SE_Gacha_WhiteOut_2", "Menu_SE_Gacha_Jewel_Move"}) {
        EXPECT_EQ(Starts(cue), 1) << cue;
    }
    Hurry(Mode::GachaResult);
    EXPECT_EQ(Starts("Voice_Vesk_Gacha_Result"), 1);
    // Leaving the scene stops the music.
    engine::Destroy(&root->GetSceneObject());
    Frame();
    EXPECT_FALSE(QX::ZLAudio::GlobalAudioPlayer::IsPlaying("BGM_Gacha"));
}

TEST_F(GachaScreensTest, ADrawOfCrystalsOnlyPlaysNoItemVoice)
{
    // `lineUp` is left as the base fixture has it, and the empty icon list below confirms that it
    // yields no item box.
    Open(300);
    Hurry(Mode::GachaResult);
    // Shows that the list did run its flash, so the zero counts that follow are not due to a list
    // that never played.
    EXPECT_EQ(Starts("Menu_SE_Gacha_Jewel_Blight"), 1);
    EXPECT_EQ(Starts("Voice_Vesk_Gacha_Start"), 0);
    EXPECT_EQ(Starts("Voice_Vesk_Gacha_Result"), 0);
    auto* result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->m_NoPiecesArea->ActiveSelf());
    EXPECT_TRUE(result->ItemIcons().empty());
}

// ---------------------------------------------------------------- the list's boxes

TEST_F(GachaScreensTest, TheListShowsEachBoxByItsKindAndOnlyTheRingsVanish)
{
    // One row for each look: a crystal count of 1 and of 5 for the small and large crystal, the
    // lamp for the plain ring and the statue, rare 4, for RingRare4.
    lineUp = json::array(
        {Row(1, 1, 0, kCrystal, 1), Row(2, 1, 0, kCrystal, 5), Row(3, 1, 0, kLamp, 1), Row(4, 1, 0, kStatue, 1)});
    Open(1200);
    // Skip is requested before the check, so it goes on being pressed in the list until Next
    // shows.
    ASSERT_TRUE(StepUntil([&] {
        root->RequestSkip();
        return root->GetMode() == Mode::GachaList && root->IsNextShown();
    }));
    auto* list = Screen<GachaList>();
    // The loop below pairs the two lists by index, so they must be equally long before it starts.
    ASSERT_EQ(list->Infos().size(), root->m_BoxInfoList.size());
    root->RequestNext();
    ASSERT_TRUE(StepUntil([&] { return list->GetMode() == GachaList::Mode::RemoveRing; }));
    // Indexed by the numeric value of the box's item type, so the names must stay in the enum's
    // order: 0 small crystal, 1 large crystal, 2 item.
    const char* kinds[] = {"CrystalSmall", "CrystalLarge", "Ring"};
    for (size_t i = 0; i < root->m_BoxInfoList.size(); ++i) {
        const auto& box = root->m_BoxInfoList[i];
        const auto& info = list->Infos()[i];
        const bool statue = box.m_ItemId == kStatue;
        // The statue is an item like the lamp, so the type alone would give "Ring"; its box is
        // told apart by the item id.
        EXPECT_EQ(info.m_Box->Name(), statue ? "RingRare4" : kinds[static_cast<int>(box.m_ItemType)]) << i;
        // Crystal boxes carry no ring icon, which is why the removal checks below run only where
        // one exists.
        ASSERT_EQ(static_cast<bool>(info.m_RingIcon), box.m_ItemType == GachaRoot::ItemType::Item) << i;
        if (GachaRingIcon* ring = info.m_RingIcon.Get()) {
            // In RemoveRing the effect is already on while the ring's own object is off.
            EXPECT_TRUE(ring->m_RemoveEffectObject->ActiveSelf()) << i;
            EXPECT_FALSE(ring->m_MainObjects.front()->ActiveSelf()) << i;
        }
    }
}

// ---------------------------------------------------------------- the result's icons

TEST_F(GachaScreensTest, TheResultListsOneRoomItemIconPerItemBoxAndATapSelectsIt)
{
    // Two lamp boxes (one by its piece id) and a chair box.
    lineUp = json::array({Row(1, 1, 0, kLamp, 2), Row(2, 1, 0, kLampPiece, 3), Row(3, 1, 0, kChair, 1)});
    Open(900);
    Hurry(Mode::GachaResult);
    auto* result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    const auto& boxes = root->m_ResultRoomOrPieceItemList;
    ASSERT_EQ(result->ItemIcons().size(), boxes.size());
    // The fixed number keeps the loop from passing on two empty lists: 900 notes give nine boxes,
    // all of them items.
    ASSERT_EQ(boxes.size(), 9u);
    EXPECT_FALSE(result->m_NoPiecesArea->ActiveSelf());
    for (size_t i = 0; i < boxes.size(); ++i) {
        UIRoomItemIcon* icon = result->ItemIcons()[i].Get();
        ASSERT_NE(icon, nullptr);
        // The object is named by the box's own id, so a piece box reads RoomItem_1106000003
        // although its data below holds the lamp's id.
        EXPECT_EQ(icon->GetSceneObject().Name(), "RoomItem_" + std::to_string(boxes[i].m_ItemId));
        // A piece id resolves to its room item's row and shows the piece look.
        const int room = boxes[i].m_ItemId == kLampPiece ? kLamp : boxes[i].m_ItemId;
        EXPECT_EQ(icon->GetData().m_ItemId, room);
        EXPECT_EQ(icon->GetData().m_PieceNow, boxes[i].m_PartsNum);
        // The piece mark: a piece, or an owned lamp short of its 10 pieces;
        // never a chair, which is complete once owned.
        EXPECT_EQ(icon->m_PartsIconTop->ActiveSelf(), room == kLamp) << i;
        ASSERT_TRUE(icon->m_UIItemIcon);
        EXPECT_EQ(icon->m_UIItemIcon->RequestedAddress(), UIItemIcon::GetIconAddress(room));
    }
    // The argument is an index into the icons, so 2 selects the third one and all the others must
    // be unselected.
    result->OnItemClick(2);
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(result->ItemIcons()[i]->IsSelect(), i == 2) << i;
    EXPECT_TRUE(result->m_ItemNameText->GetSceneObject().ActiveSelf());
    EXPECT_EQ(result->m_ItemNameText->label(), boxes[2].m_ItemName);
}

// ---------------------------------------------------------------- the piece-get screen

TEST_F(GachaScreensTest, ALevelUpShowsTheModelByItsAddressWithTheRowsScaleAndHeight)
{
    // A rug lamp: 10 pieces take it from nothing to level 1.
    lineUp = json::array({Row(1, 1, 0, kLamp, 10)});
    Open(100);
    Hurry(Mode::GachaPieceGet);
    // Rotation is the step in which the finished model is on display, so the model, its stand and
    // the windows are checked there.
    ASSERT_TRUE(PieceGetUntil(GachaPieceGet::Mode::ShowCompleteRotation));
    auto* pieceGet = Screen<GachaPieceGet>();
    EXPECT_EQ(pieceGet->Requested3DAddress(), "RoomItem/106000003");
    engine::SceneObject* model = root->PieceGet3DObject();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Name(), "RoomItem/106000003");
    // The model hangs under the controller's own stand, so its scale and height below are relative
    // to that.
    EXPECT_EQ(model->GetTransform().Parent(), &root->GetPieceGet3DObjectTransform()->GetTransform());
    // PreviewScale is read as a percentage: the lamp's 150 gives 150 / 100 = 1.5.
    EXPECT_FLOAT_EQ(model->GetTransform().LocalScale().x, 1.5f);
    // PreviewPositionY is divided the same way: 20 / 100 = 0.2.
    EXPECT_FLOAT_EQ(model->GetTransform().LocalPosition().y, 0.2f);
    // A rug lies flat and turns.
    EXPECT_FLOAT_EQ(pieceGet->Tilt(), -45.0f);
    EXPECT_TRUE(pieceGet->CanRotate());
    // Level 1: the complete mark, no artist window, no hearts, Next at once.
    EXPECT_TRUE(pieceGet->m_CompleteNewMark->ActiveSelf());
    EXPECT_FALSE(pieceGet->m_MessageWindow->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(pieceGet->m_VoiceWindow->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(pieceGet->IsHeartProc());
    EXPECT_TRUE(root->IsNextShown());
    EXPECT_EQ(pieceGet->m_CompleteMessage->label(), "UI_OUTGAME_GACHA_ROOM_ITEM_COMPLETE");
}

TEST_F(GachaScreensTest, AModelTheCatalogueDoesNotListShowsNothingAndTheDisplayGoesOn)
{
    // The statue's ConvertNum is 5, so these five pieces complete it in one box and the display
    // gets as far as the rotation.
    lineUp = json::array({Row(1, 1, 0, kStatue, 5)});
    Open(100);
    Hurry(Mode::GachaPieceGet);
    ASSERT_TRUE(PieceGetUntil(GachaPieceGet::Mode::ShowCompleteRotation));
    // The address is still asked for; it is the load that brings nothing.
    EXPECT_EQ(Screen<GachaPieceGet>()->Requested3DAddress(), "RoomItem/106000004");
    EXPECT_EQ(root->PieceGet3DObject(), nullptr);
    EXPECT_TRUE(root->IsNextShown());
}

TEST_F(GachaScreensTest, ALoadSupersededByTheNextItemNeverShows)
{
    // Two lamp boxes of 10: level 1, then level 2; each shows the model.
    lineUp = json::array({Row(1, 1, 0, kLamp, 10)});
    Open(200);
    Hurry(Mode::GachaPieceGet);
    // Loads take a second: longer than the first level-up is watched here.
    Catalogue::SetLatencyFrames(60);
    // The display does not wait for the load: it reaches the rotation while the model is still on
    // its way.
    ASSERT_TRUE(PieceGetUntil(GachaPieceGet::Mode::ShowCompleteRotation));
    EXPECT_EQ(root->PieceGet3DObject(), nullptr);
    // Next moves on to the second box before the first model arrives.
    root->RequestNext();
    // The first load would land during the second box's ring and icon; it
    // must not show there.
    bool shownEarly = false;
    // Watches every frame of the second box up to its item name. WhiteOut, ZoomIn and Rotation are
    // left out because a model may rightly show there. Nothing is tapped, so the ring and icon run
    // their full length and the old load has time to land.
    ASSERT_TRUE(StepUntil([&] {
        auto* p = Screen<GachaPieceGet>();
        // Box indices count from zero, so 1 is the second box.
        if (p->CurrentBoxIndex() == 1 && p->GetMode() != GachaPieceGet::Mode::WhiteOut &&
            p->GetMode() != GachaPieceGet::Mode::ShowCompleteZoomIn &&
            p->GetMode() != GachaPieceGet::Mode::ShowCompleteRotation)
            shownEarly = shownEarly || root->PieceGet3DObject() != nullptr;
        return p->CurrentBoxIndex() == 1 && p->GetMode() == GachaPieceGet::Mode::ShowItemName;
    }));
    EXPECT_FALSE(shownEarly);
    EXPECT_EQ(root->PieceGet3DObject(), nullptr);
    // The second box's own load shows its model.
    ASSERT_TRUE(PieceGetUntil(GachaPieceGet::Mode::ShowCompleteRotation));
    // Three seconds leave room for the one-second latency, as the rotation can begin before the
    // load is done.
    ASSERT_TRUE(StepUntil([&] { return root->PieceGet3DObject() != nullptr; }, 3.0f));
}

TEST_F(GachaScreensTest, LevelTwoAndThreeCountTheirHeartsUpAndOpenTheirArtistWindows)
{
    // Three lamp boxes of 10: levels 1, 2 (300 hearts), 3 (600 hearts).
    lineUp = json::array({Row(1, 1, 0, kLamp, 10)});
    Open(300);
    Hurry(Mode::GachaPieceGet);
    // What the screen should show at the rotation of one box: which window is open, which is still
    // locked, the hearts and the label.
    struct Shown {
        bool message, voice, messageLocked, voiceLocked;
        // A running total over the boxes: 0, then 300, then 300 + 600 = 900.
        int hearts;
        const char* label;
    };
    // A lock, once opened, stays open: at level 3 the message window is closed again but no longer
    // locked.
    const Shown expected[] = {{false, false, true, true, 0, "UI_OUTGAME_GACHA_ROOM_ITEM_COMPLETE"},
                              {true, false, false, true, 300, "UI_OUTGAME_GACHA_GET_VESK_MESSAGE"},
                              {false, true, false, false, 900, "UI_OUTGAME_GACHA_GET_VESK_VOICE"}};
    for (int box = 0; box < 3; ++box) {
        // The box index is part of the condition, because just after Next the previous box may
        // still be in its rotation and would end the wait too early.
        ASSERT_TRUE(StepUntil([&] {
            auto* p = Screen<GachaPieceGet>();
            if (p && p->CurrentBoxIndex() == box && p->GetMode() == GachaPieceGet::Mode::ShowCompleteRotation)
                return true;
            if (p && p->GetMode() == GachaPieceGet::Mode::ShowItemName)
                p->Tap();
            return false;
        })) << box;
        auto* p = Screen<GachaPieceGet>();
        const Shown& e = expected[box];
        EXPECT_EQ(p->m_MessageWindow->GetSceneObject().ActiveSelf(), e.message) << box;
        EXPECT_EQ(p->m_VoiceWindow->GetSceneObject().ActiveSelf(), e.voice) << box;
        EXPECT_EQ(p->m_MessageWindow->IsLock(), e.messageLocked) << box;
        EXPECT_EQ(p->m_VoiceWindow->IsLock(), e.voiceLocked) << box;
        EXPECT_EQ(p->ShownHearts(), e.hearts) << box;
        EXPECT_EQ(p->m_CompleteMessage->label(), e.label) << box;
        // The first box brings no hearts, so there is no count-up to find.
        if (box > 0) {
            // The count-up runs under its root and Next waits for its end.
            ASSERT_EQ(p->m_HeartRoot->GetTransform().ChildCount(), 1) << box;
            auto* heart = p->m_HeartRoot->GetTransform().GetChild(0)->GetSceneObject().GetComponent<UIHeartCountCtrl>();
            ASSERT_NE(heart, nullptr);
            EXPECT_TRUE(p->IsHeartProc());
            EXPECT_FALSE(root->IsNextShown());
            // Any OK dialog that comes up during the count is answered, so the wait does not stall
            // on it.
            ASSERT_TRUE(StepUntil([&] {
                CloseFrontDialog();
                return !p->IsHeartProc();
            }));
        }
        EXPECT_TRUE(root->IsNextShown());
        root->RequestNext();
        Frame();
    }
    // One frame after the last Next the piece-get screen is still current; the key is the
    // VeskMessage of the lamp's row.
    EXPECT_EQ(Screen<GachaPieceGet>()->m_MessageWindow->MessageKey(), "VESK_MESSAGE_LAMP");
}

// ---------------------------------------------------------------- the tutorial

TEST_F(GachaScreensTest, TheTutorialGachaWaitsForATouchShowsNoSkipAndOffersNoOneMore)
{
    lineUp = json::array({Row(1, 1, 0, kCrystal, 1)});
    Open(300, true);
    // Two tickets are in hand before the result, where the ticket icon is nevertheless expected
    // gray and one more gacha refused.
    M::AddGameItem(kTicket, 2);
    ASSERT_TRUE(StepUntil([&] { return root->GetMode() == Mode::GachaAppearance; }));
    auto* appearance = Screen<GachaAppearance>();
    EXPECT_EQ(appearance->GetMode(), GachaAppearance::Mode::WaitTutorialFirst);
    EXPECT_FALSE(root->IsSkipShown());
    // A touch before the first second (unscaled) is not taken.
    root->RequestAnyTouch();
    Frame();
    EXPECT_EQ(appearance->GetMode(), GachaAppearance::Mode::WaitTutorialFirst);
    // The controller starts taking touches after that first second; the limit of 2 leaves a
    // margin.
    ASSERT_TRUE(StepUntil([&] { return root->IsAnyTouchRaycast(); }, 2.0f));
    root->RequestAnyTouch();
    Frame();
    EXPECT_EQ(appearance->GetMode(), GachaAppearance::Mode::Wait3D);
    // One touch is enough: accepting it closes the touch area again.
    EXPECT_FALSE(root->IsAnyTouchRaycast());
    ASSERT_TRUE(StepUntil(
        [&] { return Screen<GachaList>() && Screen<GachaList>()->GetMode() == GachaList::Mode::Appearance; }));
    // A tap does not hurry the tutorial's line-up.
    Screen<GachaList>()->Tap();
    // Two frames give an accepted tap time to show before the mode is checked.
    Frame();
    Frame();
    EXPECT_EQ(Screen<GachaList>()->GetMode(), GachaList::Mode::Appearance);
    Hurry(Mode::GachaResult);
    auto* result = Screen<GachaResult>();
    EXPECT_EQ(result->FooterLabel(), "UI_OUTGAME_GACHA_ONE_MORE_DONT_TEXT");
    ASSERT_NE(result->TicketIcon(), nullptr);
    EXPECT_TRUE(result->TicketIcon()->m_GrayItemMaskObject->ActiveSelf());
    EXPECT_FALSE(result->OnClickOneMoreGacha());
    // The chapter is already marked at the result, before Next is pressed.
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(Const::TutorialOut::BigStep::FirstGacha_));
    root->RequestNext();
    Frame();
    // The whole list is compared, so a step missing, repeated or out of order fails. End comes
    // only with the Next on the result screen.
    const std::vector<Step> steps = {Step::First, Step::FirstAnyTouched, Step::ListDispEnd, Step::ResultStart,
                                     Step::End};
    EXPECT_EQ(root->TutorialSteps(), steps);
    // The chapter's end is in the file.
    Reload();
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(Const::TutorialOut::BigStep::FirstGacha_));
}

// The player's own touch, through the input: the list's and the piece
// screen's full-screen buttons take it while their screen waits for it.
TEST_F(GachaScreensTest, TheListAndThePieceScreenTakeThePlayersOwnTouches)
{
    // Touches made by the driver go through the real input, so the event system and touch manager
    // must exist before the scene opens.
    engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
    engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
    tools::GameDriver driver(eng);
    lineUp = json::array({Row(1, 1, 0, kLamp, 2)});
    Open(300);
    // Looks for the button among active objects only, so null means that it is hidden or its
    // screen is gone.
    auto touch = [&](const char* screen) {
        return engine::FindActiveByHierarchyPath(std::string("GachaRoot/") + screen + "(Clone)/ScreenTouch");
    };
    // Skip is pressed in the appearance only; pressed in the list it could finish the line-up that
    // the touch is meant to hurry.
    ASSERT_TRUE(StepUntil([&] {
        auto* l = Screen<GachaList>();
        if (root->GetMode() == Mode::GachaAppearance)
            root->RequestSkip();
        return l && l->GetMode() == GachaList::Mode::Appearance;
    }));
    // 300 notes give three boxes, so fewer than three shown means that the touch still has
    // something to do.
    EXPECT_LT(Screen<GachaList>()->ShownBoxNum(), 3);
    engine::SceneObject* listTouch = touch("GachaList");
    ASSERT_NE(listTouch, nullptr) << "the list's touch button shows while the boxes line up";
    driver.Tap("GachaRoot/GachaList(Clone)/ScreenTouch");
    EXPECT_EQ(Screen<GachaList>()->ShownBoxNum(), 3) << "a touch lines the rest up at once";
    EXPECT_NE(Screen<GachaList>()->GetMode(), GachaList::Mode::Appearance);
    EXPECT_EQ(touch("GachaList"), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Screen<GachaList>()->GetMode() == GachaList::Mode::Normal; }));
    root->RequestNext();

    // Waits for the button as well as the mode, so the tap has something to hit.
    ASSERT_TRUE(StepUntil([&] {
        auto* p = Screen<GachaPieceGet>();
        return p && p->GetMode() == GachaPieceGet::Mode::RingZoomIn && touch("GachaPieceGet");
    }));
    // The first tap ends the ring and lands in the item name; the second, on the same button, ends
    // the name.
    driver.Tap("GachaRoot/GachaPieceGet(Clone)/ScreenTouch");
    EXPECT_EQ(Screen<GachaPieceGet>()->GetMode(), GachaPieceGet::Mode::ShowItemName) << "the ring is hurried";
    driver.Tap("GachaRoot/GachaPieceGet(Clone)/ScreenTouch");
    EXPECT_NE(Screen<GachaPieceGet>()->GetMode(), GachaPieceGet::Mode::ShowItemName) << "the name is ended";
    EXPECT_EQ(touch("GachaPieceGet"), nullptr) << "no touch button once the name display is over";
}

// What an installed tutorial hears of the gacha.
class RecordingTutorial final : public TutorialLink {
public:
    // The step numbers in the order they were sent.
    std::vector<int> reports;
    bool isTutorialFirstRunResult() override { return false; }
    // Answers yes here and no to the other questions, so the controller sees a tutorial gacha with
    // nothing else of the tutorial going on.
    bool isTutorialGacha() override { return true; }
    bool isTutorialRunning() override { return false; }
    int CurrentSmallStep() override { return 0; }
    void StartChapter(BigStep) override {}
    void Resume() override {}
    void SkipSmallStep(int) override {}
    void SendTutorialGacha(int step) override { reports.push_back(step); }
    void SecondGachaFlagSave(BigStep) override {}
};

TEST_F(GachaScreensTest, AnInstalledTutorialHearsEveryStepAndSavesTheChapterItself)
{
    RecordingTutorial tutorial;
    // Installed before the scene opens, so that the very first step is heard too.
    TutorialLink::Install(&tutorial);
    Open(300, true);
    ASSERT_TRUE(StepUntil([&] { return root->IsAnyTouchRaycast(); }, 3.0f));
    root->RequestAnyTouch();
    Frame();
    Hurry(Mode::GachaResult);
    root->RequestNext();
    Frame();
    // The recorder is a local whose address was installed, so it is taken out again; its reports
    // can still be read afterwards.
    TutorialLink::Install(nullptr);
    // Five reports in order, as many as the steps the controller records in the tutorial test
    // above.
    EXPECT_EQ(tutorial.reports, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(M::CheckTutorialOutDataEndFlag(Const::TutorialOut::BigStep::FirstGacha_))
        << "the tutorial saves its chapter";
}

// Which neighbouring chapters are already marked, and whether the draw should then save the second
// gacha chapter.
struct SecondGachaCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    bool runShown;
    bool rankShown;
    bool saved;
};

// Only the parameter interface is added, since GachaScreensTest already derives from the test
// class.
class GachaSecondChapter : public GachaScreensTest, public ::testing::WithParamInterface<SecondGachaCase> {};

TEST_P(GachaSecondChapter, TheSecondGachaChapterIsSavedWithTheDrawOnlyBetweenItsNeighbours)
{
    using Big = Const::TutorialOut::BigStep;
    const SecondGachaCase& c = GetParam();
    Open(100);
    // The flags go in after Open but before any frame is stepped here, so they are in place before
    // the wait for the gacha's data.
    if (c.runShown)
        M::AddTutorialOutData(Big::MaintoRun_, true);
    if (c.rankShown)
        M::AddTutorialOutData(Big::ScecondMaintoVeskRank_, true);
    ASSERT_TRUE(StepUntil([&] { return root->m_IsGetGachaDatas; }));
    // Reloading first makes the check read what was saved and not only what is in memory.
    Reload();
    EXPECT_EQ(M::CheckTutorialOutDataEndFlag(Big::ScecondGacha_), c.saved);
}

// Run marked and rank not: the chapter is saved. Neither marked is too early and both marked is
// too late, so nothing is saved.
INSTANTIATE_TEST_SUITE_P(Chapters, GachaSecondChapter,
                         ::testing::Values(SecondGachaCase{"AfterTheWayBackIntoARun", true, false, true},
                                           SecondGachaCase{"BeforeIt", false, false, false},
                                           SecondGachaCase{"AfterTheRankChapter", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the animated rarity star

TEST_F(GachaScreensTest, TheStarWaitsHiddenZoomsInAndReportsItsEndOnceSettled)
{
    // The star is tested alone: Open is not called, `root` stays null and only the templates are
    // registered.
    QX::ZLUI::RegisterUiTemplates(eng);
    RegisterGachaTemplates(eng);
    struct Case {
        const char* name;
        bool skip; // SetEnd instead of playing
        // Expected calls of the end callback: one after playing, none when SetEnd jumps there.
        int ends;
    };
    const Case cases[] = {{"played", false, 1}, {"set to its end", true, 0}};
    for (const Case& c : cases) {
        engine::SceneObject* o = engine::Instantiate("GachaRarityStarWithAnim");
        ASSERT_NE(o, nullptr);
        auto* star = o->GetComponent<GachaRarityStarWithAnim>();
        ASSERT_NE(star, nullptr);
        engine::SceneObject* top = star->m_AnimTop.Get();
        ASSERT_NE(top, nullptr);
        int ends = 0;
        // The callback holds a reference to this pass's `ends`, so the star is destroyed below
        // before the pass is over.
        star->Setup(nullptr, [&ends] { ++ends; });
        EXPECT_FALSE(top->ActiveSelf()) << c.name;
        EXPECT_EQ(star->GetMode(), GachaRarityStarWithAnim::Mode::Wait) << c.name;
        // As long as the whole zoom, so a star that began by itself would have finished by now.
        Frame(0.5f);
        EXPECT_FALSE(star->IsEnd()) << c.name; // waiting until started
        auto* anim = top->GetComponent<engine::Animator>();
        if (c.skip) {
            star->SetEnd();
            EXPECT_TRUE(top->ActiveSelf()) << c.name;
            EXPECT_TRUE(star->IsEnd()) << c.name;
            Frame(kDt);
            // The jump goes straight to the settled state; the animator shows it after one frame.
            EXPECT_TRUE(anim->IsInState(0, "Idle")) << c.name;
        } else {
            star->StartAnim();
            EXPECT_TRUE(top->ActiveSelf()) << c.name;
            Frame(kDt);
            EXPECT_TRUE(anim->IsInState(0, "ZoomIn")) << c.name;
            // Still zooming in a little before its half second is out.
            for (float t = kDt; t < 0.4f; t += kDt) {
                Frame(kDt);
            }
            EXPECT_EQ(star->GetMode(), GachaRarityStarWithAnim::Mode::Play) << c.name;
            EXPECT_EQ(ends, 0) << c.name;
            // Another half second, about 0.9 in all, takes the star well past the end of its zoom.
            for (int i = 0; i < 30; ++i) {
                Frame(kDt);
            }
            EXPECT_TRUE(star->IsEnd()) << c.name;
        }
        // Half a second more in both cases, to catch a callback that comes late or a second time.
        for (int i = 0; i < 30; ++i) {
            Frame(kDt);
        }
        EXPECT_EQ(ends, c.ends) << c.name;
        engine::Destroy(o);
        // A frame between the cases, so the next star starts after the old one's destruction has
        // been stepped.
        Frame(kDt);
    }
}

} // namespace gacha_screens_test
