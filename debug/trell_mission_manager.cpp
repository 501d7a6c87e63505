/*
 * Builds three test missions with a count row each, then gives a mission controller callbacks that
 * read and write those rows. Increments go from the manager to the controller and come back
 * through the callbacks, which find a row by mission id. Completion adds a message to the
 * manager's list and asks for a pop-up.
 */
#include "debug/trell_mission_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "ui/ui_pop_up.h"

void TrellMissionManager::OnStart()
{
    // Both lists are rebuilt together, so each mission id has exactly one count row, starting at
    // 0.
    m_EventMissionDataList.clear();
    m_TestEventDataList.clear();
    for (const int id : {1000, 1001, 1002}) {
        QX::ZLMission::MissionData mission;
        mission.ID = id;
        mission.TargetCount = 3;
        m_EventMissionDataList.push_back(mission);
        m_TestEventDataList.push_back({id, 0});
    }
    engine::SceneObject* holder = engine::Instantiate(m_EventMissionControllerTemplate,
                                                      &GetSceneObject().GetTransform());
    auto* controller = holder != nullptr ? holder->GetComponent<QX::ZLMission::MissionController>() : nullptr;
    // Without a controller the half-made object is removed and the handle stays unset, which turns
    // IncEventMission into a no-op.
    if (controller == nullptr) {
        if (holder != nullptr) {
            engine::Destroy(holder);
        }
        return;
    }
    holder->SetName("EventMissionController");
    m_EventMissionController = controller;
    // The callbacks hold a handle in place of a bare pointer, so a call that comes after the
    // manager is gone finds null and not a dead object.
    engine::Handle<TrellMissionManager> self(this);
    // The save callback is empty, so counting with saving on still changes only the rows in
    // memory.
    controller->Setup(m_EventMissionDataList,
                      {
                          .m_GetCountFunc =
                              [self](int id) {
                                  TrellMissionManager* manager = self.Get();
                                  // A missing manager or an unknown id reads as a count of 0.
                                  const TestEventData* data = manager ? manager->GetTestEventData(id) : nullptr;
                                  return data ? data->Count : 0;
                              },
                          .m_SetCountFunc =
                              [self](int id, int count) {
                                  TrellMissionManager* manager = self.Get();
                                  if (TestEventData* data = manager ? manager->GetTestEventData(id) : nullptr) {
                                      data->Count = count;
                                  }
                              },
                          .m_CompleteFunc =
                              [self](const QX::ZLMission::MissionData& mission) {
                                  // The text comes from a static method, so the pop-up can still
                                  // be shown when the manager is gone; only the stored copy is
                                  // skipped.
                                  const std::string message = GetEventMissionCompleteMessage(mission.ID);
                                  if (TrellMissionManager* manager = self.Get()) {
                                      manager->m_CompleteMessages.push_back(message);
                                  }
                                  if (auto* popUps = QX::ZLUI::UIPopUpManager::Instance()) {
                                      popUps->CreatePopUp(message, [] {});
                                  }
                              },
                          .m_SaveFunc = [](const QX::ZLMission::MissionData&, int) {},
                      });
}

void TrellMissionManager::IncEventMission(int id, int incCount, bool isSave)
{
    if (QX::ZLMission::MissionController* controller = m_EventMissionController.Get()) {
        controller->IncCount(id, incCount, isSave);
    }
}

void TrellMissionManager::IncEventData() { IncEventMission(m_IncEventMissionID, 1, true); }

std::string TrellMissionManager::GetEventMissionCompleteMessage(int id)
{
    return "いべんとみっしょんたっせい！！\nID=" + std::to_string(id);
}

// The pointer leads into m_TestEventDataList, so use it at once: adding to or clearing the list
// can invalidate it. Null for an unknown id.
TrellMissionManager::TestEventData* TrellMissionManager::GetTestEventData(int id)
{
    for (TestEventData& data : m_TestEventDataList) {
        if (data.ID == id) {
            return &data;
        }
    }
    return nullptr;
}

void RegisterTrellMissionTemplates(engine::Engine& eng)
{
    // OnStart instantiates the controller by this name, so the registration has to come first.
    eng.RegisterTemplate(TrellMissionManager::kControllerTemplate,
                         [](engine::SceneObject& root) { root.AddComponent<QX::ZLMission::MissionController>(); });
}
