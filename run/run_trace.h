#pragma once
// A headless run of one course for the executable: changes to the run once
// the database is ready and reports, line by line, the segments placed and
// removed, the origin shifts, the runner's hits, tricks and power-ups, the
// tutorial panels shown and closed, and at the end the notes spawned, the distance reached and the runner's
// counters.
#include <functional>
#include <string>
#include <string_view>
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
class CharacterInputController;

class RunTrace {
public:
    using Line = std::function<void(const std::string&)>;
    ~RunTrace();
    // `autoplay`: the runner reads an input source that dodges obstacles and
    // collects notes, and the tutorial panels are answered with the gesture
    // each waits for.
    void Install(engine::Engine& eng, int courseId, bool autoplay, Line line);
    bool Ended() const { return m_ended; }
    bool Finished() const { return m_finished; }
    void Report();

private:
    // A number as a piece of a line; `known` false writes "?".
    struct TraceInt {
        long long value;
    };
    struct TraceFixed {
        bool known;
        float value;
    };
    static void Append(std::string& text, std::string_view piece);
    static void Append(std::string& text, TraceInt number);
    static void Append(std::string& text, TraceFixed number);
    // Two decimals of the distance run, or "?" before the track is known.
    TraceFixed Distance() const;
    // Writes a line made of `pieces` into the trace's own buffer, whose room
    // is kept from line to line, and hands it on: the lines during the run
    // allocate nothing once it has grown.
    template <class... Pieces>
    void Say(const Pieces&... pieces)
    {
        m_text.clear();
        (Append(m_text, pieces), ...);
        m_line(m_text);
    }

    void Attach();
    Line m_line;
    std::string m_text;
    int m_course = 0;
    bool m_requested = false;
    bool m_ended = false;
    bool m_finished = false;
    int m_placed = 0;
    int m_removed = 0;
    int m_shifts = 0;
    engine::Handle<Trell::TrackManager> m_track;
    engine::Handle<GameState> m_state;
    engine::Handle<CharacterInputController> m_runner;
    int m_hits = 0;
    int m_powerups = 0;
    int m_panels = 0;
    std::vector<engine::Subscription> m_subs;
    uint64_t m_system = 0;
    engine::Engine* m_engine = nullptr;
};
