#pragma once
// AudioCueSource: the audio source over the middleware. Each play slot wraps
// one middleware SoundSource on the same scene object (at most 16); a play
// request becomes the slot's play routine: find and load the cue sheet, wait
// the delay, bind the cue to the slot's middleware source, play it, fade it
// in, and wait for its end.
//
// Sections: 1. the middleware status helpers, 2. AudioCuePlayData,
// 3. AudioCueSource.
//
// A delay counts real time while the sheet loads, then scaled time for the
// rest. A voice source loads its sheets under the voice language's prefix
// (AudioManager::GetVoiceBundleName). Main thread only.
#include "content/audio_base.h"
#include "content/i_audio.h"
#include "platform/audio/sound_source.h"

namespace QX::ZLAudio {

// ===========================================================================
// 1. Status helpers
// ===========================================================================

struct AudioCuePlaybackExtensions {
    // Preparing or playing; a removed playback is neither.
    static bool IsPlayingOrPrep(const engine::audio::Playback& playback);
};

struct AudioCueSourceExtensions {
    // False for a missing source; stopped, play-ended and error are not.
    static bool IsPlayingOrPrep(const engine::audio::SoundSource* source);
};

// ===========================================================================
// 2. AudioCuePlayData
// ===========================================================================

class AudioCuePlayData : public AudioPlayData {
public:
    using AudioPlayData::AudioPlayData;
    // A play routine runs and its playback is preparing or playing.
    bool IsPlaying() const override;
    bool IsPaused() const override;

    engine::audio::Playback m_Playback;
    engine::Handle<engine::audio::SoundSource> m_Source;
};

// ===========================================================================
// 3. AudioCueSource
// ===========================================================================

class AudioCueSource : public AudioBase, public IAudio {
public:
    // --- IAudio ---------------------------------------------------------------
    SoundType GetSoundType() const override { return m_SoundType; }
    int Play(const std::string& name, const std::string& bundle, float volume, bool force = false,
             float fadeTime = 0.0f, float delay = 0.0f, int priority = 0) override;
    void Pause(float fadeTime = 0.0f, const std::string& name = {}) override;
    void Resume(float fadeTime = 0.0f, const std::string& name = {}) override;
    void Stop(float fadeTime = 0.0f, const std::string& name = {}) override;
    // Fades the slot holding `name`, or every slot (playing or not), to the
    // target; a negative target is 1.
    void VolumeUp(float fadeTime, float targetVolume, const std::string& name = {}) override;
    // The same over playing slots only; a negative target is 0.
    void VolumeDown(float fadeTime, float targetVolume, const std::string& name = {}) override;
    void SetVolume(const std::string& name, float volume) override;
    void SetVolumeAll(float volume) override { SetVolume({}, volume); }
    // Does nothing.
    void ResetVolumeAll() override {}
    bool IsLoopSound(const std::string& name) override;
    bool IsPlaying(const std::string& name) override;
    bool IsPaused(const std::string& name) override;
    AudioPlayData* GetPlayingData(const std::string& name) override;
    void ForActionOnPlaying(const std::function<void(AudioPlayData&)>& action) override;
    int GetInstanceID() const override { return engine::Object::GetInstanceID(); }
    bool HasLowPriorityOrBlank(int priority, bool includeSame) override;

    // Sets the middleware volume of slot `index` (every slot for a negative
    // index); nothing for a negative volume. The target volume stays.
    void _SetVolume(int index, float vol);
    engine::audio::SoundSource* GetSource(int index) const;
    // Stops every slot's middleware source at once, also when the slot's
    // play routine has already ended (its object is being deactivated:
    // the routines stop, the middleware would play on).
    void StopSourcesNow();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Task<void> _Play(std::string_view bundleName, std::string_view cueName, int index, float volume,
                             float delay, float fadeTime, PlayEndCallback callback) override;
    engine::Task<void> _PauseFade(int index, float fadeTime, IndexCallback callback) override;
    void _PauseImmediate(int index, IndexCallback callback) override;
    engine::Task<void> _ResumeFade(int index, float fadeTime, IndexCallback callback) override;
    void _ResumeImmediate(int index, IndexCallback callback) override;
    engine::Task<void> _StopFade(int index, float fadeTime, IndexCallback callback) override;
    void _StopImmediate(int index, IndexCallback callback) override;

private:
    AudioCuePlayData* CueSlot(int index) const { return dynamic_cast<AudioCuePlayData*>(Slot(index)); }
    engine::Task<void> VolumeUpOnPlay(float fadeTime, float target, int index);
    // A fade of the slot's middleware volume from its present value.
    engine::Task<void> FadeSource(int index, float fadeTime, float from, float to);
    void StartVolumeFade(int index, AudioPlayData& slot, float fadeTime, float target,
                         AudioPlayData::VolumeState state);
    IndexCallback ResetVolumeWhenDone();
};

} // namespace QX::ZLAudio
