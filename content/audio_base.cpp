/*
 * Hands cues to a fixed set of play slots and runs the pause, resume, stop and fade flows on them.
 * A play request picks a slot and starts its play routine; the other flows go through
 * AudioCommonActionInPlaying, which finds the slots by cue name and cancels their volume routine
 * before a new one starts. The sound work itself is left to the derived class's virtual routines.
 * End callbacks clear a slot's routine handle before resetting the slot, so that a routine never
 * stops itself.
 */
#include "content/audio_base.h"

#include <cmath>

#include "content/audio_utility.h"
#include "platform/engine/time.h"

namespace QX::ZLAudio {

// ===========================================================================
// AudioPlayData
// ===========================================================================

AudioPlayData::AudioPlayData(AudioBase* owner)
    : m_Component(owner)
{
}

// Clearing the cue name also matters to the search: GetIndexOnPlaying would otherwise still find
// the finished cue here.
void AudioPlayData::ResetPlayParameter()
{
    if (AudioBase* owner = m_Component.Get(); owner && m_PlayProcess.IsRunning()) {
        owner->StopRoutine(m_PlayProcess);
    }
    m_PlayProcess.Reset();
    m_SoundName.clear();
    m_BundleName.clear();
    m_TargetVolume = 1.0f;
    m_IsPlayWait = false;
}

bool AudioPlayData::ResetVolumeParameter()
{
    bool stopped = false;
    // The routine belongs to the owning component, so it can only be stopped through it; with the
    // owner gone, just the handle and state are cleared.
    if (AudioBase* owner = m_Component.Get(); owner && m_VolumeProcess.IsRunning()) {
        owner->StopRoutine(m_VolumeProcess);
        stopped = true;
    }
    m_VolumeProcess.Reset();
    m_VolumeState = VolumeState::None;
    return stopped;
}

// ===========================================================================
// AudioBase: slots
// ===========================================================================

int AudioBase::GetIndexOnPlaying(const std::string& name) const
{
    // Slots with no cue bound have an empty name, so an empty search would match one of them.
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < m_MultiPlayNum; ++i) {
        // RegisterAudioComponent first sizes the list with null entries, so a slot can be null
        // until its callback fills it.
        const AudioPlayData* slot = Slot(i);
        if (slot && slot->m_SoundName == name) {
            return i;
        }
    }
    return -1;
}

// With taken slots of priorities 1, 3, 1, a request of priority 2 gets index 2, the last lower
// one. A request of priority 1 gets -1, or index 2 when forced. Force never displaces a higher
// priority.
int AudioBase::GetIndexEnablePlay(int priority, bool force) const
{
    int lower = -1;
    int same = -1;
    for (int i = 0; i < m_MultiPlayNum; ++i) {
        const AudioPlayData* slot = Slot(i);
        if (!slot) {
            continue;
        }
        // A free slot wins at once, even if a lower-priority one was noted earlier in the loop.
        if (!slot->HasPlayProcess()) {
            return i;
        }
        if (slot->m_Priority < priority) {
            lower = i;
        } else if (slot->m_Priority == priority) {
            same = i;
        }
    }
    if (lower >= 0) {
        return lower;
    }
    return force ? same : -1;
}

bool AudioBase::IsPlaying(int index) const
{
    const AudioPlayData* slot = Slot(index);
    return slot && slot->IsPlaying();
}

// IsPlaying has already ruled out a bad index or a null slot, so the dereference after it is
// valid.
bool AudioBase::IsPaused(int index) const { return IsPlaying(index) && Slot(index)->IsPaused(); }

AudioPlayData* AudioBase::GetPlayingData(int index) const { return IsPlaying(index) ? Slot(index) : nullptr; }

// ===========================================================================
// AudioBase: the flows
// ===========================================================================

