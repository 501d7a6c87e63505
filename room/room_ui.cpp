/*
 * Runs the room screen's viewer as one coroutine that waits for the room, then follows the touch,
 * serves at most one pressed button and clears the button flags on each pass. Longer actions (an
 * item's reaction, the photo mode, the edit mode) are awaited inside that loop, so no other button
 * is served until they end. A floor change runs beside the loop through RoomFramework: ChangeFloor
 * hides the controls, the before-destroy handler detaches or gives back the edit mode's selection,
 * and the after-instantiate handler brings it into the new room. Those two handlers share
 * m_ItemDecorationState, whose m_RoomChange part holds what must survive between them.
 */
#include "room/room_ui.h"

#include <algorithm>
#include <memory>

#include "content/global_audio_player.h"
#include "core/fade_controller.h"
#include "core/input_touch_manager.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "device/photo/screen_shot_taker.h"
#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/layers.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "room/help_group.h"
#include "room/room_event.h"
#include "room/room_framework.h"
#include "room/room_item.h"
#include "room/room_item_object.h"
#include "room/room_item_reaction.h"
#include "room/room_ui_decoration_canvas.h"
#include "room/room_ui_message_balloon.h"
#include "room/room_ui_view_select_canvas.h"
#include "room/ui_dialog_room_add_items.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"

using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;
using BigStep = Const::TutorialOut::BigStep;

// ---- 1. RoomUI: buttons --------------------------------------------

void RoomUI::SetGroup(engine::ui::CanvasGroup* group, bool on)
{
    // Callers pass Handle::Get() straight in, so a part the scene did not set arrives here as null
    // and is skipped.
    if (group == nullptr) {
        return;
    }
    // The object itself stays active; a group that is off is transparent and lets touches through
    // to whatever lies behind it.
    group->SetInteractable(on);
    group->SetAlpha(on ? 1.0f : 0.0f);
    group->SetBlocksRaycasts(on);
}

// Falls back to room 1 when there is no save or no room data. With no row or no cue name the
// method returns before m_BGMCue is written, so BGMCue() keeps naming the last music that was
// started.
void RoomUI::PlayBGM()
{
    const Trell::TrellSaveData* save = TrellSaveDataManager::SaveData();
    const int floor = save != nullptr && save->playerRoomData ? save->playerRoomData->m_SelectFloor : 1;
    const BGMItemData::Data* row = TrellDatabase::GetBGMItemData(TrellSaveDataManager::BGMRoomUseID(floor));
    if (row == nullptr || row->AudioName.empty()) {
        return;
    }
    m_BGMCue = row->AudioName;
    QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::BGM, row->AudioName, false, 0.0f, -1.0f, 0.0f, 0,
                                              row->AudioName);
}

void RoomUI::Say(const std::string& line) const
{
    // Calling an empty std::function throws, so the trace hook is tested first.
    if (Report) {
        Report(line);
    }
}

void RoomUI::OnRoomChangeUpButton()
{
    // Nothing is asked of a room that is still being built. The upper limit is left to
    // ChangeFloor.
    if (const RoomFramework* room = RoomFramework::Instance(); room != nullptr && room->IsReady()) {
        ChangeFloor(room->CurrentFloor() + 1);
    }
}

void RoomUI::OnRoomChangeDownButton()
{
    if (const RoomFramework* room = RoomFramework::Instance(); room != nullptr && room->IsReady()) {
        ChangeFloor(room->CurrentFloor() - 1);
    }
}

// Accepts floors 1 to the number of open rooms, and only while no other change runs. With three
// open rooms, the up arrow on floor 3 asks for 4 and returns here before any control is hidden;
// hiding first would leave the screen untouchable, as no new room would follow to show it again.
void RoomUI::ChangeFloor(int floor)
{
    RoomFramework* room = RoomFramework::Instance();
    if (room == nullptr || room->IsDuringFloorChange() || floor < 1 || floor > TrellSaveDataManager::GetOpenRoomNum()) {
        return;
    }
    // The callback below runs later, when this screen may be gone, so it holds a handle and
    // resolves it at that time instead of capturing this.
    engine::Handle<RoomUI> self(this);
    // The screen takes no touch until the new room is in place (its
    // instantiate handler shows the controls again).
    SetGroup(m_RootGroup.Get(), false);
    SetGroup(m_ItemHorizontalScrollCanvasGroup.Get(), false);
    // The arrows follow the new floor before the screen fades in.
    room->StartChangeFloor(floor, [self, floor] {
        if (RoomUI* ui = self.Get()) {
            ui->UpdateRoomChangeButtons();
            ui->Say("room: floor " + std::to_string(floor));
        }
        return true;
    });
}

