#pragma once
// Opens the link tapped in a rich text: a click on the label's object finds
// the <link="..."> under the pointer and opens its id as an address. Only
// http and https addresses are opened (engine::UrlOpener refuses the rest),
// so a message text or a format argument cannot open a file or another app.
#include <string>

#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

namespace QX::ZLUI {

class UIHyperLinkOnRichText : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    void OnPointerClick(const engine::ui::PointerEventData& data) override;

    // The id of the last link tapped ("" before any); the trace reads it.
    const std::string& LastLinkId() const { return m_LastLinkId; }
    bool LastOpened() const { return m_LastOpened; }

private:
    std::string m_LastLinkId;
    bool m_LastOpened = false;
};

} // namespace QX::ZLUI
