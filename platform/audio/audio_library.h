#pragma once
// The audio middleware as a whole: its lifetime, the events a headless run
// sees, its root and configuration components.
//
// Sections:
//   1. PlaybackRecord and AudioLibrary (events, the per-frame update)
//   2. AudioRoot: the middleware's root in the scene
//   3. AudioConfiguration: start-up settings found in the loaded scenes
//
// The library's state (cue sheets, playbacks, categories) is process-wide,
// like a middleware's. The first AudioRoot initialises it and finalises it
// when destroyed, so each engine (and each test) starts empty.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace engine::audio {

// ===========================================================================
// 1. PlaybackRecord and AudioLibrary
// ===========================================================================

struct PlaybackRecord {
    uint32_t id = 0;
    std::string cue;
    std::string sheet;
    std::vector<std::string> categories;
    // What it plays at (started) or played at last (ended).
    float volume = 0.0f;
    // For an end: true when the cue ran out by itself, false when stopped.
    bool ended = false;
};

class AudioLibrary {
public:
    // Raised when a playback starts (inside Play) and when it is removed.
    static engine::Event<const PlaybackRecord&>& Started();
    static engine::Event<const PlaybackRecord&>& Removed();

    // Brings every playback up to the current real time and frame: prepares
    // become playing, cues that ran out are removed. Every query does this
    // first; a run that wants ends announced in their frame also calls it
    // once a frame (Install).
    static void Update();
    // Adds a Render system calling Update to the engine.
    static void Install(engine::Engine& engine);

    // Forgets every cue sheet, playback, category volume and pause flag.
    static void Finalize();
    // Playbacks not yet removed.
    static size_t LivePlaybackCount();
};

// ===========================================================================
// 2. AudioRoot
// ===========================================================================

// The middleware's root object: its registry of cue sheets lives while a
// root does. The first root alive is the current one.
class AudioRoot : public engine::Component {
public:
    static AudioRoot* Current();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

// ===========================================================================
// 3. AudioConfiguration
// ===========================================================================

// The middleware's start-up configuration, looked up in the loaded scenes.
class AudioConfiguration : public engine::Component {
public:
    // Streaming voices of the standard voice pool.
    int m_StandardVoicePoolStreamingVoices = 8;
};

} // namespace engine::audio
