#pragma once
// Ends a test's child process at a chosen frame as a kill would: _exit at the
// end of that frame's render phase, with nothing flushed, destroyed or
// written after it. What the child wants the parent to know of the world
// outside its files (the cloud's power, say) goes through a pipe each frame,
// before the end, as an outside service keeps what it committed.
//
//   KilledChild child;
//   if (child.Fork() == 0) { child.Arm(eng, k, [] { return Power(); }); ...road...; child.Finish(); }
//   const KilledChild::Outcome out = child.Wait();
//
// A loop of kills steps by Stride() frames; KillFrames() adds every frame of
// the road's narrow windows, found in the trace of one run to the end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace vesktest {

class KilledChild {
public:
    static constexpr int kKilled = 137;
    static constexpr int kRanToTheEnd = 3;

    struct Outcome {
        bool killed = false;
        bool ranToTheEnd = false;
        // The last value the child reported before it ended.
        int64_t lastReport = 0;
        bool reported = false;
        // Every value, one a frame from frame 1 (a trace of the road).
        std::vector<int64_t> reports;
    };

    // The frames a kill loop steps by: every 4th in CI, every frame when
    // VESK_KILL_STRIDE says 1 (tests/support/kill_loops_long.sh).
    static int Stride()
    {
        const char* text = std::getenv("VESK_KILL_STRIDE");
        const int stride = text ? std::atoi(text) : 4;
        return stride > 0 ? stride : 1;
    }

    // The frames from 1 to `last` a loop kills at: every Stride()th, and
    // every frame of each window [from, to] (1-based, inclusive).
    static std::vector<int> KillFrames(int last, const std::vector<std::pair<int, int>>& windows)
    {
        std::vector<int> frames;
        for (int k = 1; k <= last; ++k) {
            bool inWindow = (k - 1) % Stride() == 0;
            for (const auto& [from, to] : windows) {
                inWindow = inWindow || (k >= from && k <= to);
            }
            if (inWindow) {
                frames.push_back(k);
            }
        }
        return frames;
    }

    // 0 in the child, the child's id in the parent.
    pid_t Fork()
    {
        if (pipe(m_pipe) != 0) {
            ADD_FAILURE() << "no pipe";
            return -1;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(m_pipe[0]);
        } else {
            close(m_pipe[1]);
        }
        return m_pid;
    }
    // In the child: from now on each frame reports `report()` and the frame
    // `frame` (counted from 1) ends the process.
    void Arm(engine::Engine& eng, int frame, std::function<int64_t()> report)
    {
        eng.AddSystem(engine::SystemPhase::Render, [this, frame, report, frames = 0]() mutable {
            if (report) {
                const int64_t value = report();
                [[maybe_unused]] const auto n = write(m_pipe[1], &value, sizeof value);
            }
            if (++frames == frame) {
                _exit(kKilled);
            }
        });
    }
    // In the child: the road ran out before the chosen frame.
    [[noreturn]] void Finish() { _exit(kRanToTheEnd); }
    // In the child: something the test did not expect.
    [[noreturn]] static void Fail() { _exit(1); }

    // In the parent.
    Outcome Wait()
    {
        Outcome out;
        int64_t value = 0;
        while (read(m_pipe[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            out.lastReport = value;
            out.reported = true;
            out.reports.push_back(value);
        }
        close(m_pipe[0]);
        int status = 0;
        EXPECT_EQ(waitpid(m_pid, &status, 0), m_pid);
        EXPECT_TRUE(WIFEXITED(status));
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        EXPECT_TRUE(code == kKilled || code == kRanToTheEnd) << "the child ended with " << code;
        out.killed = code == kKilled;
        out.ranToTheEnd = code == kRanToTheEnd;
        return out;
    }

private:
    int m_pipe[2] = {-1, -1};
    pid_t m_pid = -1;
};

} // namespace vesktest
