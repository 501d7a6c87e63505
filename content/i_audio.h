#pragma once
// IAudio: one playable audio component, as the front end and screens reach
// it. Its one implementation is AudioCueSource. A null name (here: an empty
// one) means every slot of the source.
#include <functional>
#include <string>

#include "content/sound_type.h"

namespace QX::ZLAudio {

class AudioPlayData;

class IAudio {
public:
    virtual ~IAudio() = default;
    virtual SoundType GetSoundType() const = 0;
    // Starts a cue in a slot: the slot index, or -1 when no slot was taken.
    // Volume -1: the default (1). Seconds for fadeTime and delay.
    virtual int Play(const std::string& name, const std::string& bundle, float volume, bool force = false,
                     float fadeTime = 0.0f, float delay = 0.0f, int priority = 0) = 0;
    virtual void Pause(float fadeTime = 0.0f, const std::string& name = {}) = 0;
    virtual void Resume(float fadeTime = 0.0f, const std::string& name = {}) = 0;
    virtual void Stop(float fadeTime = 0.0f, const std::string& name = {}) = 0;
    // Fades to the target (negative: 0 down, 1 up), in whichever direction it lies.
    virtual void VolumeDown(float fadeTime, float targetVolume, const std::string& name = {}) = 0;
    virtual void VolumeUp(float fadeTime, float targetVolume, const std::string& name = {}) = 0;
    virtual void SetVolume(const std::string& name, float volume) = 0;
    virtual void SetVolumeAll(float volume) = 0;
    virtual void ResetVolumeAll() = 0;
    virtual bool IsLoopSound(const std::string& name) = 0;
    virtual bool IsPlaying(const std::string& name) = 0;
    virtual bool IsPaused(const std::string& name) = 0;
    virtual AudioPlayData* GetPlayingData(const std::string& name) = 0;
    virtual void ForActionOnPlaying(const std::function<void(AudioPlayData&)>& action) = 0;
    // The component's engine-wide instance id.
    virtual int GetInstanceID() const = 0;
    // Whether a request of `priority` can take a slot here.
    virtual bool HasLowPriorityOrBlank(int priority, bool includeSame) = 0;
};

} // namespace QX::ZLAudio