void RoomUI::UpdateRoomChangeButtons()
{
    const RoomFramework* room = RoomFramework::Instance();
    const int r = room != nullptr ? room->CurrentFloor() : 1;
    const int n = TrellSaveDataManager::GetOpenRoomNum();
    if (m_RoomChangeUpButton) {
        m_RoomChangeUpButton->SetActive(r < n);
    }
    if (m_RoomChangeDownButton) {
        m_RoomChangeDownButton->SetActive(r > 1);
    }
    // A floor without a sprite leaves the name image as it was. Floors count from 1 and sprites
    // from 0, so floor 2 takes entry 1.
    if (engine::ui::Image* name = m_RoomNameImage.Get();
        name != nullptr && r >= 1 && r <= static_cast<int>(m_RoomNameSprites.size())) {
        name->SetSprite(m_RoomNameSprites[static_cast<size_t>(r - 1)]);
    }
}

// Only asks for the change and returns at once, so a caller in the routine must end itself
// afterwards.
void RoomUI::ChangeScene(const std::string& scene)
{
    // A change asked while another one still runs is kept until the
    // controller is idle, so the screen never ends without leaving.
    SceneController::ChangeSceneWhenIdle(scene, std::string(SceneNameList::ROOM), std::string(), std::nullopt,
                                         std::string());
    Say("room: leaves for \"" + scene + "\"");
}

// ---- 2. RoomUI: the viewer routine ------------------------------------------------------------

void RoomUI::OnStart()
{
    if (ScreenShotTaker* taker = m_ScreenShotTaker.Get()) {
        taker->Setup(nullptr, nullptr);
    }
    // Both handlers are in place before the routine starts waiting, so a room built during that
    // wait is handled too. They capture this, which is why their ids are kept for OnDestroy.
    m_BeforeDestroyListener = Trell::RoomEvent::roomChangeBeforeDestroy.Add([this] { OnRoomChangeBeforeDestroy(); });
    m_AfterInstantiateListener = Trell::RoomEvent::roomChangeAfterInstantiate.Add(
        [this] { OnRoomChangeAfterInstantiate(); });
    if (m_ViewSelectCanvas) {
        m_ViewSelectCanvas->SetActive(false);
    }
    if (m_DecorationCanvas) {
        m_DecorationCanvas->SetActive(false);
    }
    StartEditMode();
    StartRoutine(MainRoutine());
}

// The room events are static and outlive this screen; a listener left in them would call into a
// destroyed component at the next change of room.
void RoomUI::OnDestroy()
{
    Trell::RoomEvent::roomChangeBeforeDestroy.Remove(m_BeforeDestroyListener);
    Trell::RoomEvent::roomChangeAfterInstantiate.Remove(m_AfterInstantiateListener);
    StopEditMode();
}

