#pragma once
// The relay scene "JumpScene": a scene can be entered again from itself by
// changing to the relay, which changes on to the stored scene once its own
// change has finished (the gacha's one more draw, the title after a save
// transfer).
#include <string>

#include "core/singleton.h"

class JumpScene : public QX::SimpleSingletonComponent<JumpScene> {
public:
    enum class Mode {
        WaitFadeEnd = 0,
        End = 1
    };

    // Stores the scene the relay goes on to and the previous scene it passes.
    static void SetNextSceneName(const std::string& nextScene, const std::string& prevScene);
    static const std::string& NextSceneName() { return m_NextSceneName; }

    Mode GetMode() const { return m_Mode; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    static inline std::string m_NextSceneName;
    static inline std::string m_PrevSceneName;
    Mode m_Mode = Mode::WaitFadeEnd;
};
