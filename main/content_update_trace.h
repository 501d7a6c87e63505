#pragma once
// vesk's side of the content update: points the catalogue at the content
// server, puts the content loader and the check before "Main" into the
// resident scene, and traces the flow's states and the download's progress.
// In a run without a script it answers the content dialogs the way a player
// who accepts them would (OK to the guidance, Yes to the download, OK to an
// error), by tapping their buttons; after an error the run cannot go on.
// While the loader talks to the server, each frame takes a device's time
// (1/60 s of the wall clock), so downloads and time-outs span as many frames
// as they would on a device.
#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "tools/driver/game_driver.h"

class ContentUpdateTrace {
public:
    using Trace = std::function<void(const std::string&)>;

    void Install(engine::Engine& eng, const std::string& server, Trace trace);
    // Once a frame (a render system): the flow's state when it changed.
    void TraceState();
    // Between frames of a run without a script: the dialogs' answers.
    void Answer(tools::GameDriver& driver);
    // An error dialog was shown and answered: without the content the
    // headless run stops here.
    bool CannotGoOn() const { return m_stopAfter == 0; }
    bool Installed() const { return m_installed; }

private:
    Trace m_trace;
    bool m_installed = false;
    int m_lastState = -1;
    std::string m_front;
    int m_frontFrames = 0;
    int m_errorsAnswered = 0;
    int m_stopAfter = -1; // frames left until the run stops; -1: not stopping
    int m_reportedTenth = -1;
};
