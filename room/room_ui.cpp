#include "room/room_ui.h"

#include <memory>

#include "core/fade_controller.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "data/save/trell_save_data_manager.h"
#include "platform/engine/engine.h"
#include "room/room_framework.h"
#include "room/room_item_object.h"
#include "room/ui_dialog_room_add_items.h"
#include "ui/dialog_manager.h"

using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;
using QX::ZLUI::TouchButtonAction;
using BigStep = Const::TutorialOut::BigStep;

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
    ClearButtons();
    co_await engine::NextFrame();

    for (;;) {
        if (m_ButtonState.m_PressedDecorationButton) {
            SetGroup(m_ModeSelectGroup.Get(), false);
            co_await DecorationRoutine();
            SetGroup(m_ModeSelectGroup.Get(), true);
        } else if (m_ButtonState.m_PressedClothesChangeButton) {
            const engine::Engine* eng = engine::Engine::Current();
            const std::string scene(SceneNameList::CLOTHES_CHANGE);
            if (eng != nullptr && eng->HasSceneBuilder(scene)) {
                ChangeScene(scene);
                co_return;
            }
            Say("room: no outfit scene");
        } else if (m_ButtonState.m_PressedBackButton) {
            ChangeScene(std::string(SceneNameList::MAIN));
            co_return;
        }
        ClearButtons();
        co_await engine::NextFrame();
    }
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
