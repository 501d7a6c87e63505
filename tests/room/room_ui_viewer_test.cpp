// The room screen's viewer with a player's touches: a drag pans the camera
// target and never leaves its range, a short still tap on an item starts
// the artist's reaction (and a long, moved or empty one does not), Back in
// photo mode only leaves photo mode, and a furniture carried in the edit
// mode into a full room waits hidden with the limit shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/input_touch_manager.h"
#include "core/scene_name_list.h"
#include "platform/engine/input.h"
#include "platform/ui/event_system.h"
#include "room/room_character.h"
#include "room/room_content.h"
#include "room/room_scene.h"
#include "room/room_ui.h"
#include "room/room_ui_decoration_canvas.h"
#include "room/ui_dialog_room_add_items.h"
#include "room/ui_dialog_show_picture.h"
#include "tests/room/room_scene_fixture.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace roomscene {
namespace {

constexpr float kViewerDt = 1.0f / 60.0f;

class RoomViewerTest : public RoomSceneTest {
protected:
    std::unique_ptr<tools::GameDriver> driver;
    std::vector<std::string> lines;
    RoomUI* ui = nullptr;

    void SetUp() override
    {
        clothTable = Table({"ID", "Address", "Param1"}, json::array({{601000001, "Cloth/601000001", ""}}));
        RoomSceneTest::SetUp();
        AddContent();
        eng.CreateScene("Resident");
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        RegisterRoomScene(eng);
        driver = std::make_unique<tools::GameDriver>(eng);
        engine::Screen::SetResolution(1280, 720);
        RoomUI::Report = [this](const std::string& line) { lines.push_back(line); };
    }
    void TearDown() override
    {
        RoomUI::Report = nullptr;
        engine::Screen::Reset();
        driver.reset();
        RoomSceneTest::TearDown();
    }

