#pragma once
// The artist-event override the debug screens pick: TrellDebugDatabase
// holds the list (null when unset) on its scene instance, and the event
// list's choices become it when the list closes with Yes (No clears it).
// No game rule reads the override.
//
// Main thread only.
#include <map>
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "ui/dialog_manager.h"

class TrellDebugDatabase : public engine::Component {
public:
    std::optional<std::vector<int>> m_VeskEventIDList;

    static TrellDebugDatabase* Instance() { return s_instance.Get(); }
    // The override list; none without an instance or when unset.
    static std::optional<std::vector<int>> VeskEventIDList();
    // Stored on the instance when there is one.
    static void SetVeskEventIDList(std::optional<std::vector<int>> list);

protected:
    // The newest instance replaces any earlier one.
    void OnCreate() override { s_instance = this; }

private:
    static inline engine::Handle<TrellDebugDatabase> s_instance;
};

// The event list's choices: one switch per artist-event row, in table order.
class DebugVeskEventChoices {
public:
    // The rows' ids, in table order.
    explicit DebugVeskEventChoices(std::vector<int> ids)
        : m_Ids(std::move(ids))
    {
    }
    const std::vector<int>& Ids() const { return m_Ids; }
    void OnToggle(int id, bool isOn) { m_ToggleTable[id] = isOn; }
    // Yes: the ids switched on become the override; No: it is cleared;
    // anything else leaves it.
    void OnClosed(QX::ZLDialog::UIDialogManager::ResultType result) const;

private:
    std::vector<int> m_Ids;
    std::map<int, bool> m_ToggleTable;
};