// Ends only when the screen leaves for another scene. The buttons are tested in a fixed order:
// edit, zoom, photo, outfit, Back. If two are pressed before the same pass, the earlier in that
// order is served and the other is dropped by ClearButtons.
engine::Task<void> RoomUI::MainRoutine()
{
    // Turns the group fully on first; the lines below then take back only the touch, so the
    // controls are visible but dead during the wait.
    SetGroup(m_RootGroup.Get(), true);
    SetZoomButtonState(false);
    if (m_RootGroup) {
        // Not touchable until the room is in place.
        m_RootGroup->SetBlocksRaycasts(false);
        m_RootGroup->SetInteractable(false);
    }
    co_await engine::WaitUntil([] { return RoomFramework::InstanceReady() && !SceneController::IsBusy(); });
    UpdateRoomChangeButtons();
    if (QX::ZLFade::FadeController::IsFadeOuted()) {
        QX::ZLFade::FadeController::FadeIn(std::string());
    }
    SetGroup(m_RootGroup.Get(), true);

    // Runs once per visit, before the loop, and starts one chapter at most: the make-over is
    // tested first, and appreciation only if the make-over is not due.
    RoomTutorialLink* link = RoomTutorialLink::Installed();
    if (link != nullptr && !link->isTutorialRunning()) {
        if (link->isTutorialRoomtoMakeOver()) {
            // OnRoomChangeAfterInstantiate reads this flag as well, to keep the strip untouchable
            // in a room entered during the chapter.
            m_IsInTutorial = true;
            // The item strip takes no touch while the chapter guides the
            // player.
            if (m_ItemHorizontalScrollCanvasGroup) {
                m_ItemHorizontalScrollCanvasGroup->SetBlocksRaycasts(false);
            }
            if (m_BGMGroup) {
                m_BGMGroup->SetActive(false);
            }
            // The chapter belongs to the tutorial manager and may end after this screen is
            // destroyed; the handle makes the callback do nothing then.
            engine::Handle<RoomUI> self(this);
            link->StartRoomChapter(BigStep::RoomtoMakeOver_, [self] {
                if (self) {
                    self->m_IsInTutorial = false;
                    if (self->m_ItemHorizontalScrollCanvasGroup) {
                        self->m_ItemHorizontalScrollCanvasGroup->SetBlocksRaycasts(true);
                    }
                }
            });
        } else if (link->isTutorialRoomAppreciation()) {
            link->StartRoomChapter(BigStep::RoomExpansionAppreciationMode_, {});
        }
    }
    if (auto* touch = QX::ZLInput::InputTouchManager::Instance()) {
        touch->SetUseTouchWithoutButton(true);
    }
    // Where the scene put the camera target becomes the home position: UpdateTouch limits the
    // drags around it, and entering the edit mode returns to it. This must come before the first
    // drag moves the target.
    if (RoomFramework* room = RoomFramework::Instance(); room != nullptr && m_CameraTarget) {
        room->Cameras().m_DefaultTargetPosition = m_CameraTarget->LocalPosition();
    }
    // Presses and touches gathered during the wait are dropped, so the loop starts from a clean
    // state.
    m_TapState = 0;
    m_TapStartPosition = {};
    m_TapLatestPosition = {};
    ClearButtons();
    co_await engine::NextFrame();

    for (;;) {
        if (RoomItemReaction* tapped = UpdateTouch()) {
            auto reaction = ReactionRoutine(tapped);
            co_await reaction;
        }
        // Fetched again on each pass, because the routine has been suspended since the last one
        // and the room may have been replaced.
        RoomFramework* room = RoomFramework::Instance();
        if (room != nullptr && (room->IsDuringFloorChange() || room->IsFadeoutWithFloorChange())) {
            // A press heard as the room began to change waits for nothing.
            ClearButtons();
        } else if (m_ButtonState.m_PressedDecorationButton) {
            // The floor arrows' group is not in this list, and a floor change with an item in hand
            // is what the two room-change handlers prepare for.
            for (engine::ui::CanvasGroup* g : {m_ModeSelectGroup.Get(), m_ZoomGroup.Get(), m_SNSGroup.Get(),
                                               m_BGMCanvasGroup.Get(), m_ViewerTitleGroup.Get()}) {
                SetGroup(g, false);
            }
            SetGroup(m_EditTitleGroup.Get(), true);
            // The zoom goes back to the default step without waiting and the pan is undone below,
            // so editing starts from the same framing whatever the viewer was showing.
            if (room != nullptr && room->Cameras().TrySwitchDefaultZoomCamera(true)) {
                room->Cameras().CompleteSwitch();
            }
            if (m_CameraTarget && room != nullptr) {
                m_CameraTarget->SetLocalPosition(room->Cameras().m_DefaultTargetPosition);
            }
            co_await DecorationRoutine();
            SetGroup(m_ViewerTitleGroup.Get(), true);
            SetGroup(m_EditTitleGroup.Get(), false);
            for (engine::ui::CanvasGroup* g :
                 {m_SNSGroup.Get(), m_BGMCanvasGroup.Get(), m_ZoomGroup.Get(), m_ModeSelectGroup.Get()}) {
                SetGroup(g, true);
            }
        } else if (m_ButtonState.m_PressedZoomButton) {
            if (room != nullptr && room->Cameras().TrySwitchNextZoomCamera()) {
                // The controls are hidden until the next frame, so they take no touch while the
                // zoom camera is switched.
                SetGroup(m_RootGroup.Get(), false);
                room->Cameras().CompleteSwitch();
                co_await engine::NextFrame();
                SetGroup(m_RootGroup.Get(), true);
                Say("room: zoom step " + std::to_string(room->Cameras().CurrentZoomStep()));
            }
        } else if (m_ButtonState.m_PressedSNSButton) {
            auto photo = SNSSequenceRoutine();
            co_await photo;
        } else if (m_ButtonState.m_PressedClothesChangeButton) {
            const engine::Engine* eng = engine::Engine::Current();
            const std::string scene(SceneNameList::CLOTHES_CHANGE);
            // Without a builder for that scene the press is only reported and the loop goes on;
            // leaving would have no screen to arrive at.
            if (eng != nullptr && eng->HasSceneBuilder(scene)) {
                if (auto* touch = QX::ZLInput::InputTouchManager::Instance()) {
                    // Gives back the touch mode switched on before the loop. Back does the same
                    // before it leaves.
                    touch->SetUseTouchWithoutButton(false);
                }
                ChangeScene(scene);
                co_return;
            }
            Say("room: no outfit scene");
        } else if (m_ButtonState.m_PressedBackButton) {
            if (auto* touch = QX::ZLInput::InputTouchManager::Instance()) {
                touch->SetUseTouchWithoutButton(false);
            }
            ChangeScene(std::string(SceneNameList::MAIN));
            // Ending the routine here keeps it from serving more touches or buttons while the
            // scene change is pending.
            co_return;
        }
        // Also wipes the Back or shutter press that ended the photo mode. Without this the same
        // Back would be served on the next pass and leave the room.
        ClearButtons();
        if (RoomFramework* now = RoomFramework::Instance()) {
            SetZoomButtonState(now->Cameras().IsZoomMax());
        }
        co_await engine::NextFrame();
    }
}

