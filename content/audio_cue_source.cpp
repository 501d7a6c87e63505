/*
 * Plays cues on numbered slots, each of which ties one SoundSource to the state of the cue running
 * on it. _Play is a coroutine that finds the sheet, waits for its load and for the delay, starts
 * the cue and then lives on until the cue ends, which it reports through its callback. Volume
 * fades started for a slot run as routines of their own, held in m_VolumeProcess, so a new play
 * can cancel them. Pause, resume and stop have an immediate and a fading form per slot, and both
 * report to an optional callback. Across these steps m_TargetVolume holds the level that a resume
 * returns to.
 */
#include "content/audio_cue_source.h"

#include "content/audio_manager.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/engine/interned_name.h"
#include "platform/engine/time.h"

namespace QX::ZLAudio {

using engine::audio::Playback;
using engine::audio::PlaybackStatus;
using engine::audio::SoundSource;

// ===========================================================================
// Status helpers and the slot
// ===========================================================================

bool AudioCuePlaybackExtensions::IsPlayingOrPrep(const Playback& playback)
{
    const PlaybackStatus status = playback.Status();
    // Prep counts as playing, so a cue that has been started but is not sounding yet is not taken
    // for a finished one.
    return status == PlaybackStatus::Playing || status == PlaybackStatus::Prep;
}

bool AudioCueSourceExtensions::IsPlayingOrPrep(const SoundSource* source)
{
    // A null or dead source reads as not playing, so callers can pass the result of a handle's
    // Get() straight in.
    if (source == nullptr || !source->IsAlive()) {
        return false;
    }
    const SoundSource::Status status = source->GetStatus();
    return status == SoundSource::Status::Playing || status == SoundSource::Status::Prep;
}

bool AudioCuePlayData::IsPlaying() const
{
    // Both parts are needed: the slot must have a play process, and its playback must be playing
    // or preparing.
    return HasPlayProcess() && AudioCuePlaybackExtensions::IsPlayingOrPrep(m_Playback);
}

bool AudioCuePlayData::IsPaused() const { return m_Playback.IsPaused(); }

// ===========================================================================
// Lifecycle
// ===========================================================================

void AudioCueSource::OnCreate()
{
    RegisterAudioComponent<SoundSource>([this](int i, SoundSource* source) {
        auto slot = std::make_unique<AudioCuePlayData>(this);
        slot->ResetPlayParameter();
        // Room for the names a play assigns over (their capacity is kept).
        slot->m_SoundName.reserve(48);
        slot->m_BundleName.reserve(48);
        // A source must stay silent until _Play has given it a sheet, a cue and a volume.
        source->SetPlayOnStart(false);
        slot->m_Source = source;
        // The list must already reach index i when this callback runs, since nothing here grows
        // it. The slot is filled in before the move because the local pointer is null afterwards.
        m_PlayingProcessList[static_cast<size_t>(i)] = std::move(slot);
    });
}

void AudioCueSource::OnEnable()
{
    if (!m_IgnoreManagedAudio) {
        AudioManager::AddManagedAudio(this);
    }
}

void AudioCueSource::OnDisable()
{
    // m_IgnoreManagedAudio must not change while the component is enabled: add and remove pair up
    // only if both calls read the same value.
    if (!m_IgnoreManagedAudio) {
        AudioManager::RemoveManagedAudio(this);
    }
}

// ===========================================================================
// IAudio
// ===========================================================================

int AudioCueSource::Play(const std::string& name, const std::string& bundle, float volume, bool force, float fadeTime,
                         float delay, int priority)
{
    return PlayInternal(name, bundle, volume, force, fadeTime, delay, priority);
}

void AudioCueSource::Pause(float fadeTime, const std::string& name) { PauseInternal(fadeTime, name); }
void AudioCueSource::Resume(float fadeTime, const std::string& name) { ResumeInternal(fadeTime, name); }
void AudioCueSource::Stop(float fadeTime, const std::string& name) { StopInternal(fadeTime, name); }

AudioBase::IndexCallback AudioCueSource::ResetVolumeWhenDone()
{
    // The callback holds a handle instead of a bare this, so a call that arrives after the
    // component is gone does nothing.
    return [self = engine::Handle<AudioCueSource>(this)](int i) {
        if (AudioPlayData* slot = self ? self->Slot(i) : nullptr) {
            // The routine calling back is ending by itself.
            slot->m_VolumeProcess.Reset();
            // ResetVolumeParameter cancels the fade the slot holds, and here that would be the
            // very routine making this call. This is why the process is cleared first.
            slot->ResetVolumeParameter();
        }
    };
}

engine::Task<void> AudioCueSource::FadeSource(int index, float fadeTime, float from, float to)
{
    // These named locals live in the coroutine frame until the awaited fade is over, so they
    // outlast every step that calls them.
    std::function<void(int, float)> set = [this](int i, float v) { _SetVolume(i, v); };
    IndexCallback finish = ResetVolumeWhenDone();
    co_await FadeProcess(index, fadeTime, from, to, set, finish);
}

void AudioCueSource::StartVolumeFade(int index, AudioPlayData& slot, float fadeTime, float target,
                                     AudioPlayData::VolumeState state)
{
    slot.m_TargetVolume = target;
    slot.m_VolumeState = state;
    const SoundSource* source = GetSource(index);
    // Starting at the current volume avoids a jump when one fade replaces another: a fade-in
    // interrupted at 0.3 goes down from 0.3, not from its target of 1.0.
    const float from = source ? source->Volume() : 0.0f;
    slot.m_VolumeProcess = StartRoutine(FadeSource(index, fadeTime, from, target));
}

void AudioCueSource::VolumeUp(float fadeTime, float targetVolume, const std::string& name)
{
    // A negative target selects the default, 1.0 here and 0.0 in VolumeDown. Zero is a real target
    // in both.
    const float target = targetVolume < 0.0f ? 1.0f : targetVolume;
    AudioCommonActionInPlaying(
        name,
        [&](int index, AudioPlayData& slot) {
            StartVolumeFade(index, slot, fadeTime, target, AudioPlayData::VolumeState::VolumeUp);
        },
        false, true);
}

void AudioCueSource::VolumeDown(float fadeTime, float targetVolume, const std::string& name)
{
    const float target = targetVolume < 0.0f ? 0.0f : targetVolume;
    AudioCommonActionInPlaying(
        name,
        [&](int index, AudioPlayData& slot) {
            StartVolumeFade(index, slot, fadeTime, target, AudioPlayData::VolumeState::VolumeDown);
        },
        true, true);
}

void AudioCueSource::SetVolume(const std::string& name, float volume)
{
    // This changes the source but not m_TargetVolume, so a later resume goes back to the earlier
    // target. A negative volume is ignored by _SetVolume.
    AudioCommonActionInPlaying(
        name, [&](int index, AudioPlayData&) { _SetVolume(index, volume); }, true, true);
}

bool AudioCueSource::IsLoopSound(const std::string& name)
{
    const SoundSource* source = GetSource(GetIndexOnPlaying(name));
    return source && source->Loop();
}

bool AudioCueSource::IsPlaying(const std::string& name)
{
    const int index = GetIndexOnPlaying(name);
    // The AudioBase version is the one that takes an index. A negative index means that no slot
    // plays this name.
    return index >= 0 && AudioBase::IsPlaying(index);
}

bool AudioCueSource::IsPaused(const std::string& name)
{
    const int index = GetIndexOnPlaying(name);
    return index >= 0 && AudioBase::IsPaused(index);
}

AudioPlayData* AudioCueSource::GetPlayingData(const std::string& name)
{
    const int index = GetIndexOnPlaying(name);
    return index >= 0 ? AudioBase::GetPlayingData(index) : nullptr;
}

void AudioCueSource::ForActionOnPlaying(const std::function<void(AudioPlayData&)>& action)
{
    for (int i = 0; i < m_MultiPlayNum; ++i) {
        if (AudioBase::IsPlaying(i)) {
            // The slot is used without a null test, which relies on AudioBase::IsPlaying being
            // false for an index that has none.
            action(*Slot(i));
        }
    }
}

bool AudioCueSource::HasLowPriorityOrBlank(int priority, bool includeSame)
{
    for (int i = 0; i < m_MultiPlayNum; ++i) {
        const AudioPlayData* slot = Slot(i);
        if (!slot) {
            continue;
        }
        // With slots playing at priorities 5 and 7, a request at 5 finds no room unless
        // includeSame is set, while a request at 6 can displace the first. A slot that is not
        // playing fits any request.
        if (!slot->IsPlaying() || slot->m_Priority < priority || (includeSame && slot->m_Priority == priority)) {
            return true;
        }
    }
    return false;
}

void AudioCueSource::_SetVolume(int index, float vol)
{
    // A negative volume means "leave it as it is".
    if (vol < 0.0f || m_PlayingProcessList.empty()) {
        return;
    }
    // A negative index addresses all sources at once.
    if (index < 0) {
        for (int i = 0; i < m_MultiPlayNum; ++i) {
            if (SoundSource* source = GetSource(i)) {
                source->SetVolume(vol);
            }
        }
        return;
    }
    if (SoundSource* source = GetSource(index)) {
        source->SetVolume(vol);
    }
}

SoundSource* AudioCueSource::GetSource(int index) const
{
    const AudioCuePlayData* slot = CueSlot(index);
    // Null covers both a missing slot and a slot whose source is gone, so callers need a single
    // test.
    return slot ? slot->m_Source.Get() : nullptr;
}

void AudioCueSource::StopSourcesNow()
{
    for (int i = 0; i < m_MultiPlayNum; ++i) {
        AudioCuePlayData* slot = CueSlot(i);
        if (!slot) {
            continue;
        }
        // Cancelling the fade comes first, so that it cannot write a volume to a source that has
        // just been stopped.
        slot->ResetVolumeParameter();
        // The source itself is asked, not the slot's IsPlaying: that one also wants a play
        // process, and a source still sounding without one has to stop too.
        if (SoundSource* source = slot->m_Source.Get(); source && AudioCueSourceExtensions::IsPlayingOrPrep(source)) {
            source->Stop();
        }
        slot->ResetPlayParameter();
    }
}

// ===========================================================================
// The play routine
// ===========================================================================

engine::Task<void> AudioCueSource::_Play(std::string_view bundleName, std::string_view cueName, int index, float volume,
                                         float delay, float fadeTime, PlayEndCallback callback)
{
    // Interned before the first wait, while the caller's texts are alive: the
    // routine holds them across frames without copying.
    const std::string* bundle = &engine::InternedName(bundleName);
    const std::string* name = &engine::InternedName(cueName);
    AudioCuePlayData* slot = CueSlot(index);
    if (!slot) {
        // Every way out of this routine calls the callback exactly once before it returns. The
        // name passed is empty when the sheet, the cue or the source could not be found, and the
        // cue name otherwise.
        callback(index, *name);
        co_return;
    }
    slot->m_IsPlayWait = true;
    const double start = engine::Time::RealtimeSinceStartup();
    // A caller may leave the bundle out, but then the cue must already be mapped, because there is
    // no sheet name to load.
    if (bundle->empty()) {
        bundle = &engine::InternedName(AudioManager::GetBundleName(*name));
    }
    if (bundle->empty()) {
        callback(index, {});
        co_return;
    }
    if (m_SoundType == SoundType::VOICE) {
        std::string prefixed;
        AudioManager::GetVoiceBundleName(*bundle, prefixed);
        // Without a prefixed name the plain bundle is kept. From here on the load, the source and
        // the slot all use the name chosen here.
        if (!prefixed.empty()) {
            bundle = &engine::InternedName(prefixed);
        }
    }
    if (!engine::audio::CueSheetRegistry::Contains(*bundle)) {
        AudioManager::AddBundle(*bundle, m_IsStreaming);
    }
    // Also a sheet another request started: its cues exist once it loaded.
    while (AudioManager::IsLoadingGroup(*bundle)) {
        co_await engine::NextFrame();
    }
    // The load counted real time; what is left of the delay counts scaled time.
    const double remaining = delay - (engine::Time::RealtimeSinceStartup() - start);
    // With a delay of 2 s, a load that took 0.5 s leaves 1.5 s to wait. One that took 3 s leaves
    // -1, and the cue starts at once.
    if (remaining > 0.0) {
        co_await DelayProcess(static_cast<float>(remaining));
    }
    // The end of the wait does not prove success: the load may have failed or been refused, the
    // sheet may lack this cue, or it may have been unloaded during the delay.
    if (!AudioManager::IsLoaded(*name)) {
        callback(index, {});
        co_return;
    }
    const float target = volume < 0.0f ? 1.0f : volume;
    slot->m_TargetVolume = target;
    slot->m_IsPlayWait = false;
    // Fetched only after the waits, since the source can disappear while the routine is suspended.
    SoundSource* source = slot->m_Source.Get();
    if (!source) {
        callback(index, {});
        co_return;
    }
    source->SetCueSheet(*bundle);
    source->SetCue(*name);
    // Set before Play, so a cue that fades in is not heard at full level first.
    source->SetVolume(fadeTime > 0.0f ? 0.0f : target);
    // An earlier pause leaves the flag set on the source, and the new cue would inherit it.
    if (source->IsPaused()) {
        source->SetPause(false);
    }
    const Playback playback = source->Play();
    const PlaybackStatus status = playback.Status();
    // Cancels, for example, a stop fade still running from the slot's last cue.
    slot->ResetVolumeParameter();
    slot->m_SoundName = *name;
    slot->m_BundleName = *bundle;
    // Removed straight after Play means the cue did not start. The slot's m_Playback is left
    // alone, and there is no end to watch for.
    if (status == PlaybackStatus::Removed) {
        callback(index, *name);
        co_return;
    }
    slot->m_Playback = playback;
    if (fadeTime > 0.0f) {
        slot->m_VolumeState = AudioPlayData::VolumeState::VolumeUp;
        // The fade needs its own routine because this one goes on to watch for the end of the cue.
        // It must start after the reset above, which would otherwise cancel it.
        slot->m_VolumeProcess = StartRoutine(VolumeUpOnPlay(fadeTime, target, index));
    }
    // The loop works on its own copies of the handle and the playback, not on the slot, whose
    // fields a newer play may overwrite. The playback test also ends the loop when the source has
    // moved on to another cue.
    const engine::Handle<SoundSource> watched = slot->m_Source;
    while (AudioCueSourceExtensions::IsPlayingOrPrep(watched.Get()) && playback.Status() != PlaybackStatus::Removed) {
        co_await engine::NextFrame();
    }
    callback(index, *name);
}

engine::Task<void> AudioCueSource::VolumeUpOnPlay(float fadeTime, float target, int index)
{
    AudioCuePlayData* slot = CueSlot(index);
    if (!slot) {
        co_return;
    }
    // A sound that does not start within 5 s of scaled time stays silent.
    double waited = 0.0;
    // The fade time starts to count only once the source is playing or preparing, so a slow start
    // does not use it up.
    while (!AudioCueSourceExtensions::IsPlayingOrPrep(slot->m_Source.Get())) {
        waited += engine::Time::DeltaTime();
        if (waited > 5.0) {
            co_return;
        }
        co_await engine::NextFrame();
    }
    const SoundSource* source = slot->m_Source.Get();
    co_await FadeSource(index, fadeTime, source ? source->Volume() : 0.0f, target);
}

// ===========================================================================
// Pause, resume and stop per slot
// ===========================================================================

void AudioCueSource::_PauseImmediate(int index, IndexCallback callback)
{
    if (AudioCuePlayData* slot = CueSlot(index); slot && slot->IsPlaying()) {
        slot->m_Playback.Pause();
        if (SoundSource* source = slot->m_Source.Get()) {
            source->SetPause(true);
        }
    }
    // The callback runs even if there was nothing to pause, so a caller waiting for it is not left
    // hanging. The other per-slot methods keep the same rule.
    if (callback) {
        callback(index);
    }
}

engine::Task<void> AudioCueSource::_PauseFade(int index, float fadeTime, IndexCallback callback)
{
    AudioCuePlayData* slot = CueSlot(index);
    if (!slot) {
        if (callback) {
            callback(index);
        }
        co_return;
    }
    if (fadeTime > 0.0f) {
        const SoundSource* source = slot->m_Source.Get();
        std::function<void(int, float)> set = [this](int i, float v) { _SetVolume(i, v); };
        // The fade gets an empty callback because the caller's own must wait until the pause
        // itself has been made.
        IndexCallback none;
        co_await FadeProcess(index, fadeTime, source ? source->Volume() : 0.0f, 0.0f, set, none);
    }
    // The volume stays at 0 after a fade. With a target of 0.8, the source is paused at 0, and
    // either form of resume brings it back to 0.8.
    _PauseImmediate(index, callback);
}

void AudioCueSource::_ResumeImmediate(int index, IndexCallback callback)
{
    // A paused slot has to count as playing here, or it could never be resumed.
    if (AudioCuePlayData* slot = CueSlot(index); slot && slot->IsPlaying()) {
        slot->m_Playback.Resume();
        if (SoundSource* source = slot->m_Source.Get()) {
            source->SetPause(false);
            source->SetVolume(slot->m_TargetVolume);
        }
    }
    if (callback) {
        callback(index);
    }
}

engine::Task<void> AudioCueSource::_ResumeFade(int index, float fadeTime, IndexCallback callback)
{
    AudioCuePlayData* slot = CueSlot(index);
    if (slot && slot->IsPlaying()) {
        // Resuming comes before the fade, since a volume change on a paused source would not be
        // heard.
        slot->m_Playback.Resume();
        if (SoundSource* source = slot->m_Source.Get()) {
            source->SetPause(false);
        }
        if (fadeTime > 0.0f) {
            std::function<void(int, float)> set = [this](int i, float v) { _SetVolume(i, v); };
            IndexCallback none;
            co_await FadeProcess(index, fadeTime, 0.0f, slot->m_TargetVolume, set, none);
        }
        // Without a fade this line alone restores the volume; after one it makes sure the level
        // ends exactly on the target.
        _SetVolume(index, slot->m_TargetVolume);
    }
    if (callback) {
        callback(index);
    }
}

void AudioCueSource::_StopImmediate(int index, IndexCallback callback)
{
    if (AudioCuePlayData* slot = CueSlot(index); slot && slot->IsPlaying()) {
        if (SoundSource* source = slot->m_Source.Get()) {
            source->Stop();
        }
        // An idle slot is not reset, so a stop that comes too late leaves its contents as they
        // are.
        slot->ResetPlayParameter();
    }
    if (callback) {
        callback(index);
    }
}

engine::Task<void> AudioCueSource::_StopFade(int index, float fadeTime, IndexCallback callback)
{
    AudioCuePlayData* slot = CueSlot(index);
    // Checked before the fade, unlike in _PauseFade, so an idle slot reports back at once instead
    // of after fadeTime.
    if (!slot || !slot->IsPlaying()) {
        if (callback) {
            callback(index);
        }
        co_return;
    }
    const SoundSource* before = slot->m_Source.Get();
    // The level actually in use is kept, not m_TargetVolume: a cue stopped at 0.6 fades from 0.6
    // to 0, and the source is then set back to 0.6.
    const float remembered = before ? before->Volume() : 1.0f;
    if (fadeTime > 0.0f) {
        std::function<void(int, float)> set = [this](int i, float v) { _SetVolume(i, v); };
        IndexCallback none;
        co_await FadeProcess(index, fadeTime, remembered, 0.0f, set, none);
    }
    // The volume goes back, so the next cue in this slot does not start silent.
    if (SoundSource* source = slot->m_Source.Get()) {
        // Stop must come before the volume is restored, or the faded cue would be heard again for
        // a moment at its old level.
        source->Stop();
        source->SetVolume(remembered);
    }
    // The slot is cleared only after the fade, so until then it still describes the cue that is
    // fading out.
    slot->ResetPlayParameter();
    if (callback) {
        callback(index);
    }
}

} // namespace QX::ZLAudio