int AudioBase::PlayInternal(const std::string& name, const std::string& bundle, float volume, bool force,
                            float fadeTime, float delay, int priority)
{
    if (!IsPlayable()) {
        return -1;
    }
    // A loop that a slot still holds is faded to the requested volume, not
    // restarted.
    if (AudioUtility::IsLoopSoundType(m_SoundType)) {
        // The match is by cue name alone; force, delay and priority have no effect on this path.
        const int held = GetIndexOnPlaying(name);
        if (held >= 0) {
            VolumeUp(fadeTime, volume, name);
            return held;
        }
    }
    const int index = GetIndexEnablePlay(priority, force);
    // Slot returns null for -1, so this one test covers both a refused request and an unfilled
    // slot.
    AudioPlayData* slot = Slot(index);
    if (!slot) {
        return -1;
    }
    // The volume routine of a forced reuse keeps running: the new play
    // routine resets it once its cue starts.
    if (slot->m_PlayProcess.IsRunning()) {
        StopRoutine(slot->m_PlayProcess);
    }
    slot->m_PlayProcess.Reset();
    // Called only by the play routine, which ends with this component: `this`
    // is alive whenever it runs (and the callback, kept inline, allocates nothing).
    auto onEnd = [this](int i, const std::string& finished) {
        AudioBase* owner = this;
        AudioPlayData* ended = owner ? owner->Slot(i) : nullptr;
        // A slot given to another cue meanwhile is left alone.
        if (ended && ended->m_SoundName == finished) {
            // The routine calling back is ending by itself.
            ended->m_PlayProcess.Reset();
            // The handle is already cleared, so this finds no running routine to stop and only
            // resets the names, target volume and wait flag.
            ended->ResetPlayParameter();
        }
    };
    // _Play takes the sheet before the cue, the reverse of PlayInternal; both are strings, so a
    // swap would compile unnoticed.
    slot->m_PlayProcess = StartRoutine(_Play(bundle, name, index, volume, delay, fadeTime, onEnd));
    return index;
}

void AudioBase::PauseInternal(float fadeTime, const std::string& name)
{
    AudioCommonActionInPlaying(
        name,
        [this, fadeTime](int index, AudioPlayData& slot) {
            if (fadeTime > 0.0f) {
                // Set here and not earlier, because the shared helper has just put the state back
                // to None.
                slot.m_VolumeState = AudioPlayData::VolumeState::VolumeDown;
                // The callback holds a handle instead of a bare pointer, so it does nothing if the
                // component is gone.
                auto finish = [self = engine::Handle<AudioBase>(this)](int i) {
                    if (AudioPlayData* s = self ? self->Slot(i) : nullptr) {
                        // Clearing the handle first keeps ResetVolumeParameter from stopping the
                        // very routine that is calling back; what remains is setting the state to
                        // None.
                        s->m_VolumeProcess.Reset();
                        s->ResetVolumeParameter();
                    }
                };
                slot.m_VolumeProcess = StartRoutine(_PauseFade(index, fadeTime, finish));
            } else {
                // Nothing is left for a callback to tidy: the helper has reset the volume routine
                // and state, and this branch starts no new one.
                _PauseImmediate(index, [](int) {});
            }
        },
        true, true);
}

void AudioBase::ResumeInternal(float fadeTime, const std::string& name)
{
    // Unlike pause and stop, this passes false for the play check, so slots that do not report
    // playing are handed on too.
    AudioCommonActionInPlaying(
        name,
        [this, fadeTime](int index, AudioPlayData& slot) {
            if (fadeTime > 0.0f) {
                slot.m_VolumeState = AudioPlayData::VolumeState::VolumeUp;
                auto finish = [self = engine::Handle<AudioBase>(this)](int i) {
                    if (AudioPlayData* s = self ? self->Slot(i) : nullptr) {
                        s->m_VolumeProcess.Reset();
                        s->ResetVolumeParameter();
                    }
                };
                slot.m_VolumeProcess = StartRoutine(_ResumeFade(index, fadeTime, finish));
            } else {
                _ResumeImmediate(index, [](int) {});
            }
        },
        false, true);
}