// ---- Viewer and photo mode ----------------------------------------------------------------

void RoomUI::OnSNSButton()
{
    if (m_ScreenShotTaker) {
        m_ButtonState.m_PressedSNSButton = true;
    }
}

// Called on every pass of the loop, so each object is switched only when it differs. With zoomMax
// true and zoom-in still active, the two values are equal and zoom-in is hidden; zoom-out is
// inactive, differs from true and is shown.
void RoomUI::SetZoomButtonState(bool zoomMax)
{
    if (m_ZoomInImage && m_ZoomInImage->ActiveSelf() == zoomMax) {
        m_ZoomInImage->SetActive(!zoomMax);
    }
    if (m_ZoomOutImage && m_ZoomOutImage->ActiveSelf() != zoomMax) {
        m_ZoomOutImage->SetActive(zoomMax);
    }
}

// Acts at once instead of setting a flag, so the dialog does not wait for the routine's next step.
void RoomUI::OnBGMButton()
{
    auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
    if (dialogs == nullptr) {
        return;
    }
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogBGM";
    params->m_ClosedCallback = [](QX::ZLDialog::UIDialogManager::ResultType) {};
    dialogs->CreateDialog(params);
}

void RoomUI::OnAllItemsButton()
{
    auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
    RoomFramework* room = RoomFramework::Instance();
    if (dialogs == nullptr || room == nullptr) {
        return;
    }
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = UIDialogRoomAllItems::TemplateName;
    params->m_ClosedCallback = [](QX::ZLDialog::UIDialogManager::ResultType) {};
    engine::SceneObject* dialog = dialogs->CreateDialog(params);
    // The floor data goes to the dialog's own component, so it can be handed over only after the
    // dialog is created. If creation fails or the component is missing, nothing more is done.
    auto* all = dialog != nullptr ? dialog->GetComponent<UIDialogRoomAllItems>() : nullptr;
    if (all == nullptr) {
        return;
    }
    auto extra = std::make_shared<UIDialogRoomAddItems::DialogParamsExtra>();
    extra->m_NowFloor = room->CurrentFloor();
    // A function that does nothing rather than an empty one, so that calling it does not throw;
    // choosing an item here places nothing.
    extra->m_PlaceFunc = [](int) {};
    extra->m_FloorInfoList = room->DialogFloorInfoList();
    all->SetParamsExtra(extra);
    Say("room: all items");
}

