#pragma once
// A one-line marquee: shows a localised text in a clipping window and, when
// the text is wider than the window, scrolls it to its end, rests, and starts
// again (blank m_WaitStartPreTime, still m_WaitStartTime, scroll at
// m_ScrollSpeed, still m_WaitEndTime). A text that fits stands still. The
// waits and the scroll count unscaled time.
#include <string>

#include "platform/engine/component.h"
#include "platform/ui/rect_transform.h"
#include "ui/localize_text.h"

namespace QX::ZLUI {

class UITextLineScroll : public engine::Component {
public:
    enum class Mode {
        None = 0,
        StartScroll = 1,
        WaitStart = 2,
        Scroll = 3,
        Wait = 4
    };

    // The text, left-anchored inside the window.
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    // The clipping window; its width is the visible width.
    engine::Handle<engine::ui::RectTransform> m_MaskRectTrans;
    // Canvas units per second.
    float m_ScrollSpeed = 100.0f;
    float m_WaitStartPreTime = 0.3f;
    float m_WaitStartTime = 2.0f;
    float m_WaitEndTime = 2.0f;
    // Deactivate after one scroll instead of repeating.
    bool m_EndWithDisable = false;
    bool m_CanScrollText = true;
    std::string m_TestKey = "UI_WIDGET_SAMPLE_MARQUEE";

    void StartMessage(const std::string& messageKey);
    void Test1() { StartMessage(m_TestKey); }
    // Prepares a template: a left-aligned single line, the window as large as
    // the text, the text's anchors and pivot at (0, 0.5).
    void EditorSetup();

    Mode GetMode() const { return m_Mode; }
    float ScrollX() const { return m_ScrollX; }
    float DeltaScroll() const { return m_DeltaScroll; }
    float TextWidth() const { return m_TextWidth; }
    float ScrollWidth() const { return m_ScrollWidth; }

protected:
    void OnUpdate() override;

private:
    bool NeedsScroll() const { return m_CanScrollText && m_TextWidth > m_ScrollWidth; }
    void SetX(float x);

    engine::Handle<engine::ui::RectTransform> m_LayoutRect;
    float m_ScrollX = 0.0f;
    float m_WaitCount = 0.0f;
    std::string m_MessageKey;
    Mode m_Mode = Mode::None;
    float m_TextWidth = 0.0f;
    float m_ScrollWidth = 0.0f;
    float m_DeltaScroll = 0.0f;
};

} // namespace QX::ZLUI
