#include "content/audio_manager.h"

void AudioManager::SetVolume(float bgm, float game, float voice, float menu, float environment, float jingle)
{
    AudioManager* self = Instance();
    if (self == nullptr) {
        return;
    }
    if (self->m_SetVolumeHandle) {
        self->m_SetVolumeHandle(bgm, game, voice, menu, environment, jingle);
        return;
    }
    const std::pair<SoundType, float> values[] = {{SoundType::BGM, bgm},         {SoundType::GameSE, game},
                                                  {SoundType::VOICE, voice},     {SoundType::MenuSE, menu},
                                                  {SoundType::ENVIRONMENT, environment}, {SoundType::JINGLE, jingle}};
    for (const auto& [type, value] : values) {
        if (value >= 0.0f) {
            self->m_CategoryVolume[static_cast<size_t>(type)] = value;
        }
    }
}

float AudioManager::GetVolume(SoundType type)
{
    const AudioManager* self = Instance();
    if (self == nullptr) {
        return 0.0f;
    }
    if (self->m_GetVolumeHandle) {
        return self->m_GetVolumeHandle(type);
    }
    const auto index = static_cast<size_t>(type);
    return index < self->m_CategoryVolume.size() ? self->m_CategoryVolume[index] : 0.0f;
}

void AudioManager::UnloadAudioOnSceneChange() {}
