#pragma once
// Secondary motion of a model's loose parts (hair, cloth). Headless there is
// nothing to simulate; the stand-in keeps the one thing the game drives: a
// pause that freezes the motion and a resume that lets it go on.
#include "platform/engine/component.h"

namespace engine {

class SpringBoneManager : public Component {
public:
    void Pause() { m_paused = true; }
    void Resume() { m_paused = false; }
    bool IsPaused() const { return m_paused; }

private:
    bool m_paused = false;
};

} // namespace engine
