/*
 * Forwards static audio calls to one registered component and from there to the cue-sheet store on
 * the same scene object. The store is looked up once, on creation; later calls reach it through
 * Store(), which checks that it still lives. Volumes take a second route: an attached delegate
 * replaces the store completely. The scene-change functions first stop sounds through
 * GlobalAudioPlayer and only then unload sheets, so that the stopped sounds no longer hold theirs.
 * The rest keeps tables of pausable and managed sounds, the voice prefixes, and the target that
 * the listener copies late in each update.
 */
#include "content/audio_manager.h"

#include "content/audio_cue_sheet_manager.h"
#include "content/audio_scene_components.h"
#include "content/global_audio_player.h"
#include "platform/engine/scene_object.h"

namespace QX::ZLAudio {

// ===========================================================================
// Lifecycle
// ===========================================================================

void AudioManager::OnCreate()
{
    SimpleSingletonComponent::OnCreate();
    // The store must already be on the object at this point, because the search is not repeated
    // later. The first living component that implements the interface wins.
    for (const auto& c : GetSceneObject().Components()) {
        if (auto* store = dynamic_cast<IAudioAssetManager*>(c.get()); store && c->IsAlive()) {
            m_AudioAssetManager = store;
            // The interface pointer cannot tell whether its component still exists, so a handle to
            // the same component is kept beside it for Store() to test.
            m_AudioAssetManagerLife = c.get();
            break;
        }
    }
}

void AudioManager::OnLateUpdate()
{
    // The listener follows its target.
    engine::SceneObject* target = m_AudioListenerTargetObject.Get();
    engine::SceneObject* listener = m_AudioListener.Get();
    // Without a target the listener stays where it last was. The offset is added along the world
    // axes and ignores the target's rotation: a target at (1, 2, 3) with offset (0, 5, 0) puts the
    // listener at (1, 7, 3).
    if (target && listener) {
        const engine::Vector3 p = target->GetTransform().Position();
        listener->GetTransform().SetPosition(
            {p.x + m_AudioListenerOffsetPos.x, p.y + m_AudioListenerOffsetPos.y, p.z + m_AudioListenerOffsetPos.z});
    }
}

// This table holds raw pointers, unlike the pausable table with its handles, so a managed source
// has to be removed before it is destroyed.
void AudioManager::OnDestroy() { m_ManagedAudioTable.clear(); }

IAudioAssetManager* AudioManager::Store()
{
    AudioManager* self = Instance();
    // The life handle is tested before the raw pointer is handed out; callers must still expect
    // null and should not keep the result.
    return self && self->m_AudioAssetManagerLife.IsValid() ? self->m_AudioAssetManager : nullptr;
}

// ===========================================================================
// Volumes
// ===========================================================================

void AudioManager::SetVolume(float bgm, float game, float voice, float menu, float environment, float jingle)
{
    AudioManager* self = Instance();
    if (!self) {
        return;
    }
    // The delegate also receives the negative values, so it has to apply the "leave unchanged"
    // rule itself.
    if (self->m_SetVolumeHandle) {
        self->m_SetVolumeHandle(bgm, game, voice, menu, environment, jingle);
        return;
    }
    IAudioAssetManager* store = Store();
    if (!store) {
        return;
    }
    const std::pair<SoundType, float> values[] = {{SoundType::BGM, bgm},
                                                  {SoundType::GameSE, game},
                                                  {SoundType::VOICE, voice},
                                                  {SoundType::MenuSE, menu},
                                                  {SoundType::ENVIRONMENT, environment},
                                                  {SoundType::JINGLE, jingle}};
    for (const auto& [type, value] : values) {
        // Zero is a real volume and mutes; only negatives are skipped. SetVolume(0.5, -1, 0) sets
        // BGM to 0.5 and VOICE to 0 and leaves the other four categories alone.
        if (value >= 0.0f) {
            store->SetCategoryVolume(type, value);
        }
    }
}

float AudioManager::GetVolume(SoundType type)
{
    AudioManager* self = Instance();
    if (!self) {
        return 0.0f;
    }
    // The two delegates are independent: with only a setter attached, this still reads the store,
    // which that setter may not have changed.
    if (self->m_GetVolumeHandle) {
        return self->m_GetVolumeHandle(type);
    }
    IAudioAssetManager* store = Store();
    return store ? store->GetCategoryVolume(type) : 0.0f;
}

// ===========================================================================
// Cue sheets
// ===========================================================================

void AudioManager::AddBundle(const std::string& bundleName, bool isStreaming)
{
    // Without a living store the request is dropped, not queued for later.
    if (IAudioAssetManager* store = Store()) {
        store->Load(bundleName, isStreaming);
    }
}

void AudioManager::RemoveBundle(const std::string& bundleName)
{
    if (IAudioAssetManager* store = Store()) {
        store->Unload(bundleName);
    }
}

bool AudioManager::IsLoading()
{
    IAudioAssetManager* store = Store();
    // False also means that there is no store, so it does not prove that a sheet has finished
    // loading; IsLoaded answers that for a cue.
    return store && store->IsLoading();
}

bool AudioManager::IsLoadingGroup(const std::string& bundleName)
{
    IAudioAssetManager* store = Store();
    return store && store->IsLoading(bundleName);
}

bool AudioManager::IsLoaded(const std::string& name)
{
    IAudioAssetManager* store = Store();
    return store && store->IsLoaded(name);
}

std::string AudioManager::GetBundleName(const std::string& name)
{
    IAudioAssetManager* store = Store();
    return store && !name.empty() ? store->GetBundleName(name) : std::string();
}

int64_t AudioManager::GetLength(const std::string& name)
{
    IAudioAssetManager* store = Store();
    return store ? store->GetSoundLength(name) : -1;
}

// ===========================================================================
// Scene change
// ===========================================================================

void AudioManager::UnloadAudioOnSceneChange()
{
    if (!Instance()) {
        return;
    }
    // Stopping comes before the playing list is taken, and with no fade, so that sounds ending
    // here do not keep their sheets in use.
    GlobalAudioPlayer::StopAllExceptBGMEnv(0.0f);
    GlobalAudioPlayer::ResetCurrentAudio();
    const std::vector<std::string>* inUse = GlobalAudioPlayer::GetPlayingList();
    if (IAudioAssetManager* store = Store()) {
        // A copy: the player's list is reused by its next call.
        const std::vector<std::string> keep = inUse ? *inUse : std::vector<std::string>{};
        // A missing list is passed on as null and not as an empty list, so the store can tell the
        // two apart.
        store->UnloadAll(inUse ? &keep : nullptr);
    }
}

void AudioManager::UnloadAudioAllOnSceneChange()
{
    if (!Instance()) {
        return;
    }
    GlobalAudioPlayer::StopAllExceptMenuSE();
    GlobalAudioPlayer::ResetCurrentAudio();
    if (IAudioAssetManager* store = Store()) {
        store->UnloadAll(nullptr);
    }
}

// ===========================================================================
// Voice language
// ===========================================================================

void AudioManager::SetVoiceLanguage(LanguageCode code)
{
    if (AudioManager* self = Instance()) {
        self->m_VoiceLanguage = code;
    }
}

void AudioManager::RegisterLanguagePrefix(LanguageCode code, const std::string& prefix)
{
    if (AudioManager* self = Instance()) {
        self->m_LanguagePrefixTable[code] = prefix;
    }
}

void AudioManager::SetLanguagePrefix(const std::map<LanguageCode, std::string>& table)
{
    if (AudioManager* self = Instance()) {
        // Replaces the whole table, including the built-in Japanese entry; a language absent from
        // the new table has no prefix afterwards.
        self->m_LanguagePrefixTable = LanguagePrefixTable(table.begin(), table.end());
    }
}

std::string AudioManager::GetLanguagePrefix(LanguageCode code)
{
    const AudioManager* self = Instance();
    if (!self) {
        return {};
    }
    auto it = self->m_LanguagePrefixTable.find(code);
    return it == self->m_LanguagePrefixTable.end() ? std::string() : it->second;
}

void AudioManager::GetVoiceBundleName(const std::string& base, std::string& bundleName)
{
    // The output is cleared before the base is read, so the two arguments must not be the same
    // string.
    bundleName.clear();
    const AudioManager* self = Instance();
    if (!self || base.empty()) {
        return;
    }
    const std::string prefix = GetLanguagePrefix(self->m_VoiceLanguage);
    // Searching backwards from position 0 tests only the start of the name. With prefix "JA_",
    // "v01" becomes "JA_v01", while "JA_v01" leaves the result empty. An empty prefix matches
    // every name, so a language without one also gives an empty result.
    if (base.rfind(prefix, 0) != 0) {
        bundleName = prefix + base;
    }
}

void AudioManager::GetVoiceInfo(const std::string& voice, std::string& bundleName, std::string& name)
{
    bundleName.clear();
    name.clear();
    if (!Instance() || voice.empty()) {
        return;
    }
    GetVoiceBundleName(voice, bundleName);
    // Empty here means that the name needs no prefix or that the language has none; the voice name
    // then serves as the sheet name too. The cue name stays as given, so "v01" under "JA_" yields
    // sheet "JA_v01" and cue "v01".
    if (bundleName.empty()) {
        bundleName = voice;
    }
    name = voice;
}

void AudioManager::UnloadLanguageAudio(LanguageCode code)
{
    const std::string prefix = GetLanguagePrefix(code);
    // An empty prefix cannot tell one language's sheets from the others, so nothing is unloaded
    // for it.
    if (IAudioAssetManager* store = Store(); store && !prefix.empty()) {
        store->UnloadLaunguageAudio(prefix);
    }
}

// ===========================================================================
// Pausables, managed sources, listener
// ===========================================================================

void AudioManager::AddPausable(AudioPausable* audio)
{
    if (AudioManager* self = Instance(); self && audio) {
        // Adding the same id again keeps the first entry. There is no counting, so a single remove
        // takes it out.
        self->m_PausableAudioTable.emplace(audio->GetInstanceID(), audio);
    }
}

void AudioManager::RemovePausable(AudioPausable* audio)
{
    if (AudioManager* self = Instance(); self && audio) {
        self->m_PausableAudioTable.erase(audio->GetInstanceID());
    }
}

void AudioManager::PausePausableAudio(float fadeTime)
{
    if (AudioManager* self = Instance()) {
        // A pause must not remove the entry being visited, since erasing it would invalidate the
        // loop's iterator.
        for (auto& [id, pausable] : self->m_PausableAudioTable) {
            // The handle gives null once the component is gone, and such entries are passed over.
            if (AudioPausable* p = pausable.Get()) {
                p->Pause(fadeTime);
            }
        }
    }
}

void AudioManager::AllSoundSuspend() { PausePausableAudio(0.0f); }

void AudioManager::AllSoundResume(float fadeTime)
{
    if (AudioManager* self = Instance()) {
        // No record is kept of what a suspend reached, so sounds registered since then are told to
        // resume as well.
        for (auto& [id, pausable] : self->m_PausableAudioTable) {
            if (AudioPausable* p = pausable.Get()) {
                p->Resume(fadeTime);
            }
        }
    }
}

void AudioManager::AddManagedAudio(IAudio* audio)
{
    if (AudioManager* self = Instance(); self && audio) {
        self->m_ManagedAudioTable.emplace(audio->GetInstanceID(), audio);
    }
}

void AudioManager::RemoveManagedAudio(IAudio* audio)
{
    if (AudioManager* self = Instance(); self && audio) {
        self->m_ManagedAudioTable.erase(audio->GetInstanceID());
    }
}

size_t AudioManager::PausableCount()
{
    const AudioManager* self = Instance();
    return self ? self->m_PausableAudioTable.size() : 0;
}

size_t AudioManager::ManagedCount()
{
    const AudioManager* self = Instance();
    return self ? self->m_ManagedAudioTable.size() : 0;
}

void AudioManager::AddAudioListenerTarget(engine::SceneObject* target)
{
    if (AudioManager* self = Instance()) {
        self->m_AudioListenerTargetObject = target;
    }
}

void AudioManager::RemoveAudioListenerTarget()
{
    if (AudioManager* self = Instance()) {
        self->m_AudioListenerTargetObject = nullptr;
    }
}

void AudioManager::SetAudioListenerOffsetPosition(float x, float y, float z)
{
    if (AudioManager* self = Instance()) {
        self->m_AudioListenerOffsetPos = {x, y, z};
    }
}

engine::Vector3 AudioManager::AudioListenerOffsetPos()
{
    const AudioManager* self = Instance();
    return self ? self->m_AudioListenerOffsetPos : engine::Vector3{};
}

void AudioManager::SetAudioListenerPosition(float x, float y, float z)
{
    if (AudioManager* self = Instance()) {
        // Moves the target, not the listener: the listener follows in the next late update with
        // the offset added. Without a target the position is lost.
        if (engine::SceneObject* target = self->m_AudioListenerTargetObject.Get()) {
            target->GetTransform().SetPosition({x, y, z});
        }
    }
}

} // namespace QX::ZLAudio
