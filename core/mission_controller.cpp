/*
 * Counts progress towards missions whose counts are reached only through GetCount and SetCount.
 * Setup fills the table by id, and IsCompleted and IncCount look the target up there. IncCount
 * then reads, caps, stores, reports and saves, in that order.
 */
#include "core/mission_controller.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace QX::ZLMission {

void MissionController::Setup(const std::vector<MissionData>& list, CallbackParams callbackParams)
{
    m_MissionDataList = list;
    m_CallbackParams = std::move(callbackParams);
    for (const MissionData& data : m_MissionDataList) {
        // try_emplace leaves an id already present untouched: the first wins.
        m_MissionDataDict.try_emplace(data.ID, data);
    }
}

bool MissionController::IsCompleted(int id)
{
    const MissionData* data = SearchMissionData(id);
    if (data == nullptr) {
        return false;
    }
    // With a count of 0, a target of 0 or less is complete from the start, and IncCount then never
    // reports it.
    return GetCount(id) >= data->TargetCount;
}

void MissionController::IncCount(int id, int incCount, bool isSave)
{
    if (incCount <= 0) {
        return;
    }
    const MissionData* data = SearchMissionData(id);
    if (data == nullptr) {
        return;
    }
    const int current = GetCount(id);
    if (current >= data->TargetCount) {
        return;
    }
    // In 64 bits: a count near the int range plus a large increment must cap
    // at the target rather than wrap below it.
    const int64_t reached = static_cast<int64_t>(current) + incCount;
    // With a count of 8, a target of 10 and an increment of 5, reached is 13 and 10 is stored.
    const int next = static_cast<int>(std::min<int64_t>(reached, data->TargetCount));
    SetCount(id, next);
    // Reported once, because the next call finds the stored count at the target and returns early.
    // This relies on GetCount giving back what SetCount stored.
    if (reached >= data->TargetCount) {
        CallCompleteFunc(*data);
    }
    if (isSave) {
        Save(*data, next);
    }
}

const MissionData* MissionController::SearchMissionData(int id) const
{
    const auto it = m_MissionDataDict.find(id);
    return it != m_MissionDataDict.end() ? &it->second : nullptr;
}

void MissionController::CallCompleteFunc(const MissionData& data)
{
    if (m_CallbackParams.m_CompleteFunc) {
        m_CallbackParams.m_CompleteFunc(data);
    }
}

int MissionController::GetCount(int id)
{
    return m_CallbackParams.m_GetCountFunc ? m_CallbackParams.m_GetCountFunc(id) : 0;
}

void MissionController::SetCount(int id, int count)
{
    if (m_CallbackParams.m_SetCountFunc) {
        m_CallbackParams.m_SetCountFunc(id, count);
    }
}

void MissionController::Save(const MissionData& data, int count)
{
    if (m_CallbackParams.m_SaveFunc) {
        m_CallbackParams.m_SaveFunc(data, count);
    }
}

} // namespace QX::ZLMission
