/*
 * Connects scene objects to the audio source beside them and passes middleware sequencer events to
 * callbacks by tag. Each component looks up its source once, on creation, and checks a life handle
 * before using it, so a source destroyed earlier turns the call into nothing. The sequencer part
 * keeps one shared state: Initialize must come before registering, OnEvent splits a text and calls
 * the callbacks of its tag, and Finalize drops everything.
 */
#include "content/audio_scene_components.h"

#include <algorithm>

#include "content/audio_cue_sheet_manager.h"
#include "content/audio_cue_source.h"
#include "content/audio_manager.h"
#include "core/game_event.h"
#include "platform/audio/audio_categories.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/scene_object.h"

namespace QX::ZLAudio {

namespace {
// The first IAudio on the component's object, with its life handle.
IAudio* FirstAudio(const engine::Component& self, engine::Handle<engine::Component>& life)
{
    // Component order decides which source is taken when an object has several. A source added
    // after this lookup is not noticed.
    for (const auto& c : self.GetSceneObject().Components()) {
        if (auto* audio = dynamic_cast<IAudio*>(c.get()); audio && c->IsAlive()) {
            life = c.get();
            return audio;
        }
    }
    life = nullptr;
    return nullptr;
}

// Guards the raw interface pointer, which would dangle once its component is destroyed; go through
// here before each use.
IAudio* Live(IAudio* audio, const engine::Handle<engine::Component>& life) { return life.IsValid() ? audio : nullptr; }
} // namespace

// ===========================================================================
// AudioPausable
// ===========================================================================

void AudioPausable::OnCreate() { m_AudioComponent = FirstAudio(*this, m_AudioLife); }

void AudioPausable::OnEnable()
{
    if (Live(m_AudioComponent, m_AudioLife)) {
        AudioManager::AddPausable(this);
    }
}

void AudioPausable::OnDisable()
{
    if (Live(m_AudioComponent, m_AudioLife)) {
        AudioManager::RemovePausable(this);
    }
}

void AudioPausable::Pause(float fadeTime)
{
    if (IAudio* audio = Live(m_AudioComponent, m_AudioLife)) {
        audio->Pause(fadeTime, {});
    }
}

void AudioPausable::Resume(float fadeTime)
{
    if (IAudio* audio = Live(m_AudioComponent, m_AudioLife)) {
        audio->Resume(fadeTime, {});
    }
}

// ===========================================================================
// AudioPlayOnSceneStart
// ===========================================================================

void AudioPlayOnSceneStart::OnCreate() { m_Audio = FirstAudio(*this, m_AudioLife); }

void AudioPlayOnSceneStart::OnEnable()
{
    // Must be matched by the removal in OnDisable, or the event would go on calling a disabled or
    // destroyed component. A scene start raised while this is disabled is missed.
    QX::ZLEvent::GameEvents::sceneStartEvent.Add(this, &AudioPlayOnSceneStart::PlayOnSceneStart);
}

void AudioPlayOnSceneStart::OnDisable()
{
    QX::ZLEvent::GameEvents::sceneStartEvent.Remove(this, &AudioPlayOnSceneStart::PlayOnSceneStart);
}

void AudioPlayOnSceneStart::PlayOnSceneStart()
{
    if (IAudio* audio = Live(m_Audio, m_AudioLife)) {
        audio->Play(m_PlayCue.AudioName, m_PlayCue.AudioBundle, -1.0f, true, m_PlayOnStartFadeInTime, 0.0f, 0);
    }
}

// ===========================================================================
// AudioSetVolumeOnStart and AudioStopOnDisable
// ===========================================================================

void AudioSetVolumeOnStart::OnCreate() { m_Audio = FirstAudio(*this, m_AudioLife); }

void AudioSetVolumeOnStart::OnStart()
{
    if (IAudio* audio = Live(m_Audio, m_AudioLife)) {
        // The volume is read only here, so changing the field after the start has no effect.
        audio->SetVolumeAll(m_Volume);
    }
}

void AudioStopOnDisable::OnCreate() { m_Audio = FirstAudio(*this, m_AudioLife); }

void AudioStopOnDisable::OnDisable()
{
    IAudio* audio = Live(m_Audio, m_AudioLife);
    // The flag is read at the moment of disabling, so it can be switched at any time before.
    if (!audio || !m_StopOnDisable) {
        return;
    }
    // Hiding the object ends the source's routines whatever the component
    // order, so its slots may no longer count as playing: stop the
    // middleware sources themselves.
    if (auto* cue = dynamic_cast<AudioCueSource*>(audio)) {
        cue->StopSourcesNow();
    } else {
        audio->Stop(0.0f, {});
    }
}

// ===========================================================================
// AudioSequencerUtility
// ===========================================================================

namespace {
struct Sequencer {
    bool initialized = false;
    // Ids start at 1 because 0 is the answer for a refused registration.
    AudioSequencerUtility::CallbackId nextId = 1;
    // tag hash -> callbacks in registration order
    std::map<size_t, std::vector<std::pair<AudioSequencerUtility::CallbackId, AudioSequencerUtility::Callback>>>
        callbacks;
};
Sequencer& Seq()
{
    static Sequencer s;
    return s;
}
// Registering, releasing and dispatching must all build their key here, or a tag would not find
// its callbacks.
size_t TagKey(const std::string& tag) { return std::hash<std::string>{}(tag); }
} // namespace

void AudioSequencerUtility::Initialize()
{
    // The tab given here is the separator that OnEvent splits on; change both together. Calling
    // this again keeps the callbacks already registered.
    engine::audio::SequencerEvents::SetCallback(&AudioSequencerUtility::OnEvent, "\t");
    Seq().initialized = true;
}

bool AudioSequencerUtility::IsInitialized() { return Seq().initialized; }

AudioSequencerUtility::CallbackId AudioSequencerUtility::RegisterCallback(Callback callback, const std::string& tag)
{
    if (!Seq().initialized || !callback) {
        return 0;
    }
    // Every accepted call gets a new id, so the same function registered twice runs twice per
    // event and needs two releases.
    const CallbackId id = Seq().nextId++;
    Seq().callbacks[TagKey(tag)].emplace_back(id, std::move(callback));
    return id;
}

void AudioSequencerUtility::ReleaseCallback(CallbackId id, const std::string& tag)
{
    if (!Seq().initialized) {
        return;
    }
    // The tag must be the one used for registering; with another tag the id is not found and the
    // callback stays.
    auto it = Seq().callbacks.find(TagKey(tag));
    if (it == Seq().callbacks.end()) {
        return;
    }
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }), list.end());
    if (list.empty()) {
        Seq().callbacks.erase(it);
    }
}

