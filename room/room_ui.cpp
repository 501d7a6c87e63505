#include "room/room_ui.h"

#include <algorithm>
#include <memory>

#include "core/fade_controller.h"
#include "core/input_touch_manager.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "data/save/trell_save_data_manager.h"
#include "device/photo/screen_shot_taker.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/layers.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "room/help_group.h"
#include "room/room_event.h"
#include "room/room_framework.h"
#include "room/room_item_object.h"
#include "room/room_item_reaction.h"
#include "room/ui_dialog_room_add_items.h"
#include "ui/dialog_manager.h"

using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;
using QX::ZLUI::TouchButtonAction;
using BigStep = Const::TutorialOut::BigStep;

// ---- 1. RoomItemUIFrame -----------------------------------------------------------------

void RoomItemUIFrame::SetState(State state, bool force)
{
    if (RoomTutorialLink* link = RoomTutorialLink::Installed()) {
        link->RoomItemSetState(state);
    }
    if (state == m_CurrentState && !force) {
        return;
    }
    m_CurrentState = state;
}

// ---- 2. RoomUI: buttons and the edit state --------------------------------------------

void RoomUI::SetGroup(engine::ui::CanvasGroup* group, bool on)
{
    if (group == nullptr) {
        return;
    }
    group->SetInteractable(on);
    group->SetAlpha(on ? 1.0f : 0.0f);
    group->SetBlocksRaycasts(on);
}

void RoomUI::Say(const std::string& line) const
{
    if (Report) {
        Report(line);
    }
}

