#pragma once
// The small pieces scenes and screens attach or embed.
//
// Sections:
//   1. AudioSetting: a cue reference set in the scene
//   2. Components acting on the first IAudio of their own object (taken when
//      they wake; without one they do nothing): AudioPausable,
//      AudioPlayOnSceneStart, AudioSetVolumeOnStart, AudioStopOnDisable
//   3. AudioSequencerUtility: the middleware's sequencer events by tag
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/i_audio.h"
#include "content/sound_type.h"
#include "platform/engine/component.h"

namespace QX::ZLAudio {

// ===========================================================================
// 1. AudioSetting
// ===========================================================================

struct AudioSetting {
    std::string AudioBundle; // empty: the sheet is found from the cue
    std::string AudioName;   // empty or exactly "None": no sound
    // False for an empty name and for "None" (case-sensitive).
    bool EnablePlay() const { return !AudioName.empty() && AudioName != "None"; }
};

// The editor's mark on AudioSetting fields; nothing at run time.
struct AudioSettingAttribute {};

// ===========================================================================
// 2. Components
// ===========================================================================

// Joins the audio manager's pausable sounds while enabled.
class AudioPausable : public engine::Component {
public:
    void Pause(float fadeTime);
    void Resume(float fadeTime);
    IAudio* m_AudioComponent = nullptr;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Handle<engine::Component> m_AudioLife;
};

// Plays its cue when the app-wide scene-start event is raised.
class AudioPlayOnSceneStart : public engine::Component {
public:
    // Play with volume -1, forced, the fade-in time, no delay, priority 0.
    virtual void PlayOnSceneStart();
    AudioSetting m_PlayCue;
    float m_PlayOnStartFadeInTime = 0.0f;
    IAudio* m_Audio = nullptr;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Handle<engine::Component> m_AudioLife;
};

// Sets the volume of the slots playing when it starts.
class AudioSetVolumeOnStart : public engine::Component {
public:
    float m_Volume = 1.0f;
    IAudio* m_Audio = nullptr;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    engine::Handle<engine::Component> m_AudioLife;
};

// Stops its source at once when disabled, when asked to.
class AudioStopOnDisable : public engine::Component {
public:
    bool m_StopOnDisable = false;
    IAudio* m_Audio = nullptr;

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    engine::Handle<engine::Component> m_AudioLife;
};

// ===========================================================================
// 3. AudioSequencerUtility
// ===========================================================================

class AudioSequencerUtility {
public:
    struct EventInfo {
        uint64_t position = 0;
        uint32_t eventId = 0;
        uint32_t playbackId = 0;
        std::string type;
        std::string tag;
    };
    using Callback = std::function<void(const EventInfo&)>;
    using CallbackId = uint64_t;

    // Installs the one middleware handler (fields separated by a tab).
    static void Initialize();
    static bool IsInitialized();
    // Only after Initialize; a callback id already registered for the tag
    // is not added twice. Answers the id to release it with (0: refused).
    static CallbackId RegisterCallback(Callback callback, const std::string& tag = {});
    static void ReleaseCallback(CallbackId id, const std::string& tag = {});
    // Sets the middleware category named like the sound type.
    static void SetCategoryVolume(SoundType type, float volume);
    // What the handler does with one event text.
    static void OnEvent(const std::string& text);
    static void Finalize();
};

} // namespace QX::ZLAudio
