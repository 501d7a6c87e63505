/*
 * Stores the override on the current scene instance, and turns the switches of a closed list into
 * that override.
 */
#include "debug/trell_debug_database.h"

std::optional<std::vector<int>> TrellDebugDatabase::VeskEventIDList()
{
    TrellDebugDatabase* instance = Instance();
    return instance != nullptr ? instance->m_VeskEventIDList : std::nullopt;
}

void TrellDebugDatabase::SetVeskEventIDList(std::optional<std::vector<int>> list)
{
    if (TrellDebugDatabase* instance = Instance()) {
        instance->m_VeskEventIDList = std::move(list);
    }
}

void DebugVeskEventChoices::OnClosed(QX::ZLDialog::UIDialogManager::ResultType result) const
{
    using Result = QX::ZLDialog::UIDialogManager::ResultType;
    if (result == Result::Yes) {
        std::vector<int> chosen;
        // Walking m_Ids and not the map keeps table order. An id never toggled has no map entry
        // and counts as off.
        for (const int id : m_Ids) {
            const auto at = m_ToggleTable.find(id);
            if (at != m_ToggleTable.end() && at->second) {
                chosen.push_back(id);
            }
        }
        // Yes with no switch on stores an empty list, which is distinct from the unset state that
        // No leaves.
        TrellDebugDatabase::SetVeskEventIDList(std::move(chosen));
    } else if (result == Result::No) {
        TrellDebugDatabase::SetVeskEventIDList(std::nullopt);
    }
}
