#pragma once
// The audio lines of vesk's trace: cue sheets as they load and unload, and
// every sound as it starts and stops, with its cue, sheet, categories and
// the volume it plays at. Lives for the run; declare it after the engine so
// that the sounds the engine's teardown stops are not printed.
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"

class AudioTrace {
public:
    explicit AudioTrace(engine::Engine& eng);
    ~AudioTrace();
    AudioTrace(const AudioTrace&) = delete;
    AudioTrace& operator=(const AudioTrace&) = delete;

private:
    // Room for a sound's line from the start (its cue, sheet and categories).
    static constexpr size_t kLineRoom = 256;
    // The sounds' lines are built here, one at a time.
    std::string m_line;
    engine::ListenerId m_Started = 0;
    engine::ListenerId m_Removed = 0;
    engine::ListenerId m_SheetAdded = 0;
    engine::ListenerId m_SheetRemoved = 0;
};
