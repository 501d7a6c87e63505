#pragma once
// A virtual camera: a shot that looks at and follows a target. The live
// camera blends to the highest-priority virtual camera whose object is
// active; headless runs draw nothing, so the shot keeps what a renderer
// would read, and counts the switches a screen makes.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace engine {

class VirtualCamera : public Component {
public:
    Transform* LookAt() const { return m_lookAt.Get(); }
    Transform* Follow() const { return m_follow.Get(); }
    void SetLookAt(Transform* target) { m_lookAt = target; }
    void SetFollow(Transform* target) { m_follow = target; }
    int Priority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority; }
    // How often the shot was switched on and off since it was made.
    int64_t TimesLive() const { return m_timesLive; }

protected:
    void OnEnable() override { ++m_timesLive; }

private:
    Handle<Transform> m_lookAt;
    Handle<Transform> m_follow;
    int m_priority = 10;
    int64_t m_timesLive = 0;
};

} // namespace engine
