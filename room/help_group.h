#pragma once
// The room screen's help tips: one tip panel shown at a time, changing every
// m_TextChangeDuration seconds with a cross-fade (the old tip fades out over
// m_AnimationDuration, then the new one fades in over the same). The music
// tip joins the rotation unless the room make-over chapter is due. The room
// screen ends the tips in edit and photo mode and starts them again after;
// every start after the first goes on with the next tip, at once.
//
// The first tip is a uniform draw of the shared generator. Main thread
// only; per-frame routines.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"
#include "platform/ui/canvas_group.h"

class HelpGroup : public engine::Component {
public:
    // The whole tip area: without it start and end do nothing.
    engine::Handle<engine::ui::CanvasGroup> m_CanvasGroup;
    // The tips, in rotation order.
    std::vector<engine::Handle<engine::ui::CanvasGroup>> m_Texts;
    // The room-music tip.
    engine::Handle<engine::ui::CanvasGroup> m_BGMText;
    // Seconds between changes, and of each fade (out, then in).
    float m_TextChangeDuration = 5.0f;
    float m_AnimationDuration = 1.0f;

    void StartHelpGroup();
    void EndHelpGroup();
    // Advances the current index by `step`, wrapping to 0 at the end.
    int m_CurrentNoPlus(int step);

    int CurrentNo() const { return m_CurrentNo; }
    int TipCount() const { return static_cast<int>(m_Texts.size()); }
    bool IsStarted() const { return m_isStart; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Task<void> TextChangeDurationRoutine();
    engine::Task<void> TextChangeAnimation(int oldNo, int newNo, bool fadeOut);
    void StartTextChangeAnimation(int oldNo, int newNo, bool fadeOut);
    // A running cross-fade ends at once: old tip hidden, current tip shown.
    void CutTextChangeAnimation();
    engine::ui::CanvasGroup* Tip(int index) const;

    engine::RoutineHandle m_CRTextChangeAnimation;
    engine::RoutineHandle m_CRTextChangeDuration;
    bool m_isStart = false;
    int m_CurrentNo = 0;
    int m_OldNo = 0;
};
