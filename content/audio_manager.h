#pragma once
// AudioManager: the audio settings hub, a manager singleton of the resident
// scene.
//
// Sections:
//   1. Volumes and the volume delegates the app core installs
//   2. Cue sheets (forwarded to the cue-sheet store on the same object)
//   3. The scene-change unload
//   4. The voice language and voice-sheet prefixes
//   5. Pausable sounds, managed sources and the audio listener
//
// Every function is static and returns quietly (false, 0, -1, empty) without
// a registered instance. Volumes are 0..1; -1 leaves a category unchanged.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "content/i_audio.h"
#include "content/sound_type.h"
#include "core/language_code.h"
#include "core/singleton.h"
#include "platform/engine/math.h"

namespace QX::ZLAudio {

class IAudioAssetManager;
class AudioPausable;

class AudioManager : public QX::SimpleSingletonComponent<AudioManager> {
public:
    using LanguageCode = QX::ZLMess::LanguageCode;
    // bgm, game, voice, menu, environment, jingle.
    using SetVolumeDelegate = std::function<void(float, float, float, float, float, float)>;
    using GetVolumeDelegate = std::function<float(SoundType)>;

    // Equal codes have equal integer values; a code hashes to its value.
    struct LanguagePrefixKeyCompare {
        bool operator()(LanguageCode a, LanguageCode b) const { return static_cast<int>(a) == static_cast<int>(b); }
        size_t operator()(LanguageCode code) const { return static_cast<size_t>(static_cast<int32_t>(code)); }
    };
    using LanguagePrefixTable =
        std::unordered_map<LanguageCode, std::string, LanguagePrefixKeyCompare, LanguagePrefixKeyCompare>;

    // ---- 1. volumes ------------------------------------------------------------------
    // With a setter attached, it gets the six values unchanged, nothing else.
    // Otherwise each value of 0 or more sets the store's category of its
    // type (BGM, GameSE, VOICE, MenuSE, ENVIRONMENT, JINGLE).
    static void SetVolume(float bgm, float game, float voice, float menu = -1.0f, float environment = -1.0f,
                          float jingle = -1.0f);
    // The getter's answer when attached, else the store's category volume; 0
    // without an instance.
    static float GetVolume(SoundType type);
    // Replace any earlier delegate; an empty one restores the default path.
    void AttachSetVolumeHandler(SetVolumeDelegate handler) { m_SetVolumeHandle = std::move(handler); }
    void AttachGetVolumeHandler(GetVolumeDelegate handler) { m_GetVolumeHandle = std::move(handler); }

    // ---- 2. cue sheets ---------------------------------------------------------------
    static void AddBundle(const std::string& bundleName, bool isStreaming);
    static void RemoveBundle(const std::string& bundleName);
    static bool IsLoading();
    static bool IsLoadingGroup(const std::string& bundleName);
    // `name` is a cue name: its sheet is known and loaded.
    static bool IsLoaded(const std::string& name);
    // The sheet of cue `name`; empty when unknown or for an empty name.
    static std::string GetBundleName(const std::string& name);
    // The cue's length in milliseconds; -1 when unknown.
    static int64_t GetLength(const std::string& name);

    // ---- 3. scene change -------------------------------------------------------------
    // Stops every sound but music and environment sound at once, forgets a
    // current source that left its list, and unloads every sheet that no
    // playing slot uses (the store keeps its common sheets).
    static void UnloadAudioOnSceneChange();
    // Stops the menu sounds and unloads every sheet but the common ones.
    static void UnloadAudioAllOnSceneChange();

    // ---- 4. voice language -----------------------------------------------------------
    static void SetVoiceLanguage(LanguageCode code);
    static void RegisterLanguagePrefix(LanguageCode code, const std::string& prefix);
    static void SetLanguagePrefix(const std::map<LanguageCode, std::string>& table);
    static std::string GetLanguagePrefix(LanguageCode code);
    // `bundleName` becomes prefix + base when the voice language has a
    // prefix and `base` does not start with it; empty otherwise.
    static void GetVoiceBundleName(const std::string& base, std::string& bundleName);
    static void GetVoiceInfo(const std::string& voice, std::string& bundleName, std::string& name);
    static void UnloadLanguageAudio(LanguageCode code);

    // ---- 5. pausables, managed sources, listener ---------------------------------------
    static void AddPausable(AudioPausable* audio);
    static void RemovePausable(AudioPausable* audio);
    static void PausePausableAudio(float fadeTime = 0.0f);
    static void AllSoundSuspend();
    static void AllSoundResume(float fadeTime = 0.5f);
    static void AddManagedAudio(IAudio* audio);
    static void RemoveManagedAudio(IAudio* audio);
    static size_t PausableCount();
    static size_t ManagedCount();

    static void AddAudioListenerTarget(engine::SceneObject* target);
    static void RemoveAudioListenerTarget();
    static void SetAudioListenerOffsetPosition(float x, float y, float z);
    static engine::Vector3 AudioListenerOffsetPos();
    static void SetAudioListenerPosition(float x, float y, float z);

    static void PlayEndCallback(const std::string&) {}
    static void Log(const std::string&, int = 3, bool = false, bool = false) {}

    engine::Handle<engine::SceneObject> m_AudioListener;
    LanguageCode m_VoiceLanguage = LanguageCode::ja;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    static IAudioAssetManager* Store();

    SetVolumeDelegate m_SetVolumeHandle;
    GetVolumeDelegate m_GetVolumeHandle;
    IAudioAssetManager* m_AudioAssetManager = nullptr;
    engine::Handle<engine::Component> m_AudioAssetManagerLife;
    engine::Handle<engine::SceneObject> m_AudioListenerTargetObject;
    engine::Vector3 m_AudioListenerOffsetPos;
    LanguagePrefixTable m_LanguagePrefixTable{{LanguageCode::ja, "JA_"}};
    std::map<int, engine::Handle<AudioPausable>> m_PausableAudioTable;
    std::map<int, IAudio*> m_ManagedAudioTable;
};

} // namespace QX::ZLAudio
