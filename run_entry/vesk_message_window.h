#pragma once
// The artist's message windows of the piece-get screen and the artist
// message dialogs: a message unlocked by an item's second level, and a voice
// message unlocked by its third. A locked window shows its lock cover
// instead of the message; the voice window's voice button shows only when
// unlocked, and a click on it plays the item's voice cue (from the cue
// sheet of the cue's own name) through the audio front end. A window that
// is not touchable leaves its button disabled.
#include <string>

#include "platform/engine/component.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

class VeskMessageWindow : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_MessageText;
    engine::Handle<engine::SceneObject> m_LockObject;

    // Shows the message label, or the lock cover when locked.
    // Applies the touchable flag again afterwards.
    virtual void Setup(const std::string& messageKey, bool isLock);
    // Whether the window's button takes touches.
    virtual void SetTouchableButton(bool sw) { m_Touchable = sw; }
    virtual void Finish() {}

    const std::string& MessageKey() const { return m_MessageKey; }
    bool IsLock() const { return m_IsLock; }
    bool IsTouchable() const { return m_Touchable; }

protected:
    std::string m_MessageKey;
    bool m_IsLock = true;
    bool m_Touchable = true;
};

class VeskMessageVoiceWindow : public VeskMessageWindow {
public:
    engine::Handle<engine::SceneObject> m_VoiceButton;

    // The voice cue is the message key of an unlocked window.
    void Setup(const std::string& messageKey, bool isLock) override;
    // Also sets the voice button Idle (true) or Disable (false).
    void SetTouchableButton(bool sw) override;
    // Plays the voice cue from its own sheet (VOICE, forced), stopping the
    // same cue first; a click on the voice button calls it.
    void PlayVoice();
    void PlayVeskVoice(const std::string& voiceName);
    // Stops the voice it played with a 0.3 s fade.
    void Finish() override;
    const std::string& VoiceName() const { return m_PlayedVoice; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    QX::ZLUI::TouchButton* Button() const;
    std::string m_PlayedVoice;
};
