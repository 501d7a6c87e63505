#include "run_entry/vesk_message_window.h"

#include "content/global_audio_player.h"
#include "platform/engine/scene_object.h"

void VeskMessageWindow::Setup(const std::string& messageKey, bool isLock)
{
    m_MessageKey = messageKey;
    m_IsLock = isLock;
    if (m_MessageText) {
        m_MessageText->GetSceneObject().SetActive(!isLock);
        if (!isLock) {
            m_MessageText->SetLabel(messageKey);
        }
    }
    if (m_LockObject) {
        m_LockObject->SetActive(isLock);
    }
}

void VeskMessageVoiceWindow::Setup(const std::string& messageKey, bool isLock)
{
    VeskMessageWindow::Setup(messageKey, isLock);
    if (m_VoiceButton) {
        m_VoiceButton->SetActive(!isLock);
    }
}

void VeskMessageVoiceWindow::PlayVoice()
{
    if (m_IsLock || m_MessageKey.empty()) {
        return;
    }
    m_PlayedVoice = m_MessageKey;
    QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::VOICE, m_PlayedVoice, true, 0.0f, -1.0f, 0.0f, 0,
                                              VOICE_SHEET);
}

void VeskMessageVoiceWindow::Finish()
{
    if (!m_PlayedVoice.empty()) {
        QX::ZLAudio::GlobalAudioPlayer::StopAudio(m_PlayedVoice, 0.3f);
        m_PlayedVoice.clear();
    }
}
