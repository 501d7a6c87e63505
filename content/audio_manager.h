#pragma once
// The audio manager's volume entry points. The game installs a setter and a
// getter (the app core routes them to the middleware's categories); without
// them the manager keeps a volume per sound category itself.
#include <array>
#include <functional>

#include "content/sound_type.h"
#include "core/singleton.h"

class AudioManager : public QX::SimpleSingletonComponent<AudioManager> {
public:
    using SetVolumeHandle = std::function<void(float bgm, float game, float voice, float menu, float environment,
                                               float jingle)>;
    using GetVolumeHandle = std::function<float(SoundType type)>;

    // Without an instance: nothing. With a setter installed: only the setter.
    // Otherwise each value of 0 or more becomes its category's volume (BGM,
    // GameSE, VOICE, MenuSE, ENVIRONMENT, JINGLE); a negative one leaves it.
    static void SetVolume(float bgm, float game, float voice, float menu, float environment, float jingle);
    // Without an instance: 0. With a getter installed: its answer.
    static float GetVolume(SoundType type);
    // Stops scene sounds and unloads their cue sheets on a scene change
    // (headless there is nothing playing, so there is nothing to stop).
    static void UnloadAudioOnSceneChange();

    SetVolumeHandle m_SetVolumeHandle;
    GetVolumeHandle m_GetVolumeHandle;

private:
    std::array<float, static_cast<size_t>(SoundType::MAX)> m_CategoryVolume{1, 1, 1, 1, 1, 1, 1};
};
