#pragma once
// The app's one audio player: plays cues of cue sheets by category. The
// middleware is not modelled headless, so a played sound is recorded (the
// trace and tests read the record) and every category has sources free.
//
// Main thread only.
#include <string>
#include <vector>

#include "content/sound_type.h"
#include "core/singleton.h"

class GlobalAudioPlayer : public QX::SimpleSingletonComponent<GlobalAudioPlayer> {
public:
    struct Played {
        SoundType type = SoundType::NOUSE;
        std::string sheet;
        std::string name;
        bool force = false;
        float delay = 0.0f;
        // 1.0 for a request below 0.
        float volume = 1.0f;
        float fadeTime = 0.0f;
        int priority = 0;
    };

    // Plays the cue `name` of `sheet` in the category `type`. Menu sounds are
    // always forced and never faded; music and ambience replace the current
    // one; game sounds, voices and game loops take a source of their
    // category; other categories play nothing. False without a player or
    // when nothing could play.
    static bool PlaySound(SoundType type, const std::string& name, bool force, float delay, float volume,
                          float fadeTime, int priority, const std::string& sheet);

    // What played, oldest first (tests and the trace).
    const std::vector<Played>& PlayedSounds() const { return m_Played; }
    // The music and the ambience now playing; empty names when none.
    const Played& CurrentMusic() const { return m_Music; }
    const Played& CurrentEnvironment() const { return m_Environment; }

private:
    std::vector<Played> m_Played;
    Played m_Music;
    Played m_Environment;
};