// A two-state follower: state 0 waits for a touch to begin, state 1 tracks it until the finger
// lifts. It can return a reaction only in the frame of the lift, and it must run once per frame
// for the drag steps to add up.
RoomItemReaction* RoomUI::UpdateTouch()
{
    auto* touch = QX::ZLInput::InputTouchManager::Instance();
    if (touch == nullptr) {
        return nullptr;
    }
    engine::Vector2 p;
    // p is filled only while a touch is held, so the code below reads it only when held is true.
    const bool held = touch->IsTouchWithoutButton() && touch->GetPosition(p);
    const float now = static_cast<float>(engine::Time::RealtimeSinceStartup());
    if (m_TapState == 0) {
        if (touch->IsTouchWithoutButtonDown() && held) {
            m_TapStartTime = now;
            m_TapStartPosition = p;
            m_TapLatestPosition = p;
            m_CameraDragStarted = false;
            m_TapState = 1;
        }
        return nullptr;
    }
    if (held) {
        // Once set, the drag flag stays set until the next touch, so a finger that returns to its
        // start is still no tap. With the threshold at 0.15, a move of a single pixel already
        // counts.
        if (!m_CameraDragStarted && (p - m_TapStartPosition).Magnitude() >= DragStartPixels) {
            m_CameraDragStarted = true;
        }
        RoomFramework* room = RoomFramework::Instance();
        if (m_CameraDragStarted && m_CameraTarget && room != nullptr) {
            // The step since the last frame, not since the start; m_TapLatestPosition is therefore
            // updated only after the pan.
            const engine::Vector2 d = p - m_TapLatestPosition;
            // The lower bound of 1 avoids a division by zero when the screen reports no size.
            const float side = static_cast<float>(
                std::max(std::max(engine::Screen::Width(), engine::Screen::Height()), 1));
            const engine::Vector3 home = room->Cameras().m_DefaultTargetPosition;
            const engine::Vector2 range = room->Cameras().m_CameraTargetMoveRange;
            engine::Vector3 at = m_CameraTarget->LocalPosition();
            // The target moves against the finger. On a screen whose longer side is 2000 px, a
            // drag of 200 px to the right gives 200 / 2000 * 5 = 0.5 units to the left, cut off at
            // home.x - range.x. The range must not be negative, as std::clamp needs its low bound
            // at or below the high one.
            at.x = std::clamp(at.x - d.x / side * DragUnitsPerScreen, home.x - range.x, home.x + range.x);
            at.y = std::clamp(at.y - d.y / side * DragUnitsPerScreen, home.y - range.y, home.y + range.y);
            m_CameraTarget->SetLocalPosition(at);
        }
        m_TapLatestPosition = p;
        return nullptr;
    }
    // The finger is up.
    m_TapState = 0;
    // The time limit is inclusive: a lift after exactly TapSeconds is still a tap.
    if (m_CameraDragStarted || now - m_TapStartTime > TapSeconds) {
        return nullptr;
    }
    return TappedReaction();
}

RoomItemReaction* RoomUI::TappedReaction() const
{
    const RoomFramework* room = RoomFramework::Instance();
    const engine::Camera* camera = room != nullptr ? room->MainCamera() : nullptr;
    if (camera == nullptr) {
        return nullptr;
    }
    // A lifted finger has no position of its own, so the last one seen while it was held is used.
    const engine::Camera::Ray ray = camera->ScreenPointToRay(m_TapLatestPosition);
    // Items placed or moved this frame are where the ray looks for them.
    engine::physics::Physics::SyncTransforms();
    engine::physics::RaycastHit hit;
    // The mask lets the ray hit the room item layer alone, so colliders on other layers in front
    // of an item do not block the tap.
    if (!engine::physics::Physics::Raycast(ray.origin, ray.direction, hit, MaxRayDistance,
                                           1u << engine::LayerMask::kRoomItemLayer) ||
        hit.collider == nullptr) {
        return nullptr;
    }
    // The collider may sit on a child of the item, so the search goes up through its parents. An
    // item without a reaction gives null, and the tap is ignored.
    return hit.collider->GetSceneObject().GetComponentInParent<RoomItemReaction>();
}

