#pragma once
// A balloon with one localised label that fades in, stays until asked to
// close, and fades out. The edit mode's error display (RoomUIErrorDisplay)
// is one; the artist's voice-line balloon is another.
//
//   balloon->Open("UI_OUTGAME_ROOM_EDIT_ADD_OVER_TEXT");   // fades in
//   balloon->Close();                                       // fades out
//   balloon->Clear();                                       // gone at once
//
// States: closed -> fading in -> open -> fading out -> closed; Clear returns
// to closed from any state. A close asked during the fade-in is honoured
// once the balloon is fully shown. Main thread only.
#include <optional>
#include <string>

#include "core/ease_utility.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"
#include "platform/ui/canvas_group.h"
#include "ui/localize_text.h"

class RoomUIMessageBalloon : public engine::Component {
public:
    // The parts the scene sets; the group defaults to one on the balloon's
    // own object.
    engine::Handle<engine::ui::CanvasGroup> m_CanvasGroup;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_MessageText;
    // Seconds of scaled time and curves of the two fades.
    float m_FadeinDuration = 0.25f;
    QX::ZLUtil::EaseType m_FadeinEasing = QX::ZLUtil::EaseType::easeInCubic;
    float m_FadeoutDuration = 0.25f;
    QX::ZLUtil::EaseType m_FadeoutEasing = QX::ZLUtil::EaseType::easeOutCubic;

    // Ignored while the balloon is open (also while it fades out); callers
    // that must show a new label Clear first.
    void Open(const std::string& label);
    // When open, asks it to fade out.
    void Close();
    // Stops at once: closed, not touchable, alpha 0.
    void Clear();
    bool IsOpen() const { return m_MainRoutine.IsRunning(); }
    // The label shown now (kept after closing until the next Open).
    const std::string& Label() const { return m_Label; }
    float Alpha() const;

protected:
    void OnCreate() override;

private:
    engine::Task<void> MainRoutine();
    void SetShown(bool interactable, float alpha);

    engine::RoutineHandle m_MainRoutine;
    bool m_CloseRequest = false;
    std::string m_Label;
};

// The edit mode's error balloon: a message balloon with the same defaults.
class RoomUIErrorDisplay : public RoomUIMessageBalloon {};
