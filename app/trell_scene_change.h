#pragma once
// The game's scene-change process, installed as the scene controller's
// default by the app core. It is the login gate: before "Main" it runs the
// login chain (sign-in, maintenance, a fresh log-in, the save files, the
// migration check, the content check, the line-ups, game info and the version
// gate, the events, the bonus grants, mail, the daily recovery, the login
// record, the daily backup); before "Introduction" the short chain (sign-in,
// maintenance, log-in, save files, game info and the version gate). A failed
// step shows its dialog and answers "SceneTransition", whose dialog returns
// to the title. Any other target only waits, with a fade tag, until the
// loading icon has been up 1.5 s.
#include <cstdint>
#include <functional>
#include <string>

#include "core/scene_controller.h"
#include "platform/engine/task.h"

class TrellSceneChange {
public:
    using ResultCallback = std::function<void(const std::string&)>;

    static engine::Task<void> TrellSceneChangeProcess(QX::ZLScene::SceneTag fadeoutTag, QX::ZLScene::SceneTag fadeinTag,
                                                      float nowTime, std::string currentSceneName,
                                                      std::string preSceneName, ResultCallback resultCallback);
    static engine::Task<void> TrellSceneChangeAnyToMain(std::string currentSceneName, std::string preSceneName,
                                                        ResultCallback resultCallback);
    static engine::Task<void> TrellSceneChangeAnyToIntroduction(std::string currentSceneName, std::string preSceneName,
                                                                ResultCallback resultCallback);

    // The game info's update type (0 none, 1 required, 2 recommended); true
    // when an update is due.
    static bool IsAppVersionUpper(int& type);
    // The update dialog: OK opens the store page and returns to the title.
    static void ShowAppVersionUpperDialog(int type);
    // No tutorial runs and the first tutorial is over.
    static bool isSaveLoginTimePossible();

    // The daily backup waits at least this long (one day and one second).
    static constexpr int64_t BACKUP_INTERVAL_SECONDS = 86401;

    // One line per chain step for vesk's trace (null: none). Lines name the
    // step and its outcome, never an account name.
    static inline std::function<void(const std::string&)> Report;
};