// Plays one reaction to its end with all controls hidden. The reaction pointer is used only before
// the first wait; after that the item may no longer exist, and only the character's handle is
// read.
engine::Task<void> RoomUI::ReactionRoutine(RoomItemReaction* reaction)
{
    RoomFramework* room = RoomFramework::Instance();
    RoomCharacter* character = room != nullptr ? room->Character() : nullptr;
    m_TapState = 0;
    if (character == nullptr || !character->IsLaunched()) {
        co_return;
    }
    m_DuringReaction = true;
    SetGroup(m_RootGroup.Get(), false);
    Say("room: item " + std::to_string(reaction->TargetItemId()) + " tapped");
    character->TriggerReaction(reaction);
    engine::Handle<RoomCharacter> artist(character);
    // Two waits are needed because the state may change only some time after TriggerReaction.
    // Waiting just for "not Reaction" could succeed at once and show the controls too early. A
    // destroyed character satisfies both conditions, so the routine cannot hang on it.
    auto reacting = [artist] { return !artist || artist->CurrentState() == RoomCharacter::State::Reaction; };
    co_await engine::WaitUntil(reacting);
    auto over = [artist] { return !artist || artist->CurrentState() != RoomCharacter::State::Reaction; };
    co_await engine::WaitUntil(over);
    SetGroup(m_RootGroup.Get(), true);
    m_DuringReaction = false;
}

// Hides the viewer's groups for the photo mode and shows them after it. The shutter group is not
// among them; SNSSequenceRoutine switches it, and brings the footer back by itself while it waits
// for a press.
void RoomUI::SetUISNSMode(bool on)
{
    for (engine::ui::CanvasGroup* g :
         {m_ModeSelectGroup.Get(), m_RoomChangeGroup.Get(), m_ZoomGroup.Get(), m_SNSGroup.Get(), m_BGMCanvasGroup.Get(),
          m_ViewerTitleGroup.Get(), m_FooterGroup.Get()}) {
        SetGroup(g, !on);
    }
    m_SNSMode = on;
}

// One visit to the photo mode: the pose starts, one press of shutter or Back is awaited, the pose
// ends and the viewer returns. The shutter also ends the mode, so each picture needs a new visit.
engine::Task<void> RoomUI::SNSSequenceRoutine()
{
    if (m_HelpGroup) {
        m_HelpGroup->EndHelpGroup();
    }
    SetUISNSMode(true);
    Say("room: photo mode");
    RoomFramework* room = RoomFramework::Instance();
    engine::Handle<RoomCharacter> artist(room != nullptr ? room->Character() : nullptr);
    // Shared with the artist's callback, which may be kept longer than this routine lives. It
    // starts as true when there is no artist, so the wait below passes at once.
    auto looped = std::make_shared<bool>(artist == nullptr);
    if (artist) {
        artist->StartSNS([looped] { *looped = true; });
    }
    const bool* reached = looped.get();
    co_await engine::WaitUntil([reached] { return *reached; });
    SetGroup(m_ShutterButtonGroup.Get(), true);
    SetGroup(m_FooterGroup.Get(), true);
    auto pressed = [this] { return m_ButtonState.m_PressedShutterButton || m_ButtonState.m_PressedBackButton; };
    co_await engine::WaitUntil(pressed);
    // Both groups go before the shutter fires, so they are already transparent when the screenshot
    // is asked for.
    SetGroup(m_ShutterButtonGroup.Get(), false);
    SetGroup(m_FooterGroup.Get(), false);
    // If shutter and Back are pressed together, the picture is still taken.
    if (m_ButtonState.m_PressedShutterButton && m_ScreenShotTaker) {
        Say("room: shutter");
        m_ScreenShotTaker->OnTakeScreenShot();
        engine::Handle<ScreenShotTaker> taker(m_ScreenShotTaker);
        auto busy = [taker] { return taker && taker->IsBusy(); };
        co_await engine::WaitWhile(busy);
    }
    if (artist) {
        artist->EndSNS();
        // The viewer's controls return only once the artist has left the pose; an artist destroyed
        // meanwhile counts as finished.
        auto posing = [artist] { return artist && artist->IsDuringSNS(); };
        co_await engine::WaitWhile(posing);
    }
    SetUISNSMode(false);
    if (m_HelpGroup) {
        m_HelpGroup->StartHelpGroup();
    }
    Say("room: viewer");
}

