#pragma once
// The game as `vesk --course N --autoplay --backend memory --seed 7` plays
// it, in this process: the content read from the source tree's assets, an
// in-memory cloud, the renderer stand-in, every scene and template, the boot
// scene loaded (and with it the resident scene: the event system, fades,
// dialogs, audio), and the change to "Run" once the master database is
// ready. Used by the benchmarks and by tests that need the whole game's
// frame. One per process at a time.
#include <string>

#include "app/content_setup.h"
#include "app/scene_registry.h"
#include "cloud/connection.h"
#include "core/scene_name_list.h"
#include "platform/backend/in_memory_backend.h"
#include "platform/engine/engine.h"
#include "platform/os/file_system.h"
#include "platform/os/random.h"
#include "platform/render/rendering.h"
#include "run/run_trace.h"
#include "tools/driver/game_driver.h"

namespace testing_support {

class CourseGame {
public:
    // `assetsDir`: the content folder; `dataDir`: an empty folder for the
    // saves. Check Ready() before stepping.
    CourseGame(const std::string& assetsDir, const std::string& dataDir, int course)
    {
        os::Random::Seed(7);
        os::FileSystem::SetPersistentDataPath(dataDir);
        if (!SetUpContent(assetsDir, m_error) ||
            !Connection::LoadWebSites(assetsDir + "/settings/web_sites.json", m_error)) {
            return;
        }
        auto store = Connection::NewEmptyInMemoryBackend();
        store->SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0);
        Connection::SetBackend(store);
        engine::Rendering::Install(m_engine);
        RegisterGameScenes(m_engine);
        m_engine.LoadSceneImmediate(QX::ZLScene::SceneNameList::BOOT);
        m_run.Install(m_engine, course, /*autoplay=*/true, [](const std::string&) {});
        m_ready = true;
    }

    bool Ready() const { return m_ready; }
    const std::string& Error() const { return m_error; }
    engine::Engine& GameEngine() { return m_engine; }
    RunTrace& Run() { return m_run; }

    // One frame, as vesk steps it.
    void Step() { m_driver.Step(1); }

    // Steps until "Run" is the active scene (the frame it loaded in is
    // stepped), at most `maxFrames`; false when the run ended or never came.
    bool StepToRun(int maxFrames)
    {
        for (int i = 0; i < maxFrames && !m_run.Ended(); ++i) {
            Step();
            const engine::Scene* active = m_engine.ActiveScene();
            if (active != nullptr && active->Name() == QX::ZLScene::SceneNameList::RUN) {
                return true;
            }
        }
        return false;
    }

private:
    std::string m_error;
    bool m_ready = false;
    engine::Engine m_engine;
    RunTrace m_run;
    tools::GameDriver m_driver{m_engine};
};

} // namespace testing_support
