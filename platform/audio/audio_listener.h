#pragma once
// The audio middleware's 3D listener and its sequencer events.
//
// Sections: 1. AudioListener3D, 2. SequencerEvents.
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine::audio {

// ===========================================================================
// 1. AudioListener3D
// ===========================================================================

// Where sounds are heard from. Headless it only keeps its values.
class AudioListener3D : public engine::Component {
public:
    // 0..1: how far the listener's focus point moves the hearing position.
    void SetDistanceFocusLevel(float level) { m_DistanceFocusLevel = level; }
    float DistanceFocusLevel() const { return m_DistanceFocusLevel; }
    void SetFocusPoint(const Vector3& point) { m_FocusPoint = point; }
    const Vector3& FocusPoint() const { return m_FocusPoint; }
    // Applies the listener's position and focus to the middleware.
    void UpdateListener() { ++m_UpdateCount; }
    int UpdateCount() const { return m_UpdateCount; }

private:
    float m_DistanceFocusLevel = 0.0f;
    Vector3 m_FocusPoint;
    int m_UpdateCount = 0;
};

// ===========================================================================
// 2. SequencerEvents
// ===========================================================================

// Texts a cue's sequence sends while it plays, the fields joined by the
// separator given with the callback.
class SequencerEvents {
public:
    using Callback = std::function<void(const std::string& text)>;
    // One callback at a time; an empty one removes it.
    static void SetCallback(Callback callback, std::string separator);
    static const std::string& Separator();
    // Delivers an event's fields (position, event id, playback id, type,
    // tag) to the callback; nothing without one.
    static void Send(uint64_t position, uint32_t eventId, uint32_t playbackId, const std::string& type,
                     const std::string& tag);
};

} // namespace engine::audio
