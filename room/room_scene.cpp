/*
 * Builds the room scene as a tree of objects in code and wires its parts together. Registration
 * hands the engine the templates and a builder; the builder makes the framework, character and
 * main camera first, then the RoomUI component, then the canvases, storing their groups and
 * buttons in the components that drive them. Clicks travel from a touch button through a handle to
 * a method of RoomUI or of an edit mode canvas. The order of steps matters, because later ones use
 * pointers made by earlier ones.
 */
#include "room/room_scene.h"

// Sections:
//   1. Buttons and the tutorial's points
//   2. The scene

#include <memory>

#include "core/scene_name_list.h"
#include "device/photo/screen_shot_taker.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/camera_brain.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "room/help_group.h"
#include "room/room_camera_rig.h"
#include "room/room_character.h"
#include "room/room_content.h"
#include "room/room_framework.h"
#include "room/room_item_horizontal_scroll.h"
#include "room/room_ui.h"
#include "room/room_ui_decoration_canvas.h"
#include "room/room_ui_view_select_canvas.h"
#include "room/room_voice_balloon.h"
#include "room/ui_dialog_bgm.h"
#include "room/ui_dialog_room_add_items.h"
#include "room/ui_dialog_show_picture.h"
#include "shop/ui_dialog_room_item_detail.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;
using Press = std::shared_ptr<engine::AnimatorController>;

namespace {

// The overall camera's pose (the main camera starts there).
constexpr engine::Vector3 RoomSceneCameraPosition{0.0f, 4.5f, -7.0f};
// Also the starting position of the camera target. From the camera's (0, 4.5, -7) to this point
// the direction is (0, -4, 7), which looks down by about 30 degrees.
constexpr engine::Vector3 RoomSceneCameraLookAt{0.0f, 0.5f, 0.0f};
// The photo poses' catalogue addresses (each with its "_head").
constexpr const char* RoomScenePhotoPoses[] = {"Anim/Room/Photo/Pose1", "Anim/Room/Photo/Pose2"};
// One name picture per room a player can open (room 1 and four expansions).
constexpr int kRoomNameSprites = 5;

// ---- 1. Buttons and the tutorial's points ------------------------------------------------

// A button whose click runs `clicked` on the screen.
QX::ZLUI::TouchButton* RoomButton(SceneObject& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                                  const Press& press, RoomUI* ui, void (RoomUI::*clicked)())
{
    // The name becomes the object's name under `parent`. `clicked` is a pointer to a RoomUI method
    // without arguments, so one helper serves all the buttons that RoomUI handles.
    SceneObject* o = parts::Child(parent, name, at, size);
    QX::ZLUI::TouchButton* button = parts::MakeButton(*o, press, "ui_room_button");
    // The click handler holds a handle instead of the raw pointer and tests it at the click, so a
    // click that arrives after the screen is gone does nothing.
    engine::Handle<RoomUI> owner(ui);
    button->onClicked.Add([owner, clicked](SceneObject*, const engine::ui::PointerEventData*) {
        if (owner) {
            (owner.Get()->*clicked)();
        }
    });
    return button;
}

// The objects the tutorial's arrow and message window are placed at in the
// room chapters: the arrow point of the placed item's step and the window
// point of every step with a message.
void BuildTutorialPoints(SceneObject& parent)
{
    // Bare 10 by 10 markers without a picture. A window point's name is "WindowPoint_" plus the
    // step, for example "WindowPoint_RoomtoMakeOver_OK", so renaming a step means changing its
    // entry here as well.
    SceneObject* points = parts::Child(parent, "TutorialPoints", {0, 0}, {1280, 720});
    parts::Child(*points, "ArrowPoint_RoomtoMakeOver_AttentionRoomItemScreenTap", {0, 60}, {10, 10});
    for (const char* step :
         {"RoomtoMakeOver_AttentionRoomItemScreenTap", "RoomtoMakeOver_AttentionStorageScreenTap", "RoomtoMakeOver_OK",
          "RoomtoMakeOver_AttentionClothChangeScreenTap", "RoomExpansionAppreciationMode_StartScreenTap",
          "RoomExpansionEditMode_StartScreenTap", "RoomExpansionEditMode_ScreenTap"}) {
        parts::Child(*points, (std::string("WindowPoint_") + step).c_str(), {0, 200}, {10, 10});
    }
}

// A floor arrow: the tutorial points at "<button>/UITouchButtonTop/Image".
QX::ZLUI::TouchButton* FloorArrow(SceneObject& parent, const char* name, engine::Vector2 at, const Press& press,
                                  RoomUI* ui, void (RoomUI::*clicked)())
{
    // The button itself takes the touch over 120 by 120. The arrow picture below it is smaller and
    // is no raycast target, so it does not catch the touch in the button's place. The two child
    // names form the tutorial's path and must stay as they are.
    QX::ZLUI::TouchButton* button = RoomButton(parent, name, at, {120, 120}, press, ui, clicked);
    SceneObject* top = parts::Child(button->GetSceneObject(), "UITouchButtonTop", {0, 0}, {120, 120});
    parts::Picture(*top, "Image", {0, 0}, {100, 100}, "ui_room_arrow")->SetRaycastTarget(false);
    return button;
}

// Adds a new component at each call and does not look for an existing one, so call it once per
// object and keep the result.
engine::ui::CanvasGroup* Group(SceneObject& o) { return o.AddComponent<engine::ui::CanvasGroup>(); }

SceneObject* CanvasChild(SceneObject& root, const char* name)
{
    // Covers the full 1280 by 720 layout and has a canvas of its own. It adds no canvas group;
    // callers that fade or block the whole canvas add one themselves.
    SceneObject* o = parts::Child(root, name, {0, 0}, {1280, 720});
    o->AddComponent<engine::ui::Canvas>();
    return o;
}

} // namespace

