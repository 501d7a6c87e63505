#pragma once
// Mission counter engine: counts progress towards missions, each an id and a
// target count. It raises a count, caps it at the target, reports completion
// once and asks for saving, but keeps no counts of its own: the owner hands
// it callbacks that read, write, complete and save counts, so the counts live
// wherever the owner keeps its data.
//
//   auto* missions = object->AddComponent<MissionController>();
//   missions->Setup(list.m_MissionDataList, {.m_GetCountFunc = ..., .m_SetCountFunc = ...});
//   missions->IncCount(id, 1, true);
//
// A subclass can override the callback-calling operations (CallCompleteFunc,
// GetCount, SetCount, Save) to keep the counts itself.
//
// Main thread only; the callbacks run synchronously inside IncCount.
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"

namespace QX::ZLMission {

// One mission.
class MissionData {
public:
    // Unique within one controller.
    int ID = 0;
    // Carried for the owner; the controller never reads it.
    int UnlockType = 0;
    // The count at which the mission is complete.
    int TargetCount = 0;
};

// A mission list made with the content, for an owner to hand to Setup.
struct MissionDataList {
    std::vector<MissionData> m_MissionDataList;
};

class MissionController : public engine::Component {
public:
    using GetCountFuncType = std::function<int(int id)>;

    // The owner's callbacks; an empty function counts as missing.
    class CallbackParams {
    public:
        // The mission's current count.
        GetCountFuncType m_GetCountFunc;
        // Stores a new count.
        std::function<void(int id, int count)> m_SetCountFunc;
        // The mission has just been completed.
        std::function<void(const MissionData& data)> m_CompleteFunc;
        // Persists the new count.
        std::function<void(const MissionData& data, int count)> m_SaveFunc;
    };

    // The controller's own hooks are the engine's empty ones.

    // Replaces the mission list and the callbacks, and registers every mission
    // of the list whose id is not registered yet (the first mission of an id
    // wins). The table is never cleared: after a second Setup the missions of
    // both lists are registered, and the earlier ones keep their ids.
    virtual void Setup(const std::vector<MissionData>& list, CallbackParams callbackParams);
    // True when the mission's count has reached its target. An id that Setup
    // did not register answers false: there is no target to have reached.
    virtual bool IsCompleted(int id);
    // Raises the mission's count by `incCount`, capped at its target. Does
    // nothing for a non-positive increment, an unregistered id or a mission
    // already complete. Reaching the target reports completion after the new
    // count is stored; with `isSave` the new count is then saved.
    virtual void IncCount(int id, int incCount, bool isSave);

    // The mission registered under the id, or nullptr. The pointer stays
    // valid for the component's life, across later Setup calls.
    const MissionData* SearchMissionData(int id) const;

    // The list handed to the last Setup (empty before the first).
    const std::vector<MissionData>& GetMissionDataList() const { return m_MissionDataList; }

protected:
    // Calls the complete callback when it is set.
    virtual void CallCompleteFunc(const MissionData& data);
    // The get-count callback's answer, or 0 when it is missing.
    virtual int GetCount(int id);
    // Calls the set-count callback when it is set.
    virtual void SetCount(int id, int count);
    // Calls the save callback when it is set.
    virtual void Save(const MissionData& data, int count);

    std::vector<MissionData> m_MissionDataList;
    // The registered missions by id. The table keeps its own copy of each
    // mission, so replacing the list never leaves it pointing at freed
    // missions; node-based, so its entries never move.
    std::unordered_map<int, MissionData> m_MissionDataDict;
    CallbackParams m_CallbackParams;
};

} // namespace QX::ZLMission
