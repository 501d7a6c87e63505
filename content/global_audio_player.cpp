#include "content/global_audio_player.h"

bool GlobalAudioPlayer::PlaySound(SoundType type, const std::string& name, bool force, float delay, float volume,
                                  float fadeTime, int priority, const std::string& sheet)
{
    GlobalAudioPlayer* player = Instance();
    if (!player || name.empty()) {
        return false;
    }
    Played sound{type, sheet, name, force, delay, volume < 0.0f ? 1.0f : volume, fadeTime, priority};
    switch (type) {
    case SoundType::MenuSE:
        sound.force = true;
        sound.fadeTime = 0.0f;
        break;
    case SoundType::BGM:
        player->m_Music = sound;
        break;
    case SoundType::ENVIRONMENT:
        player->m_Environment = sound;
        break;
    case SoundType::GameSE:
    case SoundType::VOICE:
    case SoundType::GameSELOOP:
        break;
    default:
        return false;
    }
    player->m_Played.push_back(std::move(sound));
    return true;
}
