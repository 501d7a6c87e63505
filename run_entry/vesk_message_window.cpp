/*
 * Switches a message window between its text and its lock cover, and lets the voice variant play
 * the cue named by its message key. Setup stores the key and lock state that PlayVoice later
 * checks. Clicks are polled in OnUpdate, and the last cue started is remembered so that Finish can
 * fade it out.
 */
#include "run_entry/vesk_message_window.h"

#include "content/global_audio_player.h"
#include "platform/engine/scene_object.h"

void VeskMessageWindow::Setup(const std::string& messageKey, bool isLock)
{
    m_MessageKey = messageKey;
    m_IsLock = isLock;
    if (m_MessageText) {
        m_MessageText->GetSceneObject().SetActive(!isLock);
        // A locked window keeps its old label, hidden.
        if (!isLock) {
            m_MessageText->SetLabel(messageKey);
        }
    }
    if (m_LockObject) {
        m_LockObject->SetActive(isLock);
    }
    // A virtual call: in a voice window it also sets the voice button's state, before the derived
    // Setup shows or hides that button.
    SetTouchableButton(m_Touchable);
}

void VeskMessageVoiceWindow::Setup(const std::string& messageKey, bool isLock)
{
    VeskMessageWindow::Setup(messageKey, isLock);
    if (m_VoiceButton) {
        m_VoiceButton->SetActive(!isLock);
    }
}

QX::ZLUI::TouchButton* VeskMessageVoiceWindow::Button() const
{
    return m_VoiceButton ? m_VoiceButton->GetComponent<QX::ZLUI::TouchButton>() : nullptr;
}

void VeskMessageVoiceWindow::SetTouchableButton(bool sw)
{
    VeskMessageWindow::SetTouchableButton(sw);
    if (QX::ZLUI::TouchButton* button = Button()) {
        button->SetButtonState(sw ? QX::ZLUI::TouchButtonAction::State::Idle
                                  : QX::ZLUI::TouchButtonAction::State::Disable,
                               true);
    }
}

void VeskMessageVoiceWindow::OnStart()
{
    // The button answers its own touches, whatever dialog is in front.
    if (QX::ZLUI::TouchButton* button = Button()) {
        button->SetCheckPlayerInput(false);
        button->SetCheckDialogInput(false);
        button->ClearTouchFlag();
    }
}

void VeskMessageVoiceWindow::OnUpdate()
{
    QX::ZLUI::TouchButton* button = Button();
    if (button != nullptr && button->DidTouchClicked() && m_Touchable) {
        PlayVoice();
    }
}

void VeskMessageVoiceWindow::PlayVoice()
{
    // The lock flag starts true, so nothing plays before the first Setup. PlayVeskVoice itself
    // checks neither lock nor name.
    if (m_IsLock || m_MessageKey.empty()) {
        return;
    }
    PlayVeskVoice(m_MessageKey);
}

void VeskMessageVoiceWindow::PlayVeskVoice(const std::string& voiceName)
{
    m_PlayedVoice = voiceName;
    // Zero fade, so a repeated click starts the cue over.
    QX::ZLAudio::GlobalAudioPlayer::StopAudio(voiceName, 0.0f);
    // A voice cue is the only cue of the sheet named after it.
    QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::VOICE, voiceName, true, 0.0f, -1.0f, 0.0f, 0,
                                              voiceName);
}

void VeskMessageVoiceWindow::Finish()
{
    if (!m_PlayedVoice.empty()) {
        QX::ZLAudio::GlobalAudioPlayer::StopAudio(m_PlayedVoice, 0.3f);
        // With the name cleared, a second Finish does nothing until another voice is played.
        m_PlayedVoice.clear();
    }
}