void AudioBase::StopInternal(float fadeTime, const std::string& name)
{
    AudioCommonActionInPlaying(
        name,
        [this, fadeTime](int index, AudioPlayData& slot) {
            // Both branches share this callback. After an immediate stop no volume routine is
            // held, so it merely leaves the state at None.
            auto finish = [self = engine::Handle<AudioBase>(this)](int i) {
                if (AudioPlayData* s = self ? self->Slot(i) : nullptr) {
                    s->m_VolumeProcess.Reset();
                    s->ResetVolumeParameter();
                }
            };
            if (fadeTime > 0.0f) {
                slot.m_VolumeState = AudioPlayData::VolumeState::Stop;
                slot.m_VolumeProcess = StartRoutine(_StopFade(index, fadeTime, finish));
            } else {
                _StopImmediate(index, finish);
            }
        },
        true, true);
}

void AudioBase::AudioCommonActionInPlaying(const std::string& name,
                                           const std::function<void(int, AudioPlayData&)>& action, bool needPlayCheck,
                                           bool resetVolumeParameter)
{
    if (m_PlayingProcessList.empty()) {
        return;
    }
    auto apply = [&](int index) {
        AudioPlayData* slot = Slot(index);
        if (!slot || (needPlayCheck && !slot->IsPlaying())) {
            return;
        }
        // This must come before the action, which may store a new routine in the same handle; the
        // old one would then run on with nothing left to stop it.
        if (resetVolumeParameter) {
            slot->ResetVolumeParameter();
        }
        action(index, *slot);
    };
    if (name.empty()) {
        for (int i = 0; i < m_MultiPlayNum; ++i) {
            apply(i);
        }
        return;
    }
    // Only the lowest slot holding the name is reached, even if the same cue plays in several.
    const int index = GetIndexOnPlaying(name);
    if (IsValidIndex(index)) {
        apply(index);
    }
}

void AudioBase::AudioCommonAction(const std::function<bool(int, AudioPlayData&)>& predicate)
{
    for (int i = 0; i < m_MultiPlayNum; ++i) {
        if (AudioPlayData* slot = Slot(i); slot && predicate(i, *slot)) {
            return;
        }
    }
}

// ===========================================================================
// AudioBase: delay and fade
// ===========================================================================

engine::Task<void> AudioBase::DelayProcess(float time)
{
    if (time <= 0.0f) {
        co_return;
    }
    double elapsed = 0.0;
    for (;;) {
        // Time is added before waiting. For a delay of 0.05 at 0.02 per frame the sums are 0.02,
        // 0.04 and 0.06, so it ends on the third pass after two waits.
        elapsed += engine::Time::DeltaTime();
        if (elapsed >= time) {
            co_return;
        }
        co_await engine::NextFrame();
    }
}

engine::Task<void> AudioBase::FadeProcess(int index, float time, float from, float to,
                                          std::function<void(int, float)> setVol, IndexCallback finish)
{
    constexpr double kPi = 3.14159265358979323846;
    double angle = 0.0;
    for (;;) {
        // A time of 0 or less skips the division below and goes to the target in a single pass,
        // without waiting a frame.
        bool last = time <= 0.0f;
        if (!last) {
            angle += static_cast<double>(engine::Time::UnscaledDeltaTime()) * 90.0 / time;
            if (angle >= 90.0) {
                angle = 90.0;
                last = true;
            }
        }
        // The sine rises fast and then eases in: fading from 0 to 1 over 1 second, half a second
        // gives 45 degrees and a volume of about 0.71, not 0.5.
        const float volume = from + static_cast<float>(std::sin(angle * kPi / 180.0)) * (to - from);
        setVol(index, last && time <= 0.0f ? to : volume);
        if (last) {
            break;
        }
        co_await engine::NextFrame();
    }
    // Sets the exact target, free of rounding from the sum above, before finish runs. setVol
    // therefore gets the end value twice and must tolerate the repeat.
    setVol(index, to);
    if (finish) {
        finish(index);
    }
}

} // namespace QX::ZLAudio
