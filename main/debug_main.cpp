// vesk-debug: the game with the debug tools. The same start-up as vesk
// (main/game_start.h), with the "debug ..." script verbs, their help and the
// debug tools installed once the engine is up.
#include <string>
#include <vector>

#include "debug/debug_tools.h"
#include "main/game_start.h"
#include "main/trace.h"

int main(int argc, char** argv)
{
    ProgramExtras extras;
    extras.name = "vesk-debug";
    extras.help = DebugToolsHelp();
    extras.addScriptChecks = [](tools::ScriptChecks& checks) { checks.debug = &CheckDebugToolsCommand; };
    extras.install = [](engine::Engine& eng, tools::GameDriver& driver) {
        return InstallDebugTools(
            eng,
            DebugToolsHands{
                .step = [&driver](int frames) { driver.Step(frames); },
                .report = [](const std::string& line) { TraceLine(line); },
            },
            [](DebugScriptRunner runner) { tools::GameDriver::SetDebugRunner(std::move(runner)); });
    };
    return RunProgram(std::vector<std::string>(argv + 1, argv + argc), extras);
}
