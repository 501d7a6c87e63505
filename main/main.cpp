// vesk: the game, headless. Boots the first scene and runs frames with a
// fixed step, printing what happens.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/scene_registry.h"
#include "core/game_event.h"
#include "core/scene_name_list.h"
#include "main/options.h"
#include "main/trace.h"
#include "platform/engine/engine.h"
#include "platform/os/file_system.h"
#include "platform/os/random.h"

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseOptions(args, &Env);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vesk: %s (try --help)\n", parsed.error.c_str());
        return 2;
    }
    const Options& opt = parsed.options;
    if (opt.help) {
        std::fputs(HelpText(), stdout);
        return 0;
    }

    if (opt.seed) {
        os::Random::Seed(*opt.seed);
    }
    os::FileSystem::SetPersistentDataPath(opt.dataDir);

    engine::Engine eng;
    TraceLine("vesk: seed " + std::to_string(os::Random::CurrentSeed()) + ", data folder " + Quoted(opt.dataDir));
    eng.sceneLoaded.Add([](engine::Scene& s) { TraceLine("scene loaded " + Quoted(s.Name())); });
    eng.sceneUnloaded.Add([](const std::string& name) { TraceLine("scene unloaded " + Quoted(name)); });
    eng.activeSceneChanged.Add([](engine::Scene*, engine::Scene* now) {
        TraceLine("active scene " + (now ? Quoted(now->Name()) : std::string("(none)")));
    });
    const auto bootListener = GameEvent::gameBootEvent.Add([] { TraceLine("boot event"); });

    RegisterGameScenes(eng);
    eng.LoadSceneImmediate(QX::ZLScene::SceneNameList::BOOT);
    eng.StepFrames(opt.frames);
    TraceLine("ran " + std::to_string(opt.frames) + " frames; active scene " +
              Quoted(eng.ActiveScene() ? eng.ActiveScene()->Name() : std::string("(none)")));
    GameEvent::gameBootEvent.Remove(bootListener);
    return 0;
}
