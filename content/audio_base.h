#pragma once
// AudioBase: the base of every audio source component. One source plays
// several cues at once, each in a play slot (AudioPlayData).
//
// Sections:
//   1. AudioPlayData: the state of one slot
//   2. AudioBase: slot choice, the pause/resume/stop flows, delay and fade
//
// A slot is free (no running play routine) or taken: waiting (its sheet
// loads or its delay runs), playing, then ended, which frees it. Apart from
// that a slot runs at most one volume routine (fade up, fade down, stop
// fade); every pause, resume, stop or volume request cancels the running one
// first. Routines run on the source component and end with it, without
// their end callbacks.
//
// Fades follow a quarter sine on unscaled time: from + sin(angle) x (to -
// from), the angle growing by 90 x unscaled frame time / fade time each
// frame, so a fade goes on while the time scale is 0. Delays count scaled
// time. Main thread only.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/sound_type.h"
#include "platform/engine/component.h"

namespace QX::ZLAudio {

class AudioBase;

// ===========================================================================
// 1. AudioPlayData
// ===========================================================================

class AudioPlayData {
public:
    enum class VolumeState {
        None = 0,
        VolumeUp = 1,
        VolumeDown = 2,
        Stop = 3,
        Pause = 4
    };

    explicit AudioPlayData(AudioBase* owner);
    virtual ~AudioPlayData() = default;

    // Stops the play routine (when there is one and the owner exists), then
    // clears it, the cue and sheet names and the wait flag; target volume 1.
    // The priority stays.
    virtual void ResetPlayParameter();
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    // Stops the volume routine when there is one; state None. True when a
    // routine was stopped.
    bool ResetVolumeParameter();
    // A play routine runs: the slot is taken.
    bool HasPlayProcess() const { return m_PlayProcess.IsRunning(); }

    engine::Handle<AudioBase> m_Component;
    engine::RoutineHandle m_PlayProcess;
    engine::RoutineHandle m_VolumeProcess;
    VolumeState m_VolumeState = VolumeState::None;
    std::string m_SoundName;  // empty: none bound
    std::string m_BundleName; // empty: none bound
    float m_TargetVolume = 1.0f;
    bool m_IsPlayWait = false;
    int m_Priority = 0;
};

// ===========================================================================
// 2. AudioBase
// ===========================================================================

class AudioBase : public engine::Component {
public:
    static constexpr int LIMIT_MULTI_PLAY = 16;

    using IndexCallback = std::function<void(int index)>;
    // The name is empty when the play failed before the cue was bound.
    using PlayEndCallback = std::function<void(int index, const std::string& name)>;

    SoundType m_SoundType = SoundType::GameSE;
    bool m_IsStreaming = false;
    bool m_IgnoreManagedAudio = false;
    int m_MultiPlayNum = 0;
    std::vector<std::unique_ptr<AudioPlayData>> m_PlayingProcessList;
    std::string SelfName;

    // --- slots ---------------------------------------------------------------
    // The first slot whose cue name is `name` (playing or not); -1 for none,
    // no slots or an empty name.
    int GetIndexOnPlaying(const std::string& name) const;
    // The slot a request of `priority` takes: the first free one, else the
    // last one of lower priority, else (forced) the last one of equal
    // priority; -1 otherwise.
    int GetIndexEnablePlay(int priority, bool force) const;
    bool IsValidIndex(int index) const { return index >= 0 && index < m_MultiPlayNum; }
    bool HasAudioSlot() const { return IsPlayable(); }
    bool IsPlaying(int index) const;
    bool IsPaused(int index) const;
    AudioPlayData* GetPlayingData(int index) const;
    virtual bool IsPlayable() const { return !m_PlayingProcessList.empty(); }

    // --- routines --------------------------------------------------------------
    // Ends once `time` seconds of scaled time have been counted, the current
    // frame's included; at once for 0 or less.
    static engine::Task<void> DelayProcess(float time);
    // The quarter-sine fade of slot `index` from `from` to `to` over `time`
    // seconds of unscaled time; `finish` after the last step.
    engine::Task<void> FadeProcess(int index, float time, float from, float to, std::function<void(int, float)> setVol,
                                   IndexCallback finish = {});

protected:
    // Fills the slots from the components of type T on this object, at most
    // LIMIT_MULTI_PLAY of them.
    template <class T>
    void RegisterAudioComponent(const std::function<void(int, T*)>& setCallback)
    {
        std::vector<T*> found = GetSceneObject().template GetComponents<T>();
        m_MultiPlayNum = static_cast<int>(std::min<size_t>(found.size(), LIMIT_MULTI_PLAY));
        m_PlayingProcessList.clear();
        m_PlayingProcessList.resize(static_cast<size_t>(m_MultiPlayNum));
        for (int i = 0; i < m_MultiPlayNum; ++i) {
            setCallback(i, found[static_cast<size_t>(i)]);
        }
    }

    // --- the flows ---------------------------------------------------------------
    virtual int PlayInternal(const std::string& name, const std::string& bundle, float volume, bool force = false,
                             float fadeTime = 0.0f, float delay = 0.0f, int priority = 0);
    virtual void PauseInternal(float fadeTime = 0.0f, const std::string& name = {});
    virtual void ResumeInternal(float fadeTime = 0.0f, const std::string& name = {});
    virtual void StopInternal(float fadeTime, const std::string& name = {});

    virtual engine::Task<void> _Play(std::string_view bundleName, std::string_view cueName, int index, float volume,
                                     float delay, float fadeTime, PlayEndCallback callback) = 0;
    virtual engine::Task<void> _PauseFade(int index, float fadeTime, IndexCallback callback) = 0;
    virtual void _PauseImmediate(int index, IndexCallback callback) = 0;
    virtual engine::Task<void> _ResumeFade(int index, float fadeTime, IndexCallback callback) = 0;
    virtual void _ResumeImmediate(int index, IndexCallback callback) = 0;
    virtual engine::Task<void> _StopFade(int index, float fadeTime, IndexCallback callback) = 0;
    virtual void _StopImmediate(int index, IndexCallback callback) = 0;
    virtual void VolumeUp(float fadeTime, float targetVolume, const std::string& name = {}) = 0;
    virtual void VolumeDown(float fadeTime, float targetVolume, const std::string& name = {}) = 0;

    // Runs `action` on the slot holding `name`, or on every slot for an empty
    // name; skips slots not playing when `needPlayCheck`; resets the slot's
    // volume routine first when `resetVolumeParameter`.
    void AudioCommonActionInPlaying(const std::string& name, const std::function<void(int, AudioPlayData&)>& action,
                                    bool needPlayCheck = true, bool resetVolumeParameter = true);
    // Calls `predicate` on slots 0, 1, ... and stops after the first true.
    void AudioCommonAction(const std::function<bool(int, AudioPlayData&)>& predicate);

    AudioPlayData* Slot(int index) const
    {
        return IsValidIndex(index) ? m_PlayingProcessList[static_cast<size_t>(index)].get() : nullptr;
    }
};

} // namespace QX::ZLAudio
