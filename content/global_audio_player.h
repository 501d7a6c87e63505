#pragma once
// GlobalAudioPlayer: the scene-wide audio front end, a manager singleton of
// the resident scene. Every screen plays music, effects and voices through
// its static functions; it hands each request to one of its sources.
//
// Sections:
//   1. Playing by type (PlaySound and its dispatch rules)
//   2. Operations by cue name and by type mask
//   3. The current music and environment sources
//
// Its sources are the IAudio components on its own object and its active
// descendants, gathered in hierarchy order when it wakes; the scene owns
// them. Music and environment sound each have one current source: a new
// request stops the current one (fading over the request's fade time) and
// plays on the chosen source, which fades in over the same time. A request
// for the cue the current source already plays changes nothing.
//
// Every function does nothing (false, or null for GetPlayingList) without a
// registered instance. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "content/audio_utility.h"
#include "content/i_audio.h"
#include "core/singleton.h"
#include "platform/engine/task.h"

namespace QX::ZLAudio {

class GlobalAudioPlayer : public QX::SimpleSingletonComponent<GlobalAudioPlayer> {
public:
    // ---- 1. playing ---------------------------------------------------------------
    // BGM and ENVIRONMENT replace the current music or ambience; GameSE, VOICE
    // and GameSELOOP take a source of their type; MenuSE is always forced and
    // never faded; JINGLE and anything else play nothing (false). True once a
    // source took the request: loading and playing go on in that source.
    static bool PlaySound(SoundType type, const std::string& name, bool force = false, float delay = 0.0f,
                          float volume = -1.0f, float fadeTime = 0.0f, int priority = 0,
                          const std::string& bundle = {});
    static bool IsPlaying(const std::string& name);

    // ---- 2. by cue: the first source (hierarchy order) playing it ------------------
    static void PauseAudio(const std::string& name, float fadeTime = 0.0f);
    static void ResumeAudio(const std::string& name, float fadeTime = 0.0f);
    // `remove` has no effect.
    static void StopAudio(const std::string& name, float fadeTime = 0.0f, bool remove = true);
    static void VolumeUpAudio(const std::string& name, float fadeTime, float targetVol = -1.0f);
    static void VolumeDownAudio(const std::string& name, float fadeTime, float targetVol = 0.0f);

    // ---- 2. by mask: every source whose type is in it (AudioUtility) -----------------
    static void PauseAudio(int32_t playTypeMask, float fadeTime = 0.0f);
    static void ResumeAudio(int32_t playTypeMask, float fadeTime = 0.0f);
    static void StopAudio(int32_t playTypeMask, float fadeTime = 0.0f);
    static void PauseAll(float fadeTime = 0.0f);
    static void ResumeAll(float fadeTime = 0.0f);
    static void StopAll(float fadeTime = 0.0f);
    static void PauseBGM(float fadeTime = 0.0f);
    static void ResumeBGM(float fadeTime = 0.0f);
    static void StopBGM(float fadeTime = 0.0f);
    static void PauseAllExceptBGM(float fadeTime = 0.0f);
    static void ResumeAllExceptBGM(float fadeTime = 0.0f);
    static void StopAllExceptBGM(float fadeTime = 0.0f);
    static void StopEnvironment(float fadeTime = 0.0f);
    static void StopAllExceptBGMEnv(float fadeTime = 0.0f);
    // Stops the MenuSE sources alone, at once.
    static void StopAllExceptMenuSE();

    // ---- 3. the current sources --------------------------------------------------------
    // Fade every slot of the current source towards the target, either way.
    static void VolumeUpCurrentBGM(float fadeTime, float targetVol = -1.0f);
    static void VolumeDownCurrentBGM(float fadeTime, float targetVol = 0.0f);
    static void VolumeUpCurrentEnvironment(float fadeTime, float targetVol = -1.0f);
    static void VolumeDownCurrentEnvironment(float fadeTime, float targetVol = 0.0f);
    // A routine that ends once `name` no longer plays on the source that
    // played it when the routine started.
    static engine::Task<void> WaitForStop(std::string name);
    // The cue sheets of every playing slot, each once, in source and slot
    // order; the list is reused by the next call. Null without an instance.
    static const std::vector<std::string>* GetPlayingList();
    // Forgets (and stops at once) a current source that is not in its type's list.
    static void ResetCurrentAudio();
    // Forgets `audio` when it is the current source of `type` (BGM or
    // ENVIRONMENT), stopping it at once first when `stop`.
    static void ResetCurrentAudio(SoundType type, IAudio* audio, bool stop = false);

    // The sources still alive, in hierarchy order, and the current ones.
    std::vector<IAudio*> Sources() const;
    IAudio* CurrentBGM() const { return m_CurrentPlayingBGM.Get(); }
    IAudio* CurrentEnvironment() const { return m_CurrentPlayingEnvironment.Get(); }

    // A source the player holds: read through Get(), null once its
    // component is destroyed.
    struct SourceRef {
        IAudio* audio = nullptr;
        engine::Handle<engine::Component> life;
        IAudio* Get() const { return life.IsValid() ? audio : nullptr; }
        bool operator==(const SourceRef& o) const { return Get() == o.Get(); }
    };
    using SourceList = std::vector<SourceRef>;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static bool PlaySoundInList(const std::string& name, bool force, const SourceList& list, float delay, float volume,
                                float fadeTime, const std::string& bundle, int priority);
    // PlayBGM and PlayEnvironment: one rule over the type's list and current source.
    bool PlayCurrent(SourceRef& current, const std::string& name, bool force, const SourceList& list, float delay,
                     float volume, float fadeTime, const std::string& bundle, int priority, bool crossFade);
    const SourceList* ListOf(SoundType type) const;
    SourceList* MutableListOf(SoundType type);
    IAudio* FirstPlaying(const std::string& name) const;
    void ForEachInMask(int32_t mask, const std::function<void(IAudio&)>& action) const;

    SourceList m_AudioSourceList;
    SourceList m_BGMSourceList;
    SourceList m_GameSESourceList;
    SourceList m_MenuSESourceList;
    SourceList m_VoiceSourceList;
    SourceList m_EnvironmentSourceList;
    SourceList m_JingleSourceList;
    SourceList m_GameSELoopSourceList;
    std::vector<std::string> m_PlayingBundleCache;
    SourceRef m_CurrentPlayingBGM;
    SourceRef m_CurrentPlayingEnvironment;
};

} // namespace QX::ZLAudio
