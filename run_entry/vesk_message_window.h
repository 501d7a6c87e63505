#pragma once
// The artist's message windows of the piece-get screen: a message unlocked
// by an item's second level, and a voice message unlocked by its third. A
// locked window shows its lock cover instead of the message; the voice
// window's voice button shows only when unlocked and plays the item's voice
// cue through the audio front end.
#include <string>

#include "platform/engine/component.h"
#include "ui/localize_text.h"

class VeskMessageWindow : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_MessageText;
    engine::Handle<engine::SceneObject> m_LockObject;

    // Shows the message label, or the lock cover when locked.
    virtual void Setup(const std::string& messageKey, bool isLock);
    virtual void Finish() {}

    const std::string& MessageKey() const { return m_MessageKey; }
    bool IsLock() const { return m_IsLock; }

protected:
    std::string m_MessageKey;
    bool m_IsLock = true;
};

class VeskMessageVoiceWindow : public VeskMessageWindow {
public:
    static constexpr const char* VOICE_SHEET = "JA_Voice_Vesk_Gacha";

    engine::Handle<engine::SceneObject> m_VoiceButton;

    // The voice cue is the message key of an unlocked window.
    void Setup(const std::string& messageKey, bool isLock) override;
    // The voice button: plays the voice (VOICE, forced).
    void PlayVoice();
    // Stops the voice it played with a 0.3 s fade.
    void Finish() override;

private:
    std::string m_PlayedVoice;
};
