/*
 * Plays, pauses, fades and stops cues on the audio sources found below its scene object. OnCreate
 * gathers the sources once into a full list and into one list per sound type; PlaySound picks a
 * source from the type's list, while the calls by cue name or type mask walk the full list.
 * Background music and environment each have a single current source, which PlayCurrent replaces
 * and the ResetCurrentAudio calls clear. The other playable types share their list's sources by
 * priority. The static calls look up the instance first and do nothing, or answer false or null,
 * when there is none.
 */
#include "content/global_audio_player.h"

#include <algorithm>

#include "content/audio_base.h"
#include "content/audio_manager.h"

namespace QX::ZLAudio {

// ===========================================================================
// Gathering the sources
// ===========================================================================

void GlobalAudioPlayer::OnCreate()
{
    SimpleSingletonComponent::OnCreate();
    m_AudioSourceList.clear();
    for (engine::Component* c : GetSceneObject().GetComponentsInChildren<engine::Component>(false)) {
        if (auto* audio = dynamic_cast<IAudio*>(c)) {
            // The reference keeps the component beside the interface pointer. Its Get can answer
            // null, so each walk over the lists tests it before use.
            m_AudioSourceList.push_back(SourceRef{audio, c});
        }
    }
    for (const SourceRef& ref : m_AudioSourceList) {
        // A source whose type has no list stays in the full list only: the mask and cue calls
        // still reach it, but PlaySound cannot choose it.
        if (SourceList* list = MutableListOf(ref.audio->GetSoundType())) {
            list->push_back(ref);
        }
    }
}

void GlobalAudioPlayer::OnDestroy()
{
    for (SourceList* list :
         {&m_AudioSourceList, &m_BGMSourceList, &m_GameSESourceList, &m_MenuSESourceList, &m_VoiceSourceList,
          &m_EnvironmentSourceList, &m_JingleSourceList, &m_GameSELoopSourceList}) {
        // clear alone would keep the capacity; shrink_to_fit asks for the memory back as well.
        list->clear();
        list->shrink_to_fit();
    }
    // The current references are copies, not pointers into the lists, so emptying the lists does
    // not reset them.
    m_CurrentPlayingBGM = {};
    m_CurrentPlayingEnvironment = {};
}

// The one mapping from type to list, used for gathering and for playing. Null means the type has
// no list, so a caller that passes an arbitrary type must test the answer.
const GlobalAudioPlayer::SourceList* GlobalAudioPlayer::ListOf(SoundType type) const
{
    switch (type) {
    case SoundType::BGM: return &m_BGMSourceList;
    case SoundType::GameSE: return &m_GameSESourceList;
    case SoundType::MenuSE: return &m_MenuSESourceList;
    case SoundType::VOICE: return &m_VoiceSourceList;
    case SoundType::ENVIRONMENT: return &m_EnvironmentSourceList;
    case SoundType::JINGLE: return &m_JingleSourceList;
    case SoundType::GameSELOOP: return &m_GameSELoopSourceList;
    default: return nullptr;
    }
}

// Reuses the const switch so that the mapping exists once. The cast is valid because this method
// runs on a non-const object, whose lists are therefore not const either.
GlobalAudioPlayer::SourceList* GlobalAudioPlayer::MutableListOf(SoundType type)
{
    return const_cast<SourceList*>(static_cast<const GlobalAudioPlayer*>(this)->ListOf(type));
}

// Returns a fresh vector of the sources that are present now, in gathering order. The raw pointers
// are for immediate use and should not be kept across frames.
std::vector<IAudio*> GlobalAudioPlayer::Sources() const
{
    std::vector<IAudio*> out;
    for (const SourceRef& ref : m_AudioSourceList) {
        if (IAudio* audio = ref.Get()) {
            out.push_back(audio);
        }
    }
    return out;
}

// ===========================================================================
// Playing
// ===========================================================================

bool GlobalAudioPlayer::PlaySound(SoundType type, const std::string& name, bool force, float delay, float volume,
                                  float fadeTime, int priority, const std::string& bundle)
{
    GlobalAudioPlayer* self = Instance();
    if (!self) {
        return false;
    }
    switch (type) {
    case SoundType::BGM:
        // The current reference is passed in by reference and is rewritten when the new cue
        // starts. The last argument lets the outgoing cue fade over the caller's fade time.
        return self->PlayCurrent(self->m_CurrentPlayingBGM, name, force, self->m_BGMSourceList, delay, volume, fadeTime,
                                 bundle, priority, true);
    case SoundType::ENVIRONMENT:
        return self->PlayCurrent(self->m_CurrentPlayingEnvironment, name, force, self->m_EnvironmentSourceList, delay,
                                 volume, fadeTime, bundle, priority, true);
    case SoundType::GameSE:
    case SoundType::VOICE:
    case SoundType::GameSELOOP:
        // ListOf cannot answer null here, since each of the three types has a list.
        return PlaySoundInList(name, force, *self->ListOf(type), delay, volume, fadeTime, bundle, priority);
    case SoundType::MenuSE:
        // Menu sounds always play, and at once.
        return PlaySoundInList(name, true, self->m_MenuSESourceList, delay, volume, 0.0f, bundle, priority);
    // Types without a case are refused, JINGLE among them, even though jingle sources are gathered
    // into a list.
    default: return false;
    }
}

// Chooses a source in up to three passes, each taking the first match in list order: one already
// playing this cue, one that accepts the priority with the flag off, and, for a forced request
// only, one that accepts it with the flag on. False means no source was chosen; true means the cue
// was handed to one, as the answer of Play is not looked at.
bool GlobalAudioPlayer::PlaySoundInList(const std::string& name, bool force, const SourceList& list, float delay,
                                        float volume, float fadeTime, const std::string& bundle, int priority)
{
    if (list.empty()) {
        return false;
    }
    IAudio* candidate = nullptr;
    for (const SourceRef& ref : list) {
        if (IAudio* a = ref.Get(); a && a->IsPlaying(name)) {
            candidate = a;
            break;
        }
    }
    // The loop condition includes the candidate, so this pass is skipped when the cue was found
    // playing and ends at the first source that accepts.
    for (auto it = list.begin(); !candidate && it != list.end(); ++it) {
        if (IAudio* a = it->Get(); a && a->HasLowPriorityOrBlank(priority, false)) {
            candidate = a;
        }
    }
    // An unforced request gives up here instead of going on to the wider pass.
    if (!candidate && !force) {
        return false;
    }
    for (auto it = list.begin(); !candidate && it != list.end(); ++it) {
        if (IAudio* a = it->Get(); a && a->HasLowPriorityOrBlank(priority, true)) {
            candidate = a;
        }
    }
    if (!candidate) {
        return false;
    }
    // Any negative volume is folded to -1, so -0.5 is passed as -1 while 0 stays 0 and remains a
    // real volume.
    candidate->Play(name, bundle, volume < 0.0f ? -1.0f : volume, force, fadeTime, delay, priority);
    return true;
}

// Keeps one current source for a type. Say source 1 is current with cue "x" and "y" is asked for:
// no source plays "y", so the first that accepts the priority, perhaps source 2, is the candidate;
// source 1 is stopped with the fade, source 2 plays "y" and becomes current. Asking for "y" again
// then changes nothing and answers true.
bool GlobalAudioPlayer::PlayCurrent(SourceRef& current, const std::string& name, bool force, const SourceList& list,
                                    float delay, float volume, float fadeTime, const std::string& bundle, int priority,
                                    bool crossFade)
{
    if (list.empty()) {
        return false;
    }
    SourceRef candidate;
    // A source already playing the cue is preferred, so that a repeated request finds the current
    // source and can be left alone below.
    for (const SourceRef& ref : list) {
        if (IAudio* a = ref.Get(); a && a->IsPlaying(name)) {
            candidate = ref;
            break;
        }
    }
    // Unlike PlaySoundInList there is no wider pass for a forced request; the force flag is only
    // handed on to Play.
    for (auto it = list.begin(); !candidate.Get() && it != list.end(); ++it) {
        if (IAudio* a = it->Get(); a && a->HasLowPriorityOrBlank(priority, false)) {
            candidate = *it;
        }
    }
    // Nothing is stopped for a request no source can take, forced or not.
    if (!candidate.Get()) {
        return false;
    }
    // The cue the current source already plays goes on untouched. For the
    // environment too: a request for another cue is played, not dropped.
    if (candidate == current && candidate.Get()->IsPlaying(name)) {
        return true;
    }
    if (IAudio* playing = current.Get()) {
        // The stop must come before the play. The candidate may be the current source itself with
        // another cue, and a later stop would then hit the cue just started.
        playing->Stop(crossFade ? fadeTime : 0.0f, {});
    }
    std::string sheet = bundle;
    // A caller may leave the bundle out; it is then looked up from the cue name.
    if (sheet.empty()) {
        sheet = AudioManager::GetBundleName(name);
    }
    // The current reference moves only when Play answers zero or more. The call answers true
    // either way, so true does not prove that the cue started.
    if (candidate.Get()->Play(name, sheet, volume, force, fadeTime, delay, priority) >= 0) {
        current = candidate;
    }
    return true;
}

// Looks through the sources of all types, not just the current ones.
bool GlobalAudioPlayer::IsPlaying(const std::string& name)
{
    const GlobalAudioPlayer* self = Instance();
    return self && self->FirstPlaying(name) != nullptr;
}

// ===========================================================================
// By cue and by mask
// ===========================================================================

IAudio* GlobalAudioPlayer::FirstPlaying(const std::string& name) const
{
    for (const SourceRef& ref : m_AudioSourceList) {
        if (IAudio* a = ref.Get(); a && a->IsPlaying(name)) {
            return a;
        }
    }
    return nullptr;
}

// Runs the action on every present source whose type is in the mask, whether or not it is playing.
// The action runs while the source list is being walked, so it must not add or remove sources.
void GlobalAudioPlayer::ForEachInMask(int32_t mask, const std::function<void(IAudio&)>& action) const
{
    for (const SourceRef& ref : m_AudioSourceList) {
        if (IAudio* a = ref.Get(); a && AudioUtility::IsSoundTypeMask(mask, a->GetSoundType())) {
            action(*a);
        }
    }
}

namespace {
// Runs `action` on the first source playing `name`; nothing when none does.
template <class Fn>
void OnFirstPlaying(const std::string& name, Fn&& action)
{
    // A free function cannot reach the private list, so it works on the copy from Sources. When
    // two sources play the same cue, only the first in gathering order gets the action.
    if (const GlobalAudioPlayer* self = GlobalAudioPlayer::Instance()) {
        for (IAudio* audio : self->Sources()) {
            if (audio->IsPlaying(name)) {
                action(*audio);
                return;
            }
        }
    }
}
} // namespace

void GlobalAudioPlayer::PauseAudio(const std::string& name, float fadeTime)
{
    // The cue name is handed on too, as one source can have several play slots and the request
    // concerns this cue.
    OnFirstPlaying(name, [&](IAudio& a) { a.Pause(fadeTime, name); });
}

void GlobalAudioPlayer::ResumeAudio(const std::string& name, float fadeTime)
{
    OnFirstPlaying(name, [&](IAudio& a) { a.Resume(fadeTime, name); });
}

void GlobalAudioPlayer::StopAudio(const std::string& name, float fadeTime, bool)
{
    OnFirstPlaying(name, [&](IAudio& a) { a.Stop(fadeTime, name); });
}

void GlobalAudioPlayer::VolumeUpAudio(const std::string& name, float fadeTime, float targetVol)
{
    OnFirstPlaying(name, [&](IAudio& a) { a.VolumeUp(fadeTime, targetVol, name); });
}

void GlobalAudioPlayer::VolumeDownAudio(const std::string& name, float fadeTime, float targetVol)
{
    OnFirstPlaying(name, [&](IAudio& a) { a.VolumeDown(fadeTime, targetVol, name); });
}

// The mask overloads differ from those by name: they reach every matching source instead of the
// first, and pass no cue name.
void GlobalAudioPlayer::PauseAudio(int32_t playTypeMask, float fadeTime)
{
    if (const GlobalAudioPlayer* self = Instance()) {
        self->ForEachInMask(playTypeMask, [&](IAudio& a) { a.Pause(fadeTime, {}); });
    }
}

void GlobalAudioPlayer::ResumeAudio(int32_t playTypeMask, float fadeTime)
{
    if (const GlobalAudioPlayer* self = Instance()) {
        self->ForEachInMask(playTypeMask, [&](IAudio& a) { a.Resume(fadeTime, {}); });
    }
}

void GlobalAudioPlayer::StopAudio(int32_t playTypeMask, float fadeTime)
{
    if (const GlobalAudioPlayer* self = Instance()) {
        self->ForEachInMask(playTypeMask, [&](IAudio& a) { a.Stop(fadeTime, {}); });
    }
}

// The calls for the whole player are the mask calls with a null type list in place of named types.
void GlobalAudioPlayer::PauseAll(float fadeTime) { PauseAudio(AudioUtility::GetSoundTypeMask(nullptr), fadeTime); }
void GlobalAudioPlayer::ResumeAll(float fadeTime) { ResumeAudio(AudioUtility::GetSoundTypeMask(nullptr), fadeTime); }
void GlobalAudioPlayer::StopAll(float fadeTime) { StopAudio(AudioUtility::GetSoundTypeMask(nullptr), fadeTime); }
void GlobalAudioPlayer::PauseBGM(float fadeTime)
{
    PauseAudio(AudioUtility::GetSoundTypeMask({SoundType::BGM}), fadeTime);
}
void GlobalAudioPlayer::ResumeBGM(float fadeTime)
{
    ResumeAudio(AudioUtility::GetSoundTypeMask({SoundType::BGM}), fadeTime);
}
// Goes by type, so it reaches every music source, including one still fading out after a change of
// cue. It does not itself clear m_CurrentPlayingBGM.
void GlobalAudioPlayer::StopBGM(float fadeTime)
{
    StopAudio(AudioUtility::GetSoundTypeMask({SoundType::BGM}), fadeTime);
}
void GlobalAudioPlayer::PauseAllExceptBGM(float fadeTime)
{
    PauseAudio(AudioUtility::GetSoundTypeMaskExcept({SoundType::BGM}), fadeTime);
}
void GlobalAudioPlayer::ResumeAllExceptBGM(float fadeTime)
{
    ResumeAudio(AudioUtility::GetSoundTypeMaskExcept({SoundType::BGM}), fadeTime);
}
void GlobalAudioPlayer::StopAllExceptBGM(float fadeTime)
{
    StopAudio(AudioUtility::GetSoundTypeMaskExcept({SoundType::BGM}), fadeTime);
}
void GlobalAudioPlayer::StopEnvironment(float fadeTime)
{
    StopAudio(AudioUtility::GetSoundTypeMask({SoundType::ENVIRONMENT}), fadeTime);
}
// Builds one mask that leaves out both types. Two calls with one exception each would not do: the
// first would stop the environment and the second the music.
void GlobalAudioPlayer::StopAllExceptBGMEnv(float fadeTime)
{
    StopAudio(AudioUtility::GetSoundTypeMaskExcept({SoundType::BGM, SoundType::ENVIRONMENT}), fadeTime);
}
void GlobalAudioPlayer::StopAllExceptMenuSE() { StopAudio(AudioUtility::GetSoundTypeMask({SoundType::MenuSE}), 0.0f); }

// ===========================================================================
// The current sources
// ===========================================================================

void GlobalAudioPlayer::VolumeUpCurrentBGM(float fadeTime, float targetVol)
{
    // Acts on the current music source alone, whatever cue it has, where VolumeUpAudio searches by
    // name. Without a current source nothing happens.
    if (GlobalAudioPlayer* self = Instance(); self && self->m_CurrentPlayingBGM.Get()) {
        self->m_CurrentPlayingBGM.Get()->VolumeUp(fadeTime, targetVol, {});
    }
}

void GlobalAudioPlayer::VolumeDownCurrentBGM(float fadeTime, float targetVol)
{
    if (GlobalAudioPlayer* self = Instance(); self && self->m_CurrentPlayingBGM.Get()) {
        self->m_CurrentPlayingBGM.Get()->VolumeDown(fadeTime, targetVol, {});
    }
}

void GlobalAudioPlayer::VolumeUpCurrentEnvironment(float fadeTime, float targetVol)
{
    // The environment has its own current reference, so fading it leaves the music volume alone.
    if (GlobalAudioPlayer* self = Instance(); self && self->m_CurrentPlayingEnvironment.Get()) {
        self->m_CurrentPlayingEnvironment.Get()->VolumeUp(fadeTime, targetVol, {});
    }
}

void GlobalAudioPlayer::VolumeDownCurrentEnvironment(float fadeTime, float targetVol)
{
    if (GlobalAudioPlayer* self = Instance(); self && self->m_CurrentPlayingEnvironment.Get()) {
        self->m_CurrentPlayingEnvironment.Get()->VolumeDown(fadeTime, targetVol, {});
    }
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first suspension.
engine::Task<void> GlobalAudioPlayer::WaitForStop(std::string name)
{
    GlobalAudioPlayer* self = Instance();
    if (!self) {
        co_return;
    }
    // The source is chosen once, at the start. If the cue is not playing yet, the wait ends at
    // once, and a later start on another source is not noticed.
    SourceRef watched;
    for (const SourceRef& ref : self->m_AudioSourceList) {
        if (IAudio* a = ref.Get(); a && a->IsPlaying(name)) {
            watched = ref;
            break;
        }
    }
    // Get is asked again after each frame, so a source that goes away during the wait ends it
    // instead of being used. The player itself is not touched after the first suspension.
    while (IAudio* a = watched.Get()) {
        if (!a->IsPlaying(name)) {
            break;
        }
        co_await engine::NextFrame();
    }
}

// Null means there is no player; an empty list means nothing is playing. The pointer leads to a
// member that the next call clears and refills, so copy the names if they must last.
const std::vector<std::string>* GlobalAudioPlayer::GetPlayingList()
{
    GlobalAudioPlayer* self = Instance();
    if (!self) {
        return nullptr;
    }
    auto& cache = self->m_PlayingBundleCache;
    cache.clear();
    for (const SourceRef& ref : self->m_AudioSourceList) {
        if (IAudio* a = ref.Get()) {
            a->ForActionOnPlaying([&cache](AudioPlayData& slot) {
                // Several slots can play from one bundle, and each name is listed once, in the
                // order first met: slots from "a", "b", "a" give "a", "b".
                if (std::find(cache.begin(), cache.end(), slot.m_BundleName) == cache.end()) {
                    cache.push_back(slot.m_BundleName);
                }
            });
        }
    }
    return &cache;
}

// Clears a current source that is no longer in its type's list, stopping it first because nothing
// would track it afterwards. One that is still listed is left playing.
void GlobalAudioPlayer::ResetCurrentAudio()
{
    GlobalAudioPlayer* self = Instance();
    if (!self) {
        return;
    }
    auto reset = [](SourceRef& current, const SourceList& list) {
        IAudio* audio = current.Get();
        if (audio && std::find(list.begin(), list.end(), current) == list.end()) {
            audio->Stop(0.0f, {});
            current = {};
        }
    };
    reset(self->m_CurrentPlayingBGM, self->m_BGMSourceList);
    reset(self->m_CurrentPlayingEnvironment, self->m_EnvironmentSourceList);
}

// Clears the current reference only if it still points at the given source. After a change from
// source 1 to source 2, a call with source 1 finds source 2 current and does nothing, so a late
// call cannot drop the newer cue.
void GlobalAudioPlayer::ResetCurrentAudio(SoundType type, IAudio* audio, bool stop)
{
    GlobalAudioPlayer* self = Instance();
    if (!self || audio == nullptr) {
        return;
    }
    // Only music and environment have a current reference; other types end at the null test below.
    SourceRef* current = type == SoundType::BGM ? &self->m_CurrentPlayingBGM
        : type == SoundType::ENVIRONMENT        ? &self->m_CurrentPlayingEnvironment
                                                : nullptr;
    if (!current || current->Get() != audio) {
        return;
    }
    // With stop false the reference is forgotten while the source plays on.
    if (stop) {
        audio->Stop(0.0f, {});
    }
    *current = {};
}

} // namespace QX::ZLAudio
