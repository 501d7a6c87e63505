#include "room/room_ui.h"

#include <memory>

#include "core/fade_controller.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "data/save/trell_save_data_manager.h"
#include "platform/engine/engine.h"
#include "room/room_framework.h"
#include "room/room_item_object.h"
#include "ui/dialog_manager.h"

using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;
using BigStep = Const::TutorialOut::BigStep;

// ---- 1. RoomUI: buttons --------------------------------------------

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
    if (m_ViewSelectCanvas) {
        m_ViewSelectCanvas->SetActive(false);
    }
    if (m_DecorationCanvas) {
        m_DecorationCanvas->SetActive(false);
    }
    StartEditMode();
    StartRoutine(MainRoutine());
}

void RoomUI::OnDestroy() { StopEditMode(); }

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
