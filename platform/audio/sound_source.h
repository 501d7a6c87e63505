#pragma once
// The audio middleware's sound sources and playbacks.
//
// Sections:
//   1. Playback: a handle (32-bit id) to one start of a cue
//   2. SoundSource: the component that plays cues of a cue sheet
//
// A source is given a cue-sheet name and a cue name, then plays: each Play
// starts a playback. A playback is Preparing in the frame of the call and
// Playing from the next frame; it counts real time (unaffected by the time
// scale) while neither it, its source nor any of its cue's categories is
// paused, and is Removed once its cue's length has passed, unless the cue or
// the source loops. A stopped playback is Removed at once. Headless nothing
// is heard: what starts and ends is announced (AudioLibrary's events) with
// the volume it plays at, the source volume times its categories' volumes.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace engine::audio {

namespace detail {
void RemovePlayback(uint32_t id, bool ended);
}

// ===========================================================================
// 1. Playback
// ===========================================================================

enum class PlaybackStatus {
    Prep,
    Playing,
    Removed
};

class Playback {
public:
    Playback() = default;
    explicit Playback(uint32_t id)
        : m_id(id)
    {
    }
    uint32_t Id() const { return m_id; }
    // Removed for the empty handle and for a playback that ended.
    PlaybackStatus Status() const;
    bool IsPaused() const;
    void Pause();
    // Resumes a paused playback.
    void Resume();
    void Stop();
    // What it plays at now: the source volume times its categories'
    // volumes; 0 once removed.
    float Volume() const;
    // Its cue and sheet; empty once removed.
    std::string Cue() const;
    std::string Sheet() const;

private:
    uint32_t m_id = 0;
};

// ===========================================================================
// 2. SoundSource
// ===========================================================================

class SoundSource : public engine::Component {
public:
    // Stop: never played or stopped; PlayEnd: its last playback ended by
    // itself; Error: the last Play found no such loaded sheet or cue.
    enum class Status {
        Stop,
        Prep,
        Playing,
        PlayEnd,
        Error
    };

    // The texts get their room when the source is made, so a play assigns
    // over them without allocating.
    SoundSource()
    {
        m_CueSheet.reserve(kTextRoom);
        m_Cue.reserve(kTextRoom);
    }

    // Assigned over the texts held, keeping their capacity.
    void SetCueSheet(std::string_view sheet) { m_CueSheet.assign(sheet); }
    const std::string& CueSheet() const { return m_CueSheet; }
    void SetCue(std::string_view cue) { m_Cue.assign(cue); }
    const std::string& Cue() const { return m_Cue; }
    // 0..1, applied to its playbacks at once.
    void SetVolume(float volume) { m_Volume = volume; }
    float Volume() const { return m_Volume; }
    // A paused source holds every playback it has.
    void SetPause(bool paused);
    bool IsPaused() const { return m_Paused; }
    // Its playbacks loop whatever their cue says.
    void SetLoop(bool loop) { m_Loop = loop; }
    bool Loop() const { return m_Loop; }
    // Plays the set cue when the component starts.
    void SetPlayOnStart(bool on) { m_PlayOnStart = on; }
    bool PlayOnStart() const { return m_PlayOnStart; }

    // Starts the set cue of the set sheet. The empty handle (Removed) when
    // the sheet is not registered and loaded or has no such cue.
    Playback Play();
    // Stops every playback of this source.
    void Stop();
    Status GetStatus() const;
    // The live playbacks of this source, oldest first.
    std::vector<Playback> Playbacks() const;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    friend class AudioLibrary;
    friend void detail::RemovePlayback(uint32_t id, bool ended);
    static constexpr size_t kTextRoom = 48;
    std::string m_CueSheet;
    std::string m_Cue;
    float m_Volume = 1.0f;
    bool m_Paused = false;
    bool m_Loop = false;
    bool m_PlayOnStart = false;
    uint32_t m_LastPlayback = 0;
    Status m_EndStatus = Status::Stop; // what the source reports once its last playback is gone
};

} // namespace engine::audio