void RoomUI::OnRoomChangeUpButton()
{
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

void RoomUI::ChangeFloor(int floor)
{
    RoomFramework* room = RoomFramework::Instance();
    if (room == nullptr || room->IsDuringFloorChange() || floor < 1 ||
        floor > TrellSaveDataManager::GetOpenRoomNum()) {
        return;
    }
    engine::Handle<RoomUI> self(this);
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
}

void RoomUI::OnTabButton(int index)
{
    if (m_DecorationMode && !IsAddBusy()) {
        SelectTab(index);
    }
}

void RoomUI::SelectTab(int index)
{
    if (index < 0 || index >= static_cast<int>(m_TabInfo.size()) || index == m_CurrentTab) {
        return;
    }
    // A selection never survives a switch of view.
    if (m_SelectedId != 0) {
        Deselect(m_SelectedIsAdded);
    }
    m_CurrentTab = index;
    for (size_t i = 0; i < m_TabButtons.size(); ++i) {
        if (QX::ZLUI::TouchButton* b = m_TabButtons[i].Get()) {
            b->SetButtonState(static_cast<int>(i) == index ? TouchButtonAction::State::Select
                                                           : TouchButtonAction::State::Idle,
                              false);
        }
    }
}

std::optional<RoomDecorationCategory> RoomUI::CurrentViewCategory() const
{
    if (m_CurrentTab < 0 || m_CurrentTab >= static_cast<int>(m_TabInfo.size())) {
        return std::nullopt;
    }
    return m_TabInfo[static_cast<size_t>(m_CurrentTab)].m_ViewCategory;
}

RoomItemUIFrame* RoomUI::SelectedFrame() const
{
    return m_SelectedItem ? m_SelectedItem->GetComponentInChildren<RoomItemUIFrame>(true) : nullptr;
}

void RoomUI::OnAddButton()
{
    // The add group shows only while nothing is selected.
    if (m_DecorationMode && m_SelectedId == 0 && !IsAddBusy()) {
        m_AddRoutine = StartRoutine(AddRoutine());
    }
}

void RoomUI::OnOKButton()
{
    if (m_DecorationMode && !IsAddBusy()) {
        TryPlaceSelectItem();
    }
}

void RoomUI::OnEraseButton()
{
    if (!m_DecorationMode || IsAddBusy() || m_SelectedId == 0) {
        return;
    }
    const int id = m_SelectedId;
    const bool added = m_SelectedIsAdded;
    Deselect(true);
    // An item that was placed before leaves the floor's record; the player
    // still owns it.
    if (!added) {
        if (RoomFramework* room = RoomFramework::Instance()) {
            room->Save();
        }
    }
    Say("room: item " + std::to_string(id) + " erased");
}

void RoomUI::TryPlaceSelectItem()
{
    RoomFramework* room = RoomFramework::Instance();
    if (room == nullptr || m_SelectedId == 0) {
        return;
    }
    const int id = m_SelectedId;
    if (m_SelectedIsAdded && !room->PlaceItem(id, m_AddIndices)) {
        Say("room: item " + std::to_string(id) + " cannot be placed");
        return;
    }
    if (RoomItemUIFrame* frame = SelectedFrame()) {
        frame->SetState(RoomItemUIFrame::State::Hide);
    }
    m_SelectedIsAdded = false;
    m_SelectedId = 0;
    m_SelectedItem.Reset();
    room->Save();
    Say("room: item " + std::to_string(id) + " placed on floor " + std::to_string(room->CurrentFloor()));
}

void RoomUI::Deselect(bool destroyItem)
{
    if (RoomItemUIFrame* frame = SelectedFrame()) {
        frame->SetState(RoomItemUIFrame::State::Hide);
    }
    if (destroyItem && m_SelectedItem) {
        RoomItemObject* object = m_SelectedItem->GetComponent<RoomItemObject>();
        RoomFramework* room = RoomFramework::Instance();
        if (object != nullptr && object->Item() != nullptr && room != nullptr) {
            room->DestroyPlacedItem(*object->Item());
        } else {
            engine::Destroy(m_SelectedItem.Get());
        }
    }
    m_SelectedItem.Reset();
    m_ErrorItem.Reset();
    m_SelectedId = 0;
    m_SelectedIsAdded = false;
}

void RoomUI::TakeOverPendingItem()
{
    if (!m_PendingItem) {
        return;
    }
    m_PendingItem->SetActive(true);
    m_SelectedItem = m_PendingItem;
    m_SelectedId = m_PendingId;
    m_SelectedIsAdded = true;
    m_PendingItem.Reset();
    m_PendingId = 0;
    Say("room: item " + std::to_string(m_SelectedId) + " selected");
}

void RoomUI::UpdateEditButtons()
{
    const bool selected = m_SelectedId != 0;
    SetGroup(m_AddButtonGroup.Get(), !selected);
    SetGroup(m_OKButtonGroup.Get(), selected);
    if (m_EraseButton) {
        m_EraseButton->SetButtonState(selected ? TouchButtonAction::State::Idle : TouchButtonAction::State::Disable,
                                      false);
    }
    // The frame follows the selection every frame; without a 3D room an
    // added furniture always fits its cell.
    if (RoomItemUIFrame* frame = SelectedFrame()) {
        const RoomFramework* room = RoomFramework::Instance();
        const bool fits = room != nullptr && (!m_SelectedIsAdded || !room->IsMaxItemCount());
        frame->SetState(fits ? RoomItemUIFrame::State::CanPlace : RoomItemUIFrame::State::CannotPlace);
    }
}

void RoomUI::ChangeScene(const std::string& scene)
{
    // A change asked while another one still runs is kept until the
    // controller is idle, so the screen never ends without leaving.
    SceneController::ChangeSceneWhenIdle(scene, std::string(SceneNameList::ROOM), std::string(), std::nullopt,
                                         std::string());
    Say("room: leaves for \"" + scene + "\"");
}

// ---- 3. RoomUI: the routines ------------------------------------------------------------

void RoomUI::OnStart()
{
    if (ScreenShotTaker* taker = m_ScreenShotTaker.Get()) {
        taker->Setup(nullptr, nullptr);
    }
    m_BeforeDestroyListener = Trell::RoomEvent::roomChangeBeforeDestroy.Add([this] { OnRoomChangeBeforeDestroy(); });
    m_AfterInstantiateListener =
        Trell::RoomEvent::roomChangeAfterInstantiate.Add([this] { OnRoomChangeAfterInstantiate(); });
    if (m_ViewSelectCanvas) {
        m_ViewSelectCanvas->SetActive(false);
    }
    if (m_DecorationCanvas) {
        m_DecorationCanvas->SetActive(false);
    }
    SetGroup(m_AddButtonGroup.Get(), true);
    SetGroup(m_OKButtonGroup.Get(), false);
    StartRoutine(MainRoutine());
}

engine::Task<void> RoomUI::MainRoutine()
{
    SetGroup(m_RootGroup.Get(), true);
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

    RoomTutorialLink* link = RoomTutorialLink::Installed();
    if (link != nullptr && !link->isTutorialRunning()) {
        if (link->isTutorialRoomtoMakeOver()) {
            m_IsInTutorial = true;
            if (m_BGMGroup) {
                m_BGMGroup->SetActive(false);
            }
            engine::Handle<RoomUI> self(this);
            link->StartRoomChapter(BigStep::RoomtoMakeOver_, [self] {
                if (self) {
                    self->m_IsInTutorial = false;
                }
            });
        } else if (link->isTutorialRoomAppreciation()) {
            link->StartRoomChapter(BigStep::RoomExpansionAppreciationMode_, {});
        }
    }
    if (auto* touch = QX::ZLInput::InputTouchManager::Instance()) {
        touch->SetUseTouchWithoutButton(true);
    }
    if (RoomFramework* room = RoomFramework::Instance(); room != nullptr && m_CameraTarget) {
        room->Cameras().m_DefaultTargetPosition = m_CameraTarget->LocalPosition();
    }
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
        RoomFramework* room = RoomFramework::Instance();
        if (m_ButtonState.m_PressedDecorationButton) {
            for (engine::ui::CanvasGroup* g : {m_ModeSelectGroup.Get(), m_ZoomGroup.Get(), m_SNSGroup.Get(),
                                               m_BGMCanvasGroup.Get(), m_ViewerTitleGroup.Get()}) {
                SetGroup(g, false);
            }
            SetGroup(m_EditTitleGroup.Get(), true);
            if (m_HelpGroup) {
                m_HelpGroup->EndHelpGroup();
            }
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
            if (m_HelpGroup) {
                m_HelpGroup->StartHelpGroup();
            }
        } else if (m_ButtonState.m_PressedZoomButton) {
            if (room != nullptr && room->Cameras().TrySwitchNextZoomCamera()) {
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
            if (eng != nullptr && eng->HasSceneBuilder(scene)) {
                if (auto* touch = QX::ZLInput::InputTouchManager::Instance()) {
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
            co_return;
        }
        ClearButtons();
        co_await engine::NextFrame();
    }
}

// ---- Viewer and photo mode ----------------------------------------------------------------

void RoomUI::OnDestroy()
{
    Trell::RoomEvent::roomChangeBeforeDestroy.Remove(m_BeforeDestroyListener);
    Trell::RoomEvent::roomChangeAfterInstantiate.Remove(m_AfterInstantiateListener);
}

void RoomUI::OnSNSButton()
{
    if (m_ScreenShotTaker) {
        m_ButtonState.m_PressedSNSButton = true;
    }
}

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

RoomItemReaction* RoomUI::UpdateTouch()
{
    auto* touch = QX::ZLInput::InputTouchManager::Instance();
    if (touch == nullptr) {
        return nullptr;
    }
    engine::Vector2 p;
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
        if (!m_CameraDragStarted && (p - m_TapStartPosition).Magnitude() >= DragStartPixels) {
            m_CameraDragStarted = true;
        }
        RoomFramework* room = RoomFramework::Instance();
        if (m_CameraDragStarted && m_CameraTarget && room != nullptr) {
            const engine::Vector2 d = p - m_TapLatestPosition;
            const float side = static_cast<float>(std::max(std::max(engine::Screen::Width(), engine::Screen::Height()), 1));
            const engine::Vector3 home = room->Cameras().m_DefaultTargetPosition;
            const engine::Vector2 range = room->Cameras().m_CameraTargetMoveRange;
            engine::Vector3 at = m_CameraTarget->LocalPosition();
            at.x = std::clamp(at.x - d.x / side * DragUnitsPerScreen, home.x - range.x, home.x + range.x);
            at.y = std::clamp(at.y - d.y / side * DragUnitsPerScreen, home.y - range.y, home.y + range.y);
            m_CameraTarget->SetLocalPosition(at);
        }
        m_TapLatestPosition = p;
        return nullptr;
    }
    // The finger is up.
    m_TapState = 0;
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
    const engine::Camera::Ray ray = camera->ScreenPointToRay(m_TapLatestPosition);
    // Items placed or moved this frame are where the ray looks for them.
    engine::physics::Physics::SyncTransforms();
    engine::physics::RaycastHit hit;
    if (!engine::physics::Physics::Raycast(ray.origin, ray.direction, hit, MaxRayDistance,
                                           1u << engine::LayerMask::kRoomItemLayer) ||
        hit.collider == nullptr) {
        return nullptr;
    }
    return hit.collider->GetSceneObject().GetComponentInParent<RoomItemReaction>();
}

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
    auto reacting = [artist] { return !artist || artist->CurrentState() == RoomCharacter::State::Reaction; };
    co_await engine::WaitUntil(reacting);
    auto over = [artist] { return !artist || artist->CurrentState() != RoomCharacter::State::Reaction; };
    co_await engine::WaitUntil(over);
    SetGroup(m_RootGroup.Get(), true);
    m_DuringReaction = false;
}

void RoomUI::SetUISNSMode(bool on)
{
    for (engine::ui::CanvasGroup* g : {m_ModeSelectGroup.Get(), m_RoomChangeGroup.Get(), m_ZoomGroup.Get(),
                                       m_SNSGroup.Get(), m_BGMCanvasGroup.Get(), m_ViewerTitleGroup.Get(),
                                       m_FooterGroup.Get()}) {
        SetGroup(g, !on);
    }
    m_SNSMode = on;
}

engine::Task<void> RoomUI::SNSSequenceRoutine()
{
    if (m_HelpGroup) {
        m_HelpGroup->EndHelpGroup();
    }
    SetUISNSMode(true);
    Say("room: photo mode");
    RoomFramework* room = RoomFramework::Instance();
    engine::Handle<RoomCharacter> artist(room != nullptr ? room->Character() : nullptr);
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
    SetGroup(m_ShutterButtonGroup.Get(), false);
    SetGroup(m_FooterGroup.Get(), false);
    if (m_ButtonState.m_PressedShutterButton && m_ScreenShotTaker) {
        Say("room: shutter");
        m_ScreenShotTaker->OnTakeScreenShot();
        engine::Handle<ScreenShotTaker> taker(m_ScreenShotTaker);
        auto busy = [taker] { return taker && taker->IsBusy(); };
        co_await engine::WaitWhile(busy);
    }
    if (artist) {
        artist->EndSNS();
        auto posing = [artist] { return artist && artist->IsDuringSNS(); };
        co_await engine::WaitWhile(posing);
    }
    SetUISNSMode(false);
    if (m_HelpGroup) {
        m_HelpGroup->StartHelpGroup();
    }
    Say("room: viewer");
}

void RoomUI::OnRoomChangeBeforeDestroy()
{
    // Only the edit mode carries a selection into the next room.
    if (!m_DecorationMode || m_SelectedId == 0 || !m_SelectedItem) {
        return;
    }
    RoomFramework* room = RoomFramework::Instance();
    if (room != nullptr && room->CharacterItemInfo().IsValid() && m_SelectedId == room->CharacterItemInfo().m_ID) {
        // The artist's own item goes back.
        Deselect(false);
        return;
    }
    // The carried furniture stays selected; it is not in any room's record
    // until it is placed.
    m_CarriedToFloor = true;
}

void RoomUI::OnRoomChangeAfterInstantiate()
{
    RoomFramework* room = RoomFramework::Instance();
    SetGroup(m_RootGroup.Get(), true);
    UpdateRoomChangeButtons();
    if (!m_DecorationMode || !m_CarriedToFloor) {
        return;
    }
    m_CarriedToFloor = false;
    if (room != nullptr && m_SelectedItem && m_SelectedIsAdded && room->IsMaxItemCount()) {
        // A full room: the limit is shown and the furniture waits hidden.
        m_SelectedItem->SetActive(false);
        m_ErrorItem = m_SelectedItem;
        Say("room: UI_OUTGAME_ROOM_EDIT_ADD_OVER_TEXT");
        return;
    }
    Say("room: item " + std::to_string(m_SelectedId) + " carried to floor " +
        std::to_string(room != nullptr ? room->CurrentFloor() : 0));
}

engine::Task<void> RoomUI::DecorationRoutine()
{
    if (m_ViewSelectCanvas) {
        m_ViewSelectCanvas->SetActive(true);
    }
    if (m_DecorationCanvas) {
        m_DecorationCanvas->SetActive(true);
    }
    if (RoomTutorialLink* link = RoomTutorialLink::Installed();
        link != nullptr && !link->isTutorialRunning() && link->isTutorialRoomEdit()) {
        link->StartRoomChapter(BigStep::RoomExpansionEditMode_, {});
    }
    ClearButtons();
    m_DecorationMode = true;
    m_CurrentTab = 0;
    Say("room: edit mode");
    for (;;) {
        if (IsAddBusy()) {
            // The dialog is in front: the edit controls are hidden.
            SetGroup(m_FooterGroup.Get(), false);
            ClearButtons();
            co_await engine::NextFrame();
            continue;
        }
        SetGroup(m_FooterGroup.Get(), true);
        TakeOverPendingItem();
        UpdateEditButtons();
        if (m_ButtonState.m_PressedBackButton) {
            if (m_SelectedId != 0) {
                // Back rolls the selection back: an added item goes.
                Deselect(m_SelectedIsAdded);
            } else if (CurrentViewCategory().has_value()) {
                SelectTab(0);
            } else {
                break;
            }
        }
        ClearButtons();
        co_await engine::NextFrame();
    }
    m_DecorationMode = false;
    if (m_ViewSelectCanvas) {
        m_ViewSelectCanvas->SetActive(false);
    }
    if (m_DecorationCanvas) {
        m_DecorationCanvas->SetActive(false);
    }
    ClearButtons();
    Say("room: viewer");
}

engine::Task<void> RoomUI::AddRoutine()
{
    RoomFramework* room = RoomFramework::Instance();
    auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
    if (room == nullptr || dialogs == nullptr) {
        co_return;
    }
    auto chosen = std::make_shared<int>(-1);
    auto closed = std::make_shared<bool>(false);
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = UIDialogRoomAddItems::TemplateName;
    params->m_ClosedCallback = [closed](QX::ZLDialog::UIDialogManager::ResultType) { *closed = true; };
    engine::SceneObject* dialog = dialogs->CreateDialog(params);
    UIDialogRoomAddItems* add = dialog != nullptr ? dialog->GetComponent<UIDialogRoomAddItems>() : nullptr;
    if (add == nullptr) {
        co_return;
    }
    auto extra = std::make_shared<UIDialogRoomAddItems::DialogParamsExtra>();
    extra->m_NowFloor = room->CurrentFloor();
    const int tab = m_CurrentTab >= 0 && m_CurrentTab < static_cast<int>(m_TabInfo.size())
        ? m_TabInfo[static_cast<size_t>(m_CurrentTab)].m_AddDialogTabIndex
        : 0;
    extra->m_FirstSelectIndex = tab;
    extra->m_PlaceFunc = [chosen](int id) { *chosen = id; };
    extra->m_FloorInfoList = room->DialogFloorInfoList();
    add->SetParamsExtra(extra);
    // The wait's condition holds a plain pointer: the shared flag stays owned
    // by this frame and the callback alone (g++ 12 may destroy a temporary
    // of a co_await expression twice).
    const bool* done = closed.get();
    co_await engine::WaitUntil([done] { return *done; });

    // The room may have gone while the dialog was open.
    room = RoomFramework::Instance();
    const int id = *chosen;
    if (id == -1 || room == nullptr) {
        co_return;
    }
    if (room->IsMaxItemCount()) {
        Say("room: UI_OUTGAME_ROOM_EDIT_ADD_OVER_TEXT");
        co_return;
    }
    // Furniture goes on the floor: the floor view opens when another view is
    // shown.
    if (CurrentViewCategory() != RoomDecorationCategory::Floor) {
        for (size_t i = 0; i < m_TabInfo.size(); ++i) {
            if (m_TabInfo[i].m_ViewCategory == RoomDecorationCategory::Floor) {
                SelectTab(static_cast<int>(i));
                break;
            }
        }
    }
    // The new item arrives hidden on a later frame; the edit routine selects
    // it on its next frame.
    RoomItemDatabase* database = room->ItemDatabase();
    if (database == nullptr || room->FloorTarget() == nullptr) {
        co_return;
    }
    engine::SceneObject* floor = room->SurfaceObject(room->FloorTarget());
    engine::Handle<RoomUI> self(this);
    database->InstantiateItemAsync(id, {}, floor != nullptr ? &floor->GetTransform() : nullptr,
                                   [self, id](Trell::RoomItem* item) {
                                       RoomUI* ui = self.Get();
                                       RoomItemObject* object = RoomItemObject::Find(item);
                                       if (ui == nullptr || object == nullptr) {
                                           if (ui != nullptr) {
                                               ui->Say("room: item " + std::to_string(id) + " cannot be shown");
                                           }
                                           return;
                                       }
                                       engine::SceneObject& o = object->GetSceneObject();
                                       engine::CreateObject("UIFrame", &o.GetTransform())
                                           ->AddComponent<RoomItemUIFrame>();
                                       o.SetActive(false);
                                       ui->m_PendingItem = &o;
                                       ui->m_PendingId = id;
                                   });
}