// Prepares the selection for the loss of the old room. Exactly one case applies, tested in this
// order: accessory, furniture, base set.
void RoomUI::OnRoomChangeBeforeDestroy()
{
    // Only the edit mode carries anything into the next room.
    if (!IsDecorationMode()) {
        return;
    }
    RoomItemDecorationState& state = m_ItemDecorationState;
    RoomUIViewSelectCanvas* views = m_ViewSelect.Get();
    // An open accessory view counts even with nothing selected, so that the new room opens in an
    // accessory view again.
    const bool accessoryView = views != nullptr &&
        dynamic_cast<RoomDecorationTargetAccessory*>(views->CurrentViewTarget()) != nullptr;
    if (accessoryView || state.m_Accessory.m_SelectItem != nullptr) {
        state.m_RoomChange.m_IsAccessoryView = true;
        if (Trell::RoomItemAccessory* accessory = state.m_Accessory.m_SelectItem) {
            // Off its tabletop, so that it outlives the old room's items.
            RoomDecorationTargetAccessory* on = state.m_Accessory.m_SelectTarget;
            // Read before the detach, while the tabletop is still known. The total includes the
            // turn of the furniture below; without a tabletop the accessory's own count is the
            // total.
            state.m_RoomChange.m_SelectAccessoryTotalRotated = on != nullptr ? on->ComputeTotalRotate(*accessory)
                                                                             : accessory->RotatedCount();
            RoomItemDecorationState::DetachPlacementPoint(*accessory);
            // Target and point are cleared together, but m_SelectItem stays set: that is how the
            // next handler finds the carried accessory.
            state.m_Accessory.m_SelectTarget = nullptr;
            state.m_Accessory.m_CurrentIndex = -1;
        }
    } else if (state.m_Furniture.m_SelectItem != nullptr) {
        // The artist's own item goes back; other furniture is carried, in
        // no room's record until it is placed.
        if (dynamic_cast<Trell::RoomItemCharacter*>(state.m_Furniture.m_SelectItem) != nullptr) {
            state.RollbackSelectFurniture();
        }
    } else if (state.m_BaseSet.m_SelectItem != nullptr) {
        state.DeselectBaseSet();
    }
    // Must be read before ForceSelectView below leaves the view, or the view to return to would be
    // lost.
    state.m_RoomChange.m_LastViewCategory = CurrentViewCategory();
    if (views != nullptr) {
        views->ForceSelectView(std::nullopt, true);
    }
    // An item refused by an earlier room is no longer marked as refused; the new room decides
    // again.
    state.m_Furniture.m_ErrorItem = nullptr;
    state.m_Accessory.m_ErrorItem = nullptr;
    if (RoomUIDecorationCanvas* canvas = m_Decoration.Get(); canvas != nullptr && canvas->m_ErrorDisplay) {
        canvas->m_ErrorDisplay->Close();
    }
}

