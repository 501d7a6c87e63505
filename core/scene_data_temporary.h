#pragma once
// The app-lifetime holder of the records one scene hands to the next. The
// records are never replaced, only cleared and refilled by their owners.
#include "run/scene_to_run.h"
#include "run_entry/scene_to_gacha.h"

namespace QX::ZLScene {

class SceneDataTemporary {
public:
    static ::SceneToRun& SceneToRun() { return Instance().sceneToRun; }
    static ::SceneToGacha& SceneToGacha() { return Instance().sceneToGacha; }

    ::SceneToRun sceneToRun;
    ::SceneToGacha sceneToGacha;

private:
    static SceneDataTemporary& Instance()
    {
        static SceneDataTemporary s_instance;
        return s_instance;
    }
};

} // namespace QX::ZLScene