void AudioSequencerUtility::SetCategoryVolume(SoundType type, float volume)
{
    // Goes straight to the middleware, past AudioManager's delegates and store, and works without
    // Initialize.
    engine::audio::AudioCategories::SetVolume(AudioCueSheetManager::CategoryName(type), volume);
}

void AudioSequencerUtility::OnEvent(const std::string& text)
{
    // Split at every tab, keeping empty fields (an untagged event ends in one).
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t tab = text.find('\t', from);
        // "100\t7\t3\tkind\t" gives "100", "7", "3", "kind" and an empty fifth field, so it
        // reaches the callbacks registered without a tag.
        fields.push_back(text.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) {
            break;
        }
        from = tab + 1;
    }
    // Fields after the fifth are ignored; a text with fewer is dropped.
    if (fields.size() < 5) {
        return;
    }
    EventInfo info;
    // The conversions throw on text that is not a number or is too large; such an event is dropped
    // before any callback runs.
    try {
        info.position = std::stoull(fields[0]);
        info.eventId = static_cast<uint32_t>(std::stoul(fields[1]));
        info.playbackId = static_cast<uint32_t>(std::stoul(fields[2]));
    } catch (const std::exception&) {
        return;
    }
    info.type = fields[3];
    info.tag = fields[4];
    auto it = Seq().callbacks.find(TagKey(info.tag));
    if (it == Seq().callbacks.end()) {
        return;
    }
    // Because of the copy, a callback released by an earlier one still receives this event, and
    // one registered meanwhile waits for the next.
    const auto list = it->second; // a callback may release itself
    for (const auto& [id, cb] : list) {
        cb(info);
    }
}

void AudioSequencerUtility::Finalize()
{
    // The handler is removed before the state is cleared. Ids start again at 1 afterwards, so ids
    // from before must not be used any more.
    engine::audio::SequencerEvents::SetCallback({}, "");
    Seq() = Sequencer{};
}

} // namespace QX::ZLAudio
