// What the gacha's screens show beyond their timing: the sounds at each
// step, the room-item icons of the result, the piece-get screen's 3D model
// by content address (a superseded load dropped and released), the heart
// count-up and the artist windows of a level-up, and the gacha's tutorial.
#include <gtest/gtest.h>

#include "content/resident_audio.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/catalogue/catalogue.h"
#include "run_entry/vesk_message_window.h"
#include "tests/run_entry/gacha_fixture.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_standard.h"
#include "ui/item_icons.h"
#include "ui/rank_up_widgets.h"
#include "ui/ui_room_item_icon.h"
#include "ui/ui_templates.h"

namespace {

using namespace gachatest;
using engine::audio::AudioLibrary;
using engine::audio::PlaybackRecord;
using engine::catalogue::Catalogue;
using Mode = GachaRoot::Mode;
using Step = GachaRoot::TutorialStep;
using QX::ZLDialog::UIDialogManager;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kLampPiece = 1106000003;

void AddSheet(const std::string& sheet, const std::vector<std::string>& cues, bool wave = false)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : cues)
        list.push_back({{"name", c}, {"length", 400}, {"loop", false}});
    Catalogue::AddDocument(engine::audio::CueSheetRegistry::FileAddress(sheet + ".acb"), {}, "CueSheetFile",
                           {{"categories", nlohmann::json::array()}, {"cues", list}, {"loadFrames", 0}});
    if (wave)
        Catalogue::AddDocument(engine::audio::CueSheetRegistry::FileAddress(sheet + ".awb"), {}, "WaveFile",
                               nlohmann::json::object());
}

class GachaScreensTest : public GachaFixture {
protected:
    GachaRoot* root = nullptr;
    std::vector<std::string> cues;
    engine::EventHandle m_Started;

    void SetUp() override
    {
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
        tables["MasterPieceItem"] = {
            Table({"ID", "Genre", "Address"}, json::array({{kLampPiece, 11, "RoomItem/106000003"}}))};
        content.emplace_back("RoomItem/106000003", "Template");
        content.emplace_back("RoomItem/107000001", "Template");
        m_Started = AudioLibrary::Started().Add([this](const PlaybackRecord& r) { cues.push_back(r.cue); });
    }
    void TearDown() override
    {
        AudioLibrary::Started().Remove(m_Started);
        Catalogue::SetLatencyFrames(0);
        GachaFixture::TearDown();
    }

    void Open(int notes, bool inTutorial = false)
    {
        Begin(inTutorial);
        AddSheet("BGM_Gacha", {"BGM_Gacha"}, true);
        AddSheet("Out_Gacha_SE",
                 {"Menu_SE_Gacha_Subspace", "Menu_SE_Gacha_Subspace_Environment", "Menu_SE_Gacha_NoteNumbers",
                  "Menu_SE_Gacha_CountDown", "Menu_SE_Gacha_WhiteOut_1", "Menu_SE_Gacha_WhiteOut_2",
                  "Menu_SE_Gacha_LineUp", "Menu_SE_Gacha_Jewel_Blight", "Menu_SE_Gacha_Jewel_Disappear",
                  "Menu_SE_Gacha_GoalEffect_Blight", "Menu_SE_Gacha_Light_Scatter", "Menu_SE_Gacha_Jewel_Move"});
        AddSheet("JA_Voice_Vesk_Gacha", {"Voice_Vesk_Gacha_Start", "Voice_Vesk_Gacha_Result"});
        eng.Build([] { QX::ZLAudio::BuildResidentAudio({}); });
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        RegisterGachaTemplates(eng);
        Frame();
        HandOver(notes);
        root = engine::CreateObject("GachaRoot")->AddComponent<GachaRoot>();
    }
    template <class T>
    T* Screen()
    {
        auto* obj = root->CurrentScreen();
        return obj ? obj->GetComponent<T>() : nullptr;
    }
    int Starts(const std::string& cue) const { return static_cast<int>(std::count(cues.begin(), cues.end(), cue)); }
    bool StepUntil(const std::function<bool()>& done, float limit = 60.0f)
    {
        for (float t = 0.0f; t < limit; t += kDt) {
            if (done())
                return true;
            Frame(kDt);
        }
        return done();
    }
    // Presses Skip and Next and touches until `mode`, closing any dialog.
    void Hurry(Mode mode)
    {
        ASSERT_TRUE(StepUntil(
            [&] {
                if (root->GetMode() == mode)
                    return true;
                root->RequestSkip();
                root->RequestNext();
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
        if (ok && ok->GetMode() == QX::ZLDialog::UIDialogBase::Mode::Select)
            ok->SelectDecide();
    }
    // Steps the piece-get screen until it reaches `mode`, touching to hurry
    // the item names.
    bool PieceGetUntil(GachaPieceGet::Mode mode)
    {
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
    lineUp = json::array({Row(1, 1, 0, kLamp, 1)});
    Open(100);
    Frame();
    EXPECT_EQ(Starts("BGM_Gacha"), 1);
    ASSERT_TRUE(StepUntil([&] { return root->GetMode() == Mode::GachaList; }));
    for (const char* cue : {"Menu_SE_Gacha_Subspace", "Menu_SE_Gacha_Subspace_Environment", "Menu_SE_Gacha_NoteNumbers",
                            "Menu_SE_Gacha_CountDown", "Menu_SE_Gacha_GoalEffect_Blight", "Menu_SE_Gacha_Light_Scatter",
                            "Menu_SE_Gacha_WhiteOut_1"}) {
        EXPECT_EQ(Starts(cue), 1) << cue;
    }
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
    Open(300);
    Hurry(Mode::GachaResult);
    EXPECT_EQ(Starts("Menu_SE_Gacha_Jewel_Blight"), 1);
    EXPECT_EQ(Starts("Voice_Vesk_Gacha_Start"), 0);
    EXPECT_EQ(Starts("Voice_Vesk_Gacha_Result"), 0);
    auto* result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->m_NoPiecesArea->ActiveSelf());
    EXPECT_TRUE(result->ItemIcons().empty());
}
