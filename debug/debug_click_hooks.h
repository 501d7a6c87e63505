#pragma once
// DebugClickHooks: the click listeners a debug dialog puts on its buttons.
// Each calls one of the dialog's member functions through a weak handle, so
// a click that comes after the dialog is gone does nothing; RemoveAll takes
// them off the buttons still there, as the dialog goes.
#include <utility>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "ui/touch_button.h"

template <class Owner>
class DebugClickHooks {
public:
    using Button = engine::Handle<QX::ZLUI::TouchButton>;

    // `handler` of `owner` runs on each click of `button`; a missing button
    // is passed over.
    void Hook(Owner& owner, const Button& button, void (Owner::*handler)())
    {
        if (!button) {
            return;
        }
        engine::Handle<Owner> self(&owner);
        const engine::ListenerId id = button->onClicked.Add(
            [self, handler](engine::SceneObject*, const engine::ui::PointerEventData*) {
                if (Owner* o = self.Get()) {
                    (o->*handler)();
                }
            });
        m_Listeners.emplace_back(button, id);
    }

    void RemoveAll()
    {
        for (auto& [button, id] : m_Listeners) {
            if (button) {
                button->onClicked.Remove(id);
            }
        }
        m_Listeners.clear();
    }

private:
    std::vector<std::pair<Button, engine::ListenerId>> m_Listeners;
};
