/*
 * Records component hooks as "label:hook" strings in one journal shared by several objects, so a
 * test can check the order of calls across them with a plain list comparison. Tests can also hang
 * their own code on three of the hooks; it runs after the hook's entry is written. `Of` then
 * narrows a journal to one label.
 */
#pragma once
// A component that writes every hook it receives into a shared journal.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace enginetest {

using Journal = std::vector<std::string>;

class Spy : public engine::Component {
public:
    // The journal is not owned and must outlive the component, whose OnDestroy still writes to it.
    explicit Spy(Journal* journal, std::string label = "")
        : m_journal(journal)
        , m_label(std::move(label))
    {
    }

    std::function<void(Spy&)> onCreate;
    std::function<void(Spy&)> onStart;
    std::function<void(Spy&)> onUpdate;
    // Silences only the three per-frame entries; onUpdate is called all the same.
    bool recordUpdates = true;

    std::string Label() const { return m_label.empty() ? Name() : m_label; }

protected:
    void OnCreate() override
    {
        Note("create");
        if (onCreate) {
            onCreate(*this);
        }
    }
    void OnEnable() override { Note("enable"); }
    void OnStart() override
    {
        Note("start");
        if (onStart) {
            onStart(*this);
        }
    }
    void OnFixedUpdate() override
    {
        if (recordUpdates) {
            Note("fixed");
        }
    }
    void OnUpdate() override
    {
        if (recordUpdates) {
            Note("update");
        }
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void OnLateUpdate() override
    {
        if (recordUpdates) {
            Note("late");
        }
    }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* hook) { m_journal->push_back(Label() + ":" + hook); }
    Journal* m_journal;
    std::string m_label;
};

// Keeps only the entries whose label is `label`, without the label.
inline std::vector<std::string> Of(const Journal& journal, const std::string& label)
{
    std::vector<std::string> out;
    const std::string prefix = label + ":";
    for (const auto& e : journal) {
        // Matches at position 0 only, and the colon in the prefix keeps "Boot" from matching
        // "BootRoot:create".
        if (e.rfind(prefix, 0) == 0) {
            out.push_back(e.substr(prefix.size()));
        }
    }
    return out;
}

} // namespace enginetest
