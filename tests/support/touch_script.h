#pragma once
// Scripted touches for headless tests: describe what each finger does on
// which frame, then play the script frame by frame through the injector.
//
//   vesktest::TouchScript script;
//   script.Finger(0).Down(1, {100, 200}).MoveTo(3, {180, 200}).Up(5);
//   script.Finger(1).Down(2, {900, 500}).GlideTo(8, {900, 200}).Vanish(9);
//   vesktest::TouchPlayer player(eng, script);
//   player.StepTo(3);   // frames 1..3 injected and stepped
//
// Frames are numbered from 1, the first frame the player steps. Each call to
// Finger(id) starts a new touch of that finger id, so one id can tap twice.
// Within a touch:
//   Down(f, p)     on frame f the finger is reported at p with phase Began
//   MoveTo(f, p)   from frame f it is at p (it stays put on the frames before)
//   GlideTo(f, p)  it moves in a straight line from its last key to p, one
//                  step per frame, arriving on frame f
//   Up(f[, p])     on frame f it is reported with phase Ended (at p when
//                  given, else where it was), then no more
//   Cancel(f)      the same with phase Canceled
//   Vanish(f)      from frame f it is no longer reported, without an end phase
// Between keys a finger is Moved when its position changed since the frame
// before, else Stationary. A touch whose Down and Up fall on the same frame is
// reported once, with phase Ended. Touches of a frame come in the order their
// Finger() calls were made.
#include <cassert>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"

namespace vesktest {

class TouchScript {
public:
    class FingerTouch {
    public:
        explicit FingerTouch(int fingerId)
            : m_fingerId(fingerId)
        {
        }

        FingerTouch& Down(int frame, engine::Vector2 position)
        {
            assert(m_keys.empty() && "Down() starts a touch: call it once, first");
            m_keys.push_back({frame, position, false});
            return *this;
        }
        FingerTouch& MoveTo(int frame, engine::Vector2 position) { return AddKey(frame, position, false); }
        FingerTouch& GlideTo(int frame, engine::Vector2 position) { return AddKey(frame, position, true); }
        FingerTouch& Up(int frame) { return End(frame, engine::TouchPhase::Ended); }
        FingerTouch& Up(int frame, engine::Vector2 position)
        {
            AddKey(frame, position, false);
            return End(frame, engine::TouchPhase::Ended);
        }
        FingerTouch& Cancel(int frame) { return End(frame, engine::TouchPhase::Canceled); }
        FingerTouch& Vanish(int frame)
        {
            m_endFrame = frame;
            m_vanishes = true;
            return *this;
        }

        int FingerId() const { return m_fingerId; }
        int DownFrame() const { return m_keys.empty() ? 0 : m_keys.front().frame; }
        // The last frame in which the touch is reported (0: never ends).
        int LastFrame() const
        {
            if (!m_endFrame) {
                return 0;
            }
            return m_vanishes ? *m_endFrame - 1 : *m_endFrame;
        }

        bool IsReportedOn(int frame) const
        {
            if (m_keys.empty() || frame < DownFrame()) {
                return false;
            }
            return LastFrame() == 0 || frame <= LastFrame();
        }

        // Where the finger is on a frame at or after its Down.
        engine::Vector2 PositionOn(int frame) const
        {
            engine::Vector2 at = m_keys.front().position;
            int atFrame = m_keys.front().frame;
            for (const Key& key : m_keys) {
                if (key.frame <= frame) {
                    at = key.position;
                    atFrame = key.frame;
                    continue;
                }
                if (key.glide) {
                    // Multiplying before dividing keeps whole-pixel steps exact.
                    return at +
                        (key.position - at) * static_cast<float>(frame - atFrame) /
                        static_cast<float>(key.frame - atFrame);
                }
                break;
            }
            return at;
        }

        engine::Touch TouchOn(int frame) const
        {
            engine::Touch touch;
            touch.fingerId = m_fingerId;
            touch.position = PositionOn(frame);
            const bool first = frame == DownFrame();
            touch.deltaPosition = first ? engine::Vector2{} : touch.position - PositionOn(frame - 1);
            if (m_endFrame && !m_vanishes && frame == *m_endFrame) {
                touch.phase = m_endPhase;
            } else if (first) {
                touch.phase = engine::TouchPhase::Began;
            } else {
                touch.phase = touch.deltaPosition == engine::Vector2{} ? engine::TouchPhase::Stationary
                                                                       : engine::TouchPhase::Moved;
            }
            return touch;
        }

    private:
        struct Key {
            int frame;
            engine::Vector2 position;
            bool glide;
        };

        FingerTouch& AddKey(int frame, engine::Vector2 position, bool glide)
        {
            assert(!m_keys.empty() && "call Down() before moving the finger");
            assert(frame >= m_keys.back().frame && "keys go forward in time");
            if (frame == m_keys.back().frame) {
                m_keys.back().position = position;
            } else {
                m_keys.push_back({frame, position, glide});
            }
            return *this;
        }
        FingerTouch& End(int frame, engine::TouchPhase phase)
        {
            m_endFrame = frame;
            m_endPhase = phase;
            m_vanishes = false;
            return *this;
        }

        int m_fingerId;
        std::vector<Key> m_keys;
        std::optional<int> m_endFrame;
        engine::TouchPhase m_endPhase = engine::TouchPhase::Ended;
        bool m_vanishes = false;
    };

    // Starts a new touch of this finger id. The reference stays valid for
    // the script's life.
    FingerTouch& Finger(int fingerId) { return m_touches.emplace_back(fingerId); }

    // What the platform reports on a frame.
    std::vector<engine::Touch> TouchesOn(int frame) const
    {
        std::vector<engine::Touch> out;
        for (const FingerTouch& touch : m_touches) {
            if (touch.IsReportedOn(frame)) {
                out.push_back(touch.TouchOn(frame));
            }
        }
        return out;
    }

    // Queues the touches of that frame for the engine's next input step.
    void Inject(int frame) const { engine::InputInjector::SetTouches(TouchesOn(frame)); }

private:
    std::deque<FingerTouch> m_touches;
};

// Plays a script on an engine, one frame per Step.
class TouchPlayer {
public:
    TouchPlayer(engine::Engine& eng, const TouchScript& script, double frameStep = engine::Engine::kDefaultFrameStep)
        : m_engine(eng)
        , m_script(script)
        , m_frameStep(frameStep)
    {
    }

    // The script frame stepped last (0 before the first Step).
    int Frame() const { return m_frame; }

    // Injects the next script frame and steps the engine through it.
    void Step()
    {
        ++m_frame;
        m_script.Inject(m_frame);
        m_engine.Step(m_frameStep);
    }
    // Steps up to and including script frame `frame`.
    void StepTo(int frame)
    {
        while (m_frame < frame) {
            Step();
        }
    }
    // Steps up to `frame`, calling `afterEach(frame)` after every step.
    void StepTo(int frame, const std::function<void(int)>& afterEach)
    {
        while (m_frame < frame) {
            Step();
            afterEach(m_frame);
        }
    }

private:
    engine::Engine& m_engine;
    const TouchScript& m_script;
    double m_frameStep;
    int m_frame = 0;
};

} // namespace vesktest
