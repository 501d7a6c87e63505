#pragma once
// The app-lifetime holder of the records one scene hands to the next. The
// records are never replaced, only cleared and refilled by their owners.
//
// The records belong to the subsystems that fill them (`SceneToRun` to the
// run, `SceneToGacha` to the run entry), which sit above the core: this
// header only declares the accessors, and each record's folder defines its
// own (run/scene_to_run.cpp, run_entry/scene_to_gacha.cpp). Include the
// record's header next to this one to use it.

class SceneToRun;
class SceneToGacha;

namespace QX::ZLScene {

class SceneDataTemporary {
public:
    // The record, created on first use and kept for the process; the same
    // record on every call. Main thread only.
    static ::SceneToRun& SceneToRun();
    static ::SceneToGacha& SceneToGacha();
};

} // namespace QX::ZLScene
