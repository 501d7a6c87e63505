// The golden run: course 10001 from a filled hand-over record, seed 7 and
// the committed input tape golden_run.tape reach the committed frame of
// finish, counters, total, segment ids and origin shifts, twice in one
// process.
//
// To record the tape again (after a deliberate change of the run), run this
// binary with VESK_RECORD_TAPE=<file>: the autoplay then plays the course
// and every action it takes is written to the file; commit it as
// tests/run/golden_run.tape and the new values the test prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "run/autoplay_input.h"
#include "run_fixture.h"

#ifndef VESK_RUN_TESTS_DIR
#define VESK_RUN_TESTS_DIR "tests/run"
#endif

namespace {

using Action = Trell::ScriptedInput::Action;

// The autoplay, with every action it answers written down by frame.
class RecordingInput : public Trell::CharacterInput {
public:
    RecordingInput(CharacterInputController& runner, std::vector<Trell::ScriptedInput::Entry>& tape)
        : m_inner(runner)
        , m_tape(tape)
    {
    }
    void Update() override
    {
        ++m_frame;
        m_inner.Update();
    }
    bool CheckLeftInput() override { return Note(m_inner.CheckLeftInput(), Action::Left); }
    bool CheckRightInput() override { return Note(m_inner.CheckRightInput(), Action::Right); }
    bool CheckJumpInput() override { return Note(m_inner.CheckJumpInput(), Action::Jump); }
    bool CheckSlideInput() override { return Note(m_inner.CheckSlideInput(), Action::Slide); }

private:
    bool Note(bool on, Action a)
    {
        if (on) {
            for (const auto& e : m_tape) {
                if (e.frame == m_frame && e.action == a) {
                    return on;
                }
            }
            m_tape.push_back({m_frame, a});
        }
        return on;
    }
    Trell::AutoplayInput m_inner;
    std::vector<Trell::ScriptedInput::Entry>& m_tape;
    int m_frame = -1;
};

const char* kActionNames[] = {"left", "right", "jump", "slide"};

std::vector<Trell::ScriptedInput::Entry> ReadTape(const std::string& path)
{
    std::vector<Trell::ScriptedInput::Entry> tape;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        int frame = 0;
        std::string name;
        words >> frame >> name;
        for (int a = 0; a < 4; ++a) {
            if (name == kActionNames[a]) {
                tape.push_back({frame, static_cast<Action>(a)});
            }
        }
    }
    return tape;
}

struct Outcome {
    int64_t finishFrame = -1;
    int note = 0;
    int trick = 0;
    int life = 0;
    int total = 0;
    int shifts = 0;
    std::vector<int> placed;
};

class GoldenRunTest : public runtest::RunFixture {
protected:
    Outcome Play(const std::vector<Trell::ScriptedInput::Entry>& tape, std::vector<Trell::ScriptedInput::Entry>* record,
                 bool again = false)
    {
        if (record != nullptr) {
            GameState::inputOverride = [record](CharacterInputController& r) {
                return std::make_unique<RecordingInput>(r, *record);
            };
        } else {
            GameState::inputOverride = [tape](CharacterInputController&) {
                return std::make_unique<Trell::ScriptedInput>(tape);
            };
        }
        Outcome out;
        if (again) {
            UnloadRun();
            LoadRun(runtest::kNormalCourse, {}, 7);
        } else {
            StartRun(runtest::kNormalCourse, {}, 7);
        }
        // The first frame the streaming ran placed the first segments already.
        for (const auto& s : track->segmentList().segments) {
            out.placed.push_back(s ? s->SegmentId : -1);
        }
        auto placed = track->OnSegmentPlaced().Subscribe([&out](const int& id) { out.placed.push_back(id); });
        auto shifts = track->OnSegmentReposition().Subscribe([&out](const engine::Vector3&) { ++out.shifts; });
        EXPECT_TRUE(Until([this] { return state->LastScore().has_value() || state->GameOverCount() > 0; }, 30000));
        placed.Dispose();
        shifts.Dispose();
        out.finishFrame = state->EndFrame() - startFrame;
        out.note = runner->Note;
        out.trick = runner->Trick;
        out.life = runner->Life;
        out.total = state->LastScore() ? state->LastScore()->total : -1;
        return out;
    }
    std::string TapePath() const { return std::string(VESK_RUN_TESTS_DIR) + "/golden_run.tape"; }
};

std::string Describe(const Outcome& o)
{
    std::ostringstream s;
    s << "finish " << o.finishFrame << " note " << o.note << " trick " << o.trick << " life " << o.life << " total "
      << o.total << " shifts " << o.shifts << " placed " << o.placed.size() << " {";
    for (size_t i = 0; i < o.placed.size(); ++i) {
        s << (i ? ", " : "") << o.placed[i];
    }
    s << "}";
    return s.str();
}

TEST_F(GoldenRunTest, TheTapeReachesTheCommittedFinishTwiceInOneProcess)
{
    if (const char* path = std::getenv("VESK_RECORD_TAPE")) {
        std::vector<Trell::ScriptedInput::Entry> tape;
        const Outcome o = Play({}, &tape);
        std::ofstream out(path);
        out << "# frame action: the golden run's input tape (course 10001, seed 7)\n";
        for (const auto& e : tape) {
            out << e.frame << " " << kActionNames[static_cast<int>(e.action)] << "\n";
        }
        std::printf("recorded %zu actions: %s\n", tape.size(), Describe(o).c_str());
        GTEST_SKIP() << "recorded the tape";
    }
    const std::vector<Trell::ScriptedInput::Entry> tape = ReadTape(TapePath());
    ASSERT_FALSE(tape.empty());
    const Outcome first = Play(tape, nullptr);
    SCOPED_TRACE(Describe(first));
    EXPECT_EQ(first.finishFrame, 18470); // the body controller loads in the first frame
    EXPECT_EQ(first.note, 534);
    EXPECT_EQ(first.trick, 2);
    EXPECT_EQ(first.life, 3);
    EXPECT_EQ(first.total, 594); // 534 notes + 3 lives x 20
    EXPECT_EQ(first.shifts, 33);
    // Segments are placed in id order, 1 to 76, none skipped.
    std::vector<int> placed(76);
    std::iota(placed.begin(), placed.end(), 1);
    EXPECT_EQ(first.placed, placed);
    const Outcome second = Play(tape, nullptr, true);
    EXPECT_EQ(Describe(second), Describe(first));
}

} // namespace
