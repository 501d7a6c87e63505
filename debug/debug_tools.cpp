#include "debug/debug_tools.h"

std::function<void()> InstallDebugTools(engine::Engine& eng, DebugToolsHands hands,
                                        std::function<void(DebugScriptRunner)> setRunner)
{
    (void)eng;
    SetDebugTrace(hands.report);
    setRunner(&RunDebugScriptCommand);
    return [setRunner] {
        setRunner({});
        SetDebugTrace({});
    };
}

std::string DebugToolsHelp() { return DebugScriptHelp(); }
