#pragma once
// The event-mission prototype: three missions (ids 1000, 1001 and 1002, each
// to a count of 3) on the framework's mission counter, with their counts in
// memory only. IncEventData counts mission m_IncEventMissionID (1001) up;
// reaching the target queues one completion pop-up. Nothing is written.
//
// Main thread only; the counts live as long as the component.
#include <string>
#include <vector>

#include "core/mission_controller.h"
#include "core/singleton.h"

class TrellMissionManager : public QX::SimpleSingletonComponent<TrellMissionManager> {
public:
    struct TestEventData {
        int ID = 0;
        int Count = 0;
    };

    std::vector<QX::ZLMission::MissionData> m_EventMissionDataList;
    std::vector<TestEventData> m_TestEventDataList;
    // The controller's template: made under the manager's object at start,
    // named "EventMissionController".
    std::string m_EventMissionControllerTemplate = kControllerTemplate;
    static constexpr const char* kControllerTemplate = "EventMissionController";
    engine::Handle<QX::ZLMission::MissionController> m_EventMissionController;
    int m_IncEventMissionID = 1001;
    // The completion messages queued, in order (also handed to the pop-up
    // manager when there is one).
    std::vector<std::string> m_CompleteMessages;

    void IncEventMission(int id, int incCount, bool isSave);
    // One more for m_IncEventMissionID, saving on.
    void IncEventData();
    static std::string GetEventMissionCompleteMessage(int id);
    TestEventData* GetTestEventData(int id);

protected:
    void OnStart() override;
};

namespace engine {
class Engine;
}
// The controller's template (an object with a MissionController).
void RegisterTrellMissionTemplates(engine::Engine& eng);
