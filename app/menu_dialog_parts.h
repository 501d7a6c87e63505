#pragma once
// What the menu, the support sub-menu and the settings dialog share: their
// sub-dialog templates registered with the dialog stack while they exist,
// entry buttons that take touches whatever the dialog or player input
// checks say, and the opening of a sub-dialog by name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialog_base.h"
#include "ui/dialog_manager.h"

namespace menudialog {

using Params = QX::ZLDialog::UIDialogManager::DialogParams;
using Result = QX::ZLDialog::UIDialogManager::ResultType;

// The entry takes touches whatever the input checks say, with no flag of an
// earlier frame.
void QuietEntry(const QX::ZLDialog::UIDialogBase::ButtonInfo& info);
bool Clicked(const QX::ZLDialog::UIDialogBase::ButtonInfo& info);
bool TouchedAny(const QX::ZLDialog::UIDialogBase::ButtonInfo& info);
// Shows or hides the entry's object.
void ShowEntry(const QX::ZLDialog::UIDialogBase::ButtonInfo& info, bool shown);
bool EntryShown(const QX::ZLDialog::UIDialogBase::ButtonInfo& info);

// The Top mode's step of a menu: an OK click decides; while OK is touched
// nothing else acts; otherwise every entry clicked in this frame acts (the
// clicks are gathered first, as an act may open a dialog over the table).
template <class Entry, class Decide, class Act>
void SelectAtTop(const QX::ZLDialog::UIDialogBase::ButtonInfo& ok, const std::vector<Entry>& table, Decide decide,
                 Act act)
{
    if (Clicked(ok)) {
        decide();
        return;
    }
    if (TouchedAny(ok)) {
        return;
    }
    std::vector<decltype(table.front().m_Kind)> clicked;
    for (const Entry& entry : table) {
        if (Clicked(entry.m_ButtonInfo)) {
            clicked.push_back(entry.m_Kind);
        }
    }
    for (const auto kind : clicked) {
        act(kind);
    }
}

std::shared_ptr<Params> MakeParams(const std::string& templateName, std::function<void(Result)> closed = {});
// The standard OK dialog with a title and a message key.
std::shared_ptr<Params> OkParams(const std::string& title, const std::string& message,
                                 std::function<void(Result)> closed = {});
// The dialog made, or null (no dialog stack, or no such template).
engine::SceneObject* Open(const std::shared_ptr<Params>& params);

// Opens the address in the system browser, with a trace line.
void Browse(const std::string& what, const std::string& address);

} // namespace menudialog
