#pragma once
// A headless run of one course for the executable: changes to the run once
// the database is ready and reports, line by line, the segments placed and
// removed, the origin shifts, and at the end the notes spawned and the
// distance reached.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/reactive.h"

namespace engine {
class Engine;
}
namespace Trell {
class TrackManager;
}
class GameState;

class RunTrace {
public:
    using Line = std::function<void(const std::string&)>;
    ~RunTrace();
    // `autoplay`: the runner reads an input source that keeps the middle lane.
    void Install(engine::Engine& eng, int courseId, bool autoplay, Line line);
    bool Ended() const { return m_ended; }
    bool Finished() const { return m_finished; }
    void Report();

private:
    void Attach();
    Line m_line;
    int m_course = 0;
    bool m_requested = false;
    bool m_ended = false;
    bool m_finished = false;
    int m_placed = 0;
    int m_removed = 0;
    int m_shifts = 0;
    engine::Handle<Trell::TrackManager> m_track;
    engine::Handle<GameState> m_state;
    std::vector<engine::Subscription> m_subs;
    uint64_t m_system = 0;
    engine::Engine* m_engine = nullptr;
};