    // The room scene with `record`, stepped until the viewer takes touches.
    void Enter(const Room& record)
    {
        PutRecord(record);
        eng.LoadSceneImmediate(std::string(QX::ZLScene::SceneNameList::ROOM));
        ASSERT_TRUE(StepUntil([this] {
            room = RoomFramework::Instance();
            return room != nullptr && room->IsReady() && room->Character() != nullptr &&
                room->Character()->IsLaunched();
        }));
        ui = driver->Find("Room")->GetComponent<RoomUI>();
        ASSERT_NE(ui, nullptr);
        driver->Step(5);
    }
    engine::Transform* Target() const { return ui->m_CameraTarget.Get(); }
    // Where an item's tap box shows.
    engine::Vector2 PointOf(int id) const
    {
        const RoomItemObject* object = RoomItemObject::Find(room->GetPlacedItemIDInstance(id));
        EXPECT_NE(object, nullptr) << id;
        const engine::Vector3 p = room->MainCamera()->WorldToScreenPoint(
            object->Model()->TransformPoint(RoomContent::TapBoxCenter));
        return {p.x, p.y};
    }
    bool Said(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // A touch at `at`, moved by `move` pixels, held for `frames` frames.
    void Touch(engine::Vector2 at, engine::Vector2 move, int frames)
    {
        driver->TouchDown(0, at);
        driver->Step(1);
        driver->TouchMove(0, {at.x + move.x, at.y + move.y});
        driver->Step(std::max(frames - 1, 1));
        driver->TouchUp(0);
        driver->Step(2);
    }
};

TEST_F(RoomViewerTest, ADragPansTheTargetFiveUnitsPerScreenSideAndNeverPastItsRange)
{
    Enter(Record({{{kSmall, 0, 0}}}));
    RoomCameras& cameras = room->Cameras();
    const engine::Vector3 home = cameras.m_DefaultTargetPosition;
    EXPECT_EQ(Target()->LocalPosition(), home);
    // A wide range: a drag of a quarter of the longer side (320 of 1280 px)
    // to the right and 180 px up moves the target 1.25 left and 0.703 down.
    cameras.m_CameraTargetMoveRange = {10.0f, 10.0f};
    driver->TouchDown(0, {400, 300});
    driver->Step(1);
    for (int i = 1; i <= 4; ++i) {
        driver->TouchMove(0, {400.0f + 80.0f * static_cast<float>(i), 300.0f + 45.0f * static_cast<float>(i)});
        driver->Step(1);
    }
    driver->TouchUp(0);
    driver->Step(2);
    EXPECT_NEAR(Target()->LocalPosition().x, home.x - 1.25f, 1e-3f);
    EXPECT_NEAR(Target()->LocalPosition().y, home.y - 180.0f / 1280.0f * 5.0f, 1e-3f);
    EXPECT_EQ(Target()->LocalPosition().z, home.z) << "z never moves";
    EXPECT_FALSE(Said("room: item " + std::to_string(kSmall) + " tapped")) << "a drag is no tap";

    // The authored range: however far the finger goes, the target stays
    // within default +- range.
    cameras.m_CameraTargetMoveRange = {0.735f, 0.5f};
    Target()->SetLocalPosition(home);
    for (const engine::Vector2 far : {engine::Vector2{-5000, -5000}, engine::Vector2{5000, 5000}}) {
        driver->TouchDown(0, {640, 360});
        driver->Step(1);
        driver->TouchMove(0, {640 + far.x, 360 + far.y});
        driver->Step(2);
        driver->TouchUp(0);
        driver->Step(2);
        EXPECT_NEAR(std::abs(Target()->LocalPosition().x - home.x), 0.735f, 1e-4f);
        EXPECT_NEAR(std::abs(Target()->LocalPosition().y - home.y), 0.5f, 1e-4f);
    }
}

TEST_F(RoomViewerTest, OnlyAShortStillTapOnAnItemStartsTheReaction)
{
    Enter(Record({{{kSmall, 0, 0}}}));
    const engine::Vector2 item = PointOf(kSmall);
    const struct {
        const char* name;
        engine::Vector2 at;
        engine::Vector2 move;
        int frames;
        bool reacts;
    } cases[] = {
        {"still, 0.1 s", item, {0, 0}, 6, true},           {"0.1 px off, 0.5 s", item, {0.1f, 0}, 30, true},
        {"0.2 px off: a drag", item, {0.2f, 0}, 6, false}, {"held 0.6 s", item, {0, 0}, 36, false},
        {"on nothing", {5, 5}, {0, 0}, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        Target()->SetLocalPosition(room->Cameras().m_DefaultTargetPosition);
        Touch(c.at, c.move, c.frames);
        EXPECT_EQ(Said("room: item " + std::to_string(kSmall) + " tapped"), c.reacts);
        EXPECT_EQ(ui->IsDuringReaction(), c.reacts);
        if (c.reacts) {
            EXPECT_EQ(room->Character()->CurrentState(), RoomCharacter::State::Reaction);
            ASSERT_TRUE(StepUntil([this] { return !ui->IsDuringReaction(); }, 600));
        }
    }
}

TEST_F(RoomViewerTest, TheZoomButtonShowsZoomOutAtTheLastStepAndZoomInElsewhere)
{
    Enter(Record({{{kSmall, 0, 0}}}));
    ASSERT_EQ(room->Cameras().ZoomStepCount(), 2);
    ASSERT_TRUE(ui->m_ZoomInImage && ui->m_ZoomOutImage);
    EXPECT_TRUE(ui->m_ZoomInImage->ActiveSelf());
    EXPECT_FALSE(ui->IsZoomOutShown()) << "the first step";
    // Each press goes one step on, wrapping after the last.
    for (const bool last : {true, false, true}) {
        ui->OnZoomButton();
        driver->Step(4);
        EXPECT_EQ(room->Cameras().IsZoomMax(), last);
        EXPECT_EQ(ui->IsZoomOutShown(), last);
        EXPECT_EQ(ui->m_ZoomInImage->ActiveSelf(), !last);
    }
}

// A tap on a picture on the back wall: the artist reacts, the picture dialog
// shows the item's display picture, the reaction holds (the controls hidden)
// until the player closes it with OK, then the viewer takes touches again.
TEST_F(RoomViewerTest, ATapOnAPictureShowsItAndTheReactionEndsWhenItIsClosed)
{
    const std::string display = ModelOf(kWallPicture) + "_Display";
    eng.RegisterTemplate(display, [](engine::SceneObject& root) {
        auto* data = root.AddComponent<DialogShowPictureData>();
        data->m_Image = QX::ZLUI::parts::Child(root, "Image", {0, 0}, {800, 500});
        data->m_MessageTop = QX::ZLUI::parts::Child(root, "MessageTop", {0, -200}, {800, 100});
    });
    engine::catalogue::Catalogue::AddDocument(display, {}, "Template", json::object());
    Room record = Record({{{kSmall, 0, 0}}});
    Room::DataGridTarget wall;
    wall.m_Category = "BackWall";
    Room::DataGridItem picture;
    picture.m_ID = kWallPicture;
    picture.m_Indices = {3, 1};
    wall.m_ItemList = std::vector<Room::DataGridItem>{picture};
    record.m_FloorList[0].m_GridTargetList.push_back(wall);
    Enter(record);
    ASSERT_TRUE(room->IsPlaced(kWallPicture));

    Touch(PointOf(kWallPicture), {0, 0}, 6);
    EXPECT_TRUE(Said("room: item " + std::to_string(kWallPicture) + " tapped"));
    auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
    ASSERT_TRUE(StepUntil(
        [dialogs] {
            return dialogs->FrontDialog() != nullptr && dialogs->FrontDialog()->GetComponent<UIDialogShowPicture>();
        },
        120));
    auto* shown = dialogs->FrontDialog()->GetComponent<UIDialogShowPicture>();
    ASSERT_TRUE(StepUntil([shown] { return shown->Picture() != nullptr; }, 120)) << "the display picture loads";
    EXPECT_EQ(room->Character()->PictureDialog(), &shown->GetSceneObject());
    // However long the player looks, the reaction waits for the picture.
    driver->Step(300);
    EXPECT_TRUE(ui->IsDuringReaction());
    EXPECT_EQ(room->Character()->CurrentState(), RoomCharacter::State::Reaction);
    EXPECT_EQ(ui->m_RootGroup->Alpha(), 0.0f) << "the controls are hidden";
    driver->Step(60);
    ASSERT_TRUE(driver->Tap("DialogCanvas/UIDialogShowPicture(Clone)/Frame/Layout/UIDialogButtonOK"));
    ASSERT_TRUE(StepUntil([this] { return !ui->IsDuringReaction(); }, 300));
    EXPECT_FALSE(room->Character()->IsDuringPicture());
    EXPECT_EQ(ui->m_RootGroup->Alpha(), 1.0f);
}

// The picture's dialog taken down without an answer (a scene change, a
// forced close), or never made: the reaction ends and the controls return.
TEST_F(RoomViewerTest, APictureDialogGoneUnansweredEndsTheReaction)
{
    Room record = Record({{{kSmall, 0, 0}}});
    Room::DataGridTarget wall;
    wall.m_Category = "BackWall";
    Room::DataGridItem picture;
    picture.m_ID = kWallPicture;
    picture.m_Indices = {3, 1};
    wall.m_ItemList = std::vector<Room::DataGridItem>{picture};
    record.m_FloorList[0].m_GridTargetList.push_back(wall);
    Enter(record);
    Touch(PointOf(kWallPicture), {0, 0}, 6);
    auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
    ASSERT_TRUE(StepUntil([this] { return room->Character()->PictureDialog() != nullptr; }, 120));
    ASSERT_TRUE(ui->IsDuringReaction());
    driver->Step(30);
    dialogs->RemoveFrontDialog();
    EXPECT_TRUE(StepUntil([this] { return !ui->IsDuringReaction(); }, 600)) << "the reaction does not wait for ever";
    EXPECT_FALSE(room->Character()->IsDuringPicture());
    EXPECT_EQ(ui->m_RootGroup->Alpha(), 1.0f) << "the controls are back";
}

TEST_F(RoomViewerTest, BackInPhotoModeReturnsToTheViewerAndBackInTheViewerLeavesForMain)
{
    Enter(Record({{{kSmall, 0, 0}}}));
    ui->OnSNSButton();
    ASSERT_TRUE(StepUntil([this] { return ui->IsDuringSNS(); }, 60));
    ASSERT_TRUE(StepUntil([this] { return Said("room: photo mode"); }, 60));
    driver->Step(120);
    ui->OnBackButton();
    ASSERT_TRUE(StepUntil([this] { return !ui->IsDuringSNS(); }, 300));
    EXPECT_TRUE(Said("room: viewer"));
    EXPECT_FALSE(Said("room: leaves for \"Main\"")) << "Back in photo mode only leaves photo mode";
    EXPECT_FALSE(room->Character()->IsDuringSNS());
    driver->Step(2);
    ui->OnBackButton();
    driver->Step(2);
    EXPECT_TRUE(Said("room: leaves for \"Main\""));
}

// The edit mode: a furniture chosen from the add-items dialog is carried up
// to floor 2, which already holds the maximum of counted items: the limit is
// said, the furniture waits hidden, and Back rolls it back. Neither floor's
// record on the file gains it.
TEST_F(RoomViewerTest, AFurnitureCarriedIntoAFullRoomWaitsHiddenWithTheLimitShown)
{
    M::AddRoomItemComplete(kWide);
    // Floor 2 full: 40 counted items.
    std::vector<Entry> full;
    for (int i = 0; i < 40; ++i) {
        full.push_back({kSmall + i, i % 10, i / 10});
    }
    Room record = Record({{{kSmall + 45, 0, 0}}, full}, 1);
    Enter(record);
    ui->OnDecorationButton();
    driver->Step(3);
    ASSERT_TRUE(ui->IsDecorationMode());
    ui->m_Decoration->OnAddButton();
    auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
    ASSERT_TRUE(StepUntil([dialogs] { return dialogs->FrontDialog() != nullptr; }, 60));
    auto* add = dialogs->FrontDialog()->GetComponent<UIDialogRoomAddItems>();
    ASSERT_NE(add, nullptr);
    driver->Step(90);
    add->OnItemClick(kWide);
    driver->Step(2);
    ASSERT_TRUE(driver->Tap("DialogCanvas/UIDialogRoomAddItems(Clone)/Frame/Layout/UIDialogButton_Place"));
    ASSERT_TRUE(StepUntil([this] { return ui->SelectedItemId() == kWide; }, 300));
    room->StartChangeFloor(2);
    ASSERT_TRUE(StepUntil([this] { return !room->IsDuringFloorChange() && room->CurrentFloor() == 2; }, 600));
    driver->Step(2);
    EXPECT_TRUE(Said("room: UI_OUTGAME_ROOM_EDIT_ADD_OVER_TEXT"));
    EXPECT_EQ(ui->ErrorItemId(), kWide);
    ASSERT_NE(ui->DecorationState().m_SelectItem, nullptr);
    EXPECT_FALSE(ui->DecorationState().m_SelectItem->IsVisible()) << "the furniture waits hidden";
    // OK cannot place it; Back rolls it back.
    ui->m_Decoration->OnOKButton();
    driver->Step(2);
    EXPECT_EQ(ui->SelectedItemId(), kWide) << "not placed into the full room";
    ui->OnBackButton();
    driver->Step(3);
    EXPECT_EQ(ui->SelectedItemId(), 0);
    EXPECT_EQ(ui->ErrorItemId(), 0);
    const Room onFile = RecordOnFile();
    for (int floor : {1, 2}) {
        const std::vector<int> ids = FloorIds(onFile, floor);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), kWide), 0) << "floor " << floor;
    }
}

} // namespace
} // namespace roomscene
