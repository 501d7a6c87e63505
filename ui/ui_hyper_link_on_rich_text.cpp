/*
 * Looks for a link under the mouse position in the label on the same object and hands the link's
 * id to the URL opener.
 */
#include "ui/ui_hyper_link_on_rich_text.h"

#include "platform/engine/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rich_text.h"
#include "platform/webview/url_opener.h"

namespace QX::ZLUI {

void UIHyperLinkOnRichText::OnPointerClick(const engine::ui::PointerEventData&)
{
    auto* label = GetSceneObject().GetComponent<engine::ui::RichTextLabel>();
    if (label == nullptr) {
        return;
    }
    const engine::Vector3 mouse = engine::Input::MousePosition();
    // Headless every canvas is hit as an overlay: no camera either way.
    const engine::Camera* camera = nullptr;
    const int index = label->FindIntersectingLink({mouse.x, mouse.y}, camera);
    // A click that hits no link leaves the last id and result as they were.
    if (index < 0) {
        return;
    }
    const auto links = label->Links();
    // Stored before opening, so an address the opener refuses still shows as the last link.
    m_LastLinkId = links[static_cast<size_t>(index)].id;
    m_LastOpened = engine::UrlOpener::Open(m_LastLinkId);
}

} // namespace QX::ZLUI