const std::vector<std::string>& RoomDialogTemplates()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = {
        UIDialogRoomAddItems::TemplateName, UIDialogRoomAllItems::TemplateName,
        UIDialogBGM::TemplateName,          UIDialogBGMYN::TemplateName,
        UIDialogBGMLackOK::TemplateName,    UIDialogBGM::SettingsTemplateName,
        UIDialogShowPicture::TemplateName,  "UIDialogRoomItemChange",
        "UIDialogRoomDesignChangeOne",      "UIDialogRoomItemRemove"};
    return names;
}

void RegisterRoomScene(engine::Engine& eng)
{
    // The templates are registered ahead of the scene, so they are known by the time the builder
    // runs.
    RegisterRoomAddItemsTemplates(eng);
    RegisterRoomBGMTemplates(eng);
    RegisterRoomPictureTemplates(eng);
    RegisterRoomItemHorizontalScrollTemplates(eng);
    // The scene argument is ignored, since BuildRoomScene makes its objects through
    // engine::CreateObject. The name is copied into a std::string for the call.
    eng.RegisterScene(std::string(QX::ZLScene::SceneNameList::ROOM), [](engine::Scene&) { BuildRoomScene(); });
}

// ---- 2. The scene ---------------------------------------------------------------------------

void BuildRoomScene()
{
    // One press controller is shared by the buttons made in this function; it is handed on as a
    // shared pointer.
    const Press press = parts::PressController("RoomButtonPress");
    SceneObject* framework = engine::CreateObject("RoomFramework");
    auto* room = framework->AddComponent<RoomFramework>();
    auto* vesk = engine::CreateObject("Vesk", &framework->GetTransform())->AddComponent<RoomCharacter>();
    // The camera the room is seen and tapped through, and the target the
    // viewer's drags pan.
    // The edit mode's cast goes through the same camera; the camera brain
    // puts it at the live virtual camera (the overall camera below).
    SceneObject* camera = engine::CreateObject("MainCamera");
    // The same pose is given to RoomOverallCamera further down, so the picture does not jump when
    // the brain moves this camera to the virtual one. Change the pose through the two constants,
    // not here.
    camera->GetTransform().SetPosition(RoomSceneCameraPosition);
    camera->GetTransform().SetRotation(
        engine::Quaternion::LookRotation(RoomSceneCameraLookAt - RoomSceneCameraPosition));
    room->m_MainCamera = camera->AddComponent<engine::Camera>();
    room->m_MainCamera->m_ClearFlags = engine::Camera::ClearFlags::SolidColor;
    // Read once while building; nothing in this function follows a later change of the look.
    room->m_MainCamera->m_BackgroundColor = RoomContent::CurrentLook().background;
    camera->AddComponent<engine::CameraBrain>();
    // Made without a parent, so its local position is also its position in the world.
    SceneObject* target = engine::CreateObject("CameraTarget");
    target->GetTransform().SetLocalPosition(RoomSceneCameraLookAt);
    // The artist's photo poses: body and head, index for index.
    for (const char* pose : RoomScenePhotoPoses) {
        const std::string address = std::string(pose);
        auto body = engine::catalogue::Catalogue::ReadAssetNow(address).asset;
        auto head = engine::catalogue::Catalogue::ReadAssetNow(address + "_head").asset;
        // Both halves must load, or the pose is left out of both lists; this keeps body i and head
        // i the same pose. If "Anim/Room/Photo/Pose1_head" were missing, both lists would hold
        // just Pose2, at index 0.
        if (body && head) {
            vesk->m_SNSAnimatorOverrideControllers.push_back(std::move(body));
            vesk->m_SNSHeadAnimatorOverrideControllers.push_back(std::move(head));
        }
    }

    SceneObject* root = engine::CreateObject("Room");
    parts::Root(*root, {1280, 720});
    // The adder reads its list when it is made: made inactive, filled, then
    // switched on.
    SceneObject* dialogs = engine::CreateObject("RoomDialogs", &root->GetTransform());
    dialogs->SetActive(false);
    dialogs->AddComponent<QX::ZLDialog::DialogAutoAdder>()->m_AddTemplates = RoomDialogTemplates();
    dialogs->SetActive(true);
    // Added before its controls exist, because their click handlers need its pointer. Its fields
    // are filled step by step from here to the end of the function, so code that runs as the
    // component is added cannot count on them.
    auto* ui = root->AddComponent<RoomUI>();
    ui->m_CameraTarget = &target->GetTransform();
    ui->m_ScreenShotTaker =
        engine::CreateObject("ScreenShotTaker", &root->GetTransform())->AddComponent<ScreenShotTaker>();

    // The viewer's controls.
    SceneObject* main = CanvasChild(*root, "RoomUIMainCanvas");
    ui->m_RootGroup = Group(*main);
    SceneObject* modes = parts::Child(*main, "ModeSelectGroup", {0, 0}, {1280, 720});
    ui->m_ModeSelectGroup = Group(*modes);
    SceneObject* top = parts::Child(*modes, "Top_Pos", {0, 280}, {1280, 160});
    RoomButton(*top, "UIRoomChangeLayoutButton", {-500, 0}, {180, 140}, press, ui, &RoomUI::OnDecorationButton);
    RoomButton(*top, "UIRoomClothDressButton", {-300, 0}, {180, 140}, press, ui, &RoomUI::OnClothesChangeButton);
    RoomButton(*top, "UIRoomAllItemsButton", {-100, 0}, {180, 140}, press, ui, &RoomUI::OnAllItemsButton);
    SceneObject* music = parts::Child(*main, "BGMGroup", {450, 280}, {180, 140});
    ui->m_BGMGroup = music;
    ui->m_BGMCanvasGroup = Group(*music);
    // The right side of an assignment is evaluated first, so the NewIcon object is made before the
    // UIRoomBGMGroup component is added. The icon is also created before the button that shares
    // its parent.
    music->AddComponent<UIRoomBGMGroup>()->m_NewIcon = parts::Child(*music, "NewIcon", {60, 50}, {50, 40});
    RoomButton(*music, "UIRoomBGMButton", {0, 0}, {180, 140}, press, ui, &RoomUI::OnBGMButton);
    // Zoom and photo, and the photo mode's shutter.
    SceneObject* zoom = parts::Child(*main, "ZoomGroup", {560, -280}, {140, 140});
    ui->m_ZoomGroup = Group(*zoom);
    QX::ZLUI::TouchButton* zoomButton = RoomButton(*zoom, "UIRoomZoomButton", {0, 0}, {140, 140}, press, ui,
                                                   &RoomUI::OnZoomButton);
    // Both faces lie at the same spot on one button, and RoomUI gets both objects so that it can
    // switch between them. Neither is hidden here.
    for (const char* face : {"ZoomIn", "ZoomOut"}) {
        engine::ui::Image* image = parts::Picture(zoomButton->GetSceneObject(), face, {0, 0}, {100, 100},
                                                  std::string(face) == "ZoomIn" ? "ui_room_zoom_in"
                                                                                : "ui_room_zoom_out");
        // The touch has to reach the button below the picture. In the next statement the face is
        // turned into a std::string because comparing two char pointers would compare addresses,
        // not text; the conditional then yields the member itself, which takes the assignment.
        image->SetRaycastTarget(false);
        (std::string(face) == "ZoomIn" ? ui->m_ZoomInImage : ui->m_ZoomOutImage) = &image->GetSceneObject();
    }
    SceneObject* photo = parts::Child(*main, "SNSGroup", {260, 280}, {180, 140});
    ui->m_SNSGroup = Group(*photo);
    RoomButton(*photo, "UIRoomSNSButton", {0, 0}, {180, 140}, press, ui, &RoomUI::OnSNSButton);
    SceneObject* shutter = parts::Child(*main, "ShutterGroup", {0, -280}, {200, 140});
    ui->m_ShutterButtonGroup = Group(*shutter);
    RoomButton(*shutter, "UIRoomShutterButton", {0, 0}, {200, 140}, press, ui, &RoomUI::OnShutterButton);
    // The shutter starts out of use. Alpha 0 alone would make it invisible but could leave it open
    // to touches, so interaction and raycast blocking are switched off as well. Whoever shows it
    // has to turn all three back on.
    ui->m_ShutterButtonGroup->SetAlpha(0.0f);
    ui->m_ShutterButtonGroup->SetInteractable(false);
    ui->m_ShutterButtonGroup->SetBlocksRaycasts(false);
    SceneObject* title = parts::Child(*main, "ViewerTitle", {-500, 300}, {240, 80});
    ui->m_ViewerTitleGroup = Group(*title);
    // The help tips, one at a time; the music tip joins after the tutorial.
    SceneObject* tips = parts::Child(*main, "HelpGroup", {0, 220}, {800, 60});
    auto* help = tips->AddComponent<HelpGroup>();
    help->m_CanvasGroup = Group(*tips);
    for (const char* label :
         {"UI_OUTGAME_ROOM_HELP_TIP_1", "UI_OUTGAME_ROOM_HELP_TIP_2", "UI_OUTGAME_ROOM_HELP_TIP_BGM"}) {
        // The label serves twice: as the name of the tip's object and as the message label of its
        // text.
        SceneObject* tip = parts::Child(*tips, label, {0, 0}, {800, 60});
        auto* text = parts::Text(*tip, "Text", {0, 0}, {800, 60});
        text->SetLabel(std::string(label));
        text->SetRaycastTarget(false);
        auto* group = Group(*tip);
        // Tips start invisible. They share one position, so two shown together would be drawn over
        // each other.
        group->SetAlpha(0.0f);
        // The music tip is kept out of m_Texts and handed over separately. The list therefore ends
        // with two entries, tip 1 at index 0 and tip 2 at index 1.
        if (std::string(label) == "UI_OUTGAME_ROOM_HELP_TIP_BGM") {
            help->m_BGMText = group;
        } else {
            help->m_Texts.emplace_back(group);
        }
    }
    ui->m_HelpGroup = help;
    // The artist's voice balloon.
    SceneObject* balloon = parts::Child(*main, "VoiceBalloon", {0, 0}, {400, 120});
    parts::Text(*balloon, "Text", {0, 0}, {380, 100})->SetRaycastTarget(false);
    // The character was made before the canvases, so its balloon can be linked to it only now.
    vesk->m_MessageBalloon = balloon->AddComponent<RoomVoiceBalloon>();
    SceneObject* change = parts::Child(*main, "RoomChangeGroup", {560, 0}, {140, 400});
    ui->m_RoomChangeGroup = Group(*change);
    // RoomUI stores the arrow's scene object, not the button component. Measured from their
    // centres, the arrows cover 40 to 160 and -160 to -40 in height, which leaves room for the 60
    // high name picture around 0.
    ui->m_RoomChangeUpButton =
        &FloorArrow(*change, "UIRoomArwUPButton", {0, 100}, press, ui, &RoomUI::OnRoomChangeUpButton)->GetSceneObject();
    ui->m_RoomChangeDownButton = &FloorArrow(*change, "UIRoomArwDWButton", {0, -100}, press, ui,
                                             &RoomUI::OnRoomChangeDownButton)
                                      ->GetSceneObject();
    // The room's name between the arrows, one picture per room.
    ui->m_RoomNameImage = parts::Picture(*change, "RoomName", {0, 0}, {140, 60}, "ui_room_name_1");
    // Counts from 1 to match the sprite names, while the list counts from 0: room 1 is at index 0
    // and "ui_room_name_5" at index 4. Raising kRoomNameSprites needs a picture of the next
    // number.
    for (int r = 1; r <= kRoomNameSprites; ++r) {
        ui->m_RoomNameSprites.push_back("ui_room_name_" + std::to_string(r));
    }
    SceneObject* footer = parts::Child(*main, "FooterGroup", {-520, -300}, {240, 120});
    ui->m_FooterGroup = Group(*footer);
    SceneObject* cancel = parts::Child(*footer, "UIButtonCancel", {0, 0}, {220, 110});
    RoomButton(*cancel, "UICancel", {0, 0}, {220, 110}, press, ui, &RoomUI::OnBackButton);
    BuildTutorialPoints(*main);

    // The edit mode's view tabs: the overall view, the floor, the walls
    // (left, back, right by the arrows) and the ceiling.
    SceneObject* views = CanvasChild(*root, "RoomUIViewSelectCanvas");
    // RoomUI keeps both the canvas object and, two steps later, the component on it.
    ui->m_ViewSelectCanvas = views;
    auto* viewSelect = views->AddComponent<RoomUIViewSelectCanvas>();
    viewSelect->m_RootGroup = Group(*views);
    ui->m_ViewSelect = viewSelect;
    SceneObject* viewsAnchor = parts::Child(*views, "UISafeAnchorBottom", {0, -180}, {1280, 140});
    SceneObject* tabs = parts::Child(*viewsAnchor, "TabRoot", {0, 0}, {1280, 140});
    viewSelect->m_TabGroup = Group(*tabs);
    using Cat = RoomDecorationCategory;
    // Surfaces shown by each tab, in the order the arrows step through them; the empty list is the
    // overall view. This list, tabNames and the loop limit of 4 go together, so a new tab has to
    // be added to all three.
    const std::vector<std::vector<Cat>> tabViews = {
        {}, {Cat::Floor}, {Cat::WallL, Cat::BackWall, Cat::WallR}, {Cat::Ceiling}};
    const char* tabNames[] = {"UIRoomViewSelectTabButton", "UIRoomViewSelectTabButton (1)",
                              "UIRoomViewSelectTabButton (2)", "UIRoomViewSelectTabButton (3)"};
    for (int i = 0; i < 4; ++i) {
        // Tabs stand 200 apart at x = -400, -200, 0 and 200, which leaves a gap of 20 between tabs
        // 180 wide.
        SceneObject* o = parts::Child(*tabs, tabNames[i], {-400.0f + 200.0f * static_cast<float>(i), 0}, {180, 120});
        QX::ZLUI::TouchButton* b = parts::MakeButton(*o, press, "ui_room_tab");
        engine::Handle<RoomUIViewSelectCanvas> owner(viewSelect);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        // It matches the tab's place in m_TabInfo because entries are pushed in the same order.
        // The last value of an entry is its starting index: for tab 2 it is 1, which picks
        // BackWall out of WallL, BackWall, WallR.
        b->onClicked.Add([owner, i](SceneObject*, const engine::ui::PointerEventData*) {
            if (owner) {
                owner->OnTabButton(i);
            }
        });
        // The wall tab opens on the back wall.
        viewSelect->m_TabInfo.push_back({tabViews[static_cast<size_t>(i)], b, i == 2 ? 1 : 0});
    }
    // Side 0 is the left arrow and side 1 the right one. Both use the same picture name, and the
    // side decides the position, the group member that is filled and the method a click runs.
    for (int side = 0; side < 2; ++side) {
        SceneObject* o = parts::Child(*views, side == 0 ? "UIRoomViewSelectArrowL" : "UIRoomViewSelectArrowR",
                                      {side == 0 ? -560.0f : 560.0f, 0}, {120, 160});
        QX::ZLUI::TouchButton* b = parts::MakeButton(*o, press, "ui_room_arrow");
        (side == 0 ? viewSelect->m_LeftArrowButtonGroup : viewSelect->m_RightArrowButtonGroup) = Group(*o);
        engine::Handle<RoomUIViewSelectCanvas> owner(viewSelect);
        b->onClicked.Add([owner, side](SceneObject*, const engine::ui::PointerEventData*) {
            if (owner) {
                side == 0 ? owner->OnLeftArrowButton() : owner->OnRightArrowButton();
            }
        });
    }
    SceneObject* overall = engine::CreateObject("RoomOverallCamera", &framework->GetTransform());
    overall->GetTransform().SetPosition(RoomSceneCameraPosition);
    overall->GetTransform().SetRotation(
        engine::Quaternion::LookRotation(RoomSceneCameraLookAt - RoomSceneCameraPosition));
    auto* overallCamera = overall->AddComponent<engine::VirtualCamera>();
    overallCamera->SetPriority(10);
    viewSelect->m_OverallCamera = overallCamera;
    // The viewer's cameras: the overall camera is zoom step 0.
    auto* cameraRig = overall->AddComponent<RoomCameraRig>();
    // The list is set before Initialize is called, so the rig finds the overall camera in it. The
    // camera and the rig sit on the same object.
    cameraRig->m_ZoomCameras = {engine::Handle<engine::VirtualCamera>(overallCamera)};
    cameraRig->Initialize();
    ui->m_MainCamera = room->m_MainCamera;

    // The edit controls: add or OK (one at a time), turn and erase, and the
    // error balloon.
    SceneObject* edit = CanvasChild(*root, "RoomUIDecorationCanvas");
    ui->m_DecorationCanvas = edit;
    auto* decoration = edit->AddComponent<RoomUIDecorationCanvas>();
    decoration->m_RootGroup = Group(*edit);
    ui->m_Decoration = decoration;
    SceneObject* editAnchor = parts::Child(*edit, "UISafeAnchorBottom", {0, -180}, {1280, 140});
    SceneObject* editTabs = parts::Child(*editAnchor, "TabRoot", {0, 0}, {1280, 140});
    SceneObject* layout = parts::Child(*editTabs, "LayoutDummy", {400, 0}, {200, 140});
    // The counterpart of RoomButton for clicks that go to the edit canvas. The outer lambda
    // captures by reference, which is fine because it is used only inside this function; the click
    // handler outlives the function and so copies the handle and the method pointer.
    auto canvasButton = [&](SceneObject& parent, const char* name, engine::Vector2 at,
                            void (RoomUIDecorationCanvas::*clicked)()) {
        SceneObject* o = parts::Child(parent, name, at, {180, 120});
        QX::ZLUI::TouchButton* button = parts::MakeButton(*o, press, "ui_room_button");
        engine::Handle<RoomUIDecorationCanvas> owner(decoration);
        button->onClicked.Add([owner, clicked](SceneObject*, const engine::ui::PointerEventData*) {
            if (owner) {
                (owner.Get()->*clicked)();
            }
        });
        return button;
    };
    // The add and OK buttons take the same place in LayoutDummy and overlap exactly. Their two
    // groups decide which one is seen and touched, and no starting state is set here.
    decoration->m_AddButton = canvasButton(*layout, "UIRoomDecorationAddButton", {0, 0},
                                           &RoomUIDecorationCanvas::OnAddButton);
    decoration->m_AddButtonGroup = Group(decoration->m_AddButton->GetSceneObject());
    decoration->m_OKButton = canvasButton(*layout, "UIRoomDecorationOKButton", {0, 0},
                                          &RoomUIDecorationCanvas::OnOKButton);
    decoration->m_OKButtonGroup = Group(decoration->m_OKButton->GetSceneObject());
    decoration->m_EraseButton = canvasButton(*editTabs, "UIRoomDecorationDeleteButton", {150, 0},
                                             &RoomUIDecorationCanvas::OnEraseButton);
    // For turning, the component keeps just the canvas group, while for erasing it keeps the
    // button itself.
    QX::ZLUI::TouchButton* rotate = canvasButton(*editTabs, "UIRoomDecorationRotateButton", {-100, 0},
                                                 &RoomUIDecorationCanvas::OnRotateButton);
    decoration->m_RotateButtonGroup = Group(rotate->GetSceneObject());
    SceneObject* errorBalloon = parts::Child(*edit, "ErrorDisplay", {0, 150}, {700, 120});
    decoration->m_ErrorDisplay = errorBalloon->AddComponent<RoomUIErrorDisplay>();
    decoration->m_ErrorDisplay->m_MessageText = parts::Text(*errorBalloon, "Text", {0, 0}, {680, 100});
    // If the template gives no object, the preview pointer is not set and no
    // RoomUISelectItemManager is added to the edit canvas. Code that looks for the manager has to
    // allow for that.
    if (SceneObject* preview = engine::Instantiate("UI_RoomSelectPreview", &edit->GetTransform())) {
        decoration->m_SelectPreview = preview->GetComponent<UI_RoomSelectPreview>();
        edit->AddComponent<RoomUISelectItemManager>()->m_SelectPreview = decoration->m_SelectPreview;
    }

    // The edit mode's item strip.
    SceneObject* strip = CanvasChild(*root, "RoomItemHorizontalScrollCanvas");
    // The group sits on the canvas object, so it covers whatever BuildRoomItemHorizontalScroll
    // makes below it.
    ui->m_ItemHorizontalScrollCanvasGroup = Group(*strip);
    ui->m_ItemHorizontalScroll = BuildRoomItemHorizontalScroll(*strip);

    // The area the make-over chapter lets through to the room while the
    // placed item waits for OK.
    SceneObject* misc = CanvasChild(*root, "RoomUIMiscCanvas");
    SceneObject* miscAnchor = parts::Child(*misc, "UISafeAnchorBottom", {0, 40}, {1280, 400});
    // Marks an area by its rectangle and takes no touches itself. No pointer to it is stored here,
    // so its name and those of its parents are what it can be found by; keep them unchanged.
    parts::Picture(*miscAnchor, "TutorialRaycastFilter", {0, 0}, {900, 300}, "ui_clear")->SetRaycastTarget(false);
}