// Shows the controls that ChangeFloor hid, then, in the edit mode only, restores the view and
// tries to place the carried item.
void RoomUI::OnRoomChangeAfterInstantiate()
{
    RoomFramework* room = RoomFramework::Instance();
    PlayBGM();
    SetGroup(m_RootGroup.Get(), true);
    SetGroup(m_ItemHorizontalScrollCanvasGroup.Get(), true);
    // Must follow SetGroup, which has just made the strip touchable again.
    if (m_IsInTutorial && m_ItemHorizontalScrollCanvasGroup) {
        m_ItemHorizontalScrollCanvasGroup->SetBlocksRaycasts(false);
    }
    UpdateRoomChangeButtons();
    if (!IsDecorationMode() || room == nullptr) {
        return;
    }
    RoomItemDecorationState& state = m_ItemDecorationState;
    RoomUIViewSelectCanvas* views = m_ViewSelect.Get();
    RoomUIDecorationCanvas* canvas = m_Decoration.Get();
    // The new room's objects were just created; without this the physics queries could still miss
    // them while views and items are set up below.
    engine::physics::Physics::SyncTransforms();
    if (views != nullptr) {
        views->RefreshAccessoryViewList();
    }
    // The change saved the new room without the selection in it.
    if (state.m_SelectItem != nullptr) {
        state.m_RoomChange.m_WrittenWithoutSelection = true;
    }
    if (state.m_RoomChange.m_IsAccessoryView) {
        // Cleared at once, so that the flag serves this change of room only.
        state.m_RoomChange.m_IsAccessoryView = false;
        Trell::RoomItemAccessory* accessory = state.m_Accessory.m_SelectItem;
        if (accessory != nullptr && canvas != nullptr) {
            const int total = state.m_RoomChange.m_SelectAccessoryTotalRotated;
            // The callback receives the chosen tabletop and point. The selection is updated and
            // the accessory attached before it is turned, because the turn depends on the
            // furniture it now stands on.
            const std::optional<std::string> error = canvas->TryPlacementAccessory(
                [&state, accessory, total](RoomDecorationTargetAccessory* target, int point) {
                    state.m_Accessory.m_SelectTarget = target;
                    state.m_Accessory.m_CurrentIndex = point;
                    RoomItemDecorationState::AttachPlacementPoint(*accessory, *target, point);
                    const int base = target->BaseItem() != nullptr ? target->BaseItem()->RotatedCount() : 0;
                    // Keeps the accessory facing as it did in the old room. With total 3 and base
                    // 1 it turns 2 steps. With total 0 and base 3, the C++ remainder of -3 is -3,
                    // and adding 4 makes it 1 step, as 3 + 1 is a full turn.
                    accessory->Rotate(((total - base) % 4 + 4) % 4, false);
                },
                true);
            // No place was found: the accessory stays selected but hidden, and being recorded as
            // the error item makes ErrorItemId() report it.
            if (error.has_value()) {
                canvas->ShowError(*error, accessory->IDInfo().m_ID);
                state.HideSelectAccessory();
                state.m_Accessory.m_ErrorItem = accessory;
            } else {
                Say("room: item " + std::to_string(accessory->IDInfo().m_ID) + " carried to floor " +
                    std::to_string(room->CurrentFloor()));
            }
        } else if (views != nullptr) {
            // Nothing is carried, only the view: the first accessory view of the new room opens,
            // or the floor when the room has none.
            if (!views->AccessoryViewList().empty()) {
                views->SwitchAccessoryView(views->AccessoryViewList().front(), true);
            } else {
                views->ForceSelectView(RoomDecorationCategory::Floor, true);
            }
        }
    } else {
        if (views != nullptr) {
            // The view comes first, because the furniture below is warped to whatever view is
            // current. An empty category restores the overall view.
            views->ForceSelectView(state.m_RoomChange.m_LastViewCategory, true);
        }
        if (Trell::RoomItemGritized* furniture = state.m_Furniture.m_SelectItem) {
            const int id = furniture->IDInfo().m_ID;
            if (room->IsMaxItemCount()) {
                // A full room: the limit is shown and the furniture waits
                // hidden, still in its old room.
                if (canvas != nullptr) {
                    canvas->ShowError(canvas->m_ErrorLabelMaxItemCount, id);
                }
                state.HideSelectFurniture();
                state.m_Furniture.m_ErrorItem = furniture;
            } else {
                state.TryWarpSelectFurnitureToCurrentView();
                Say("room: item " + std::to_string(id) + " carried to floor " + std::to_string(room->CurrentFloor()));
            }
        }
    }
    state.m_RoomChange.m_LastViewCategory.reset();
    // Reached only in the edit mode; the viewer has returned above and asks for no new strip.
    m_NeedItemHorizontalScrollResetup = true;
}
