// The golden runs: a course from a filled hand-over record, seed 7 and a
// committed input tape reach the committed frame of finish, counters, total,
// contacts, power-ups, segment ids, origin shifts and a checksum of where the
// runner was and what it did in every frame, twice in one process (and the
// same values in every process that runs this binary).
//
// Course 10001 is the plain course; course 10002's theme (cut to 700 units
// here) opens with the roads that need every move of the runner: every lane
// blocked by a bar to slide under, a low ceiling to roll under with a block
// beneath it that the roll passes by changing lanes (a slide would end with
// the swipe and stand up into the ceiling), a hurdle to jump, a gate nothing
// passes (a hit) and one a barrier takes, a pillar whose push-out throws the runner
// onto a post's side (a side bump with a barrier up), big-jump, barrier and
// magnet pickups, and a wall run left by a slide before a pillar on the
// wall's line. A third course of gates across every lane is lost: the
// game-over panel's continue by item (the item on the file at once) gives
// full life, the run is lost again with no item left, and the player gives
// up; the course's power is charged once and the run asks for "Main".
//
// To record a tape again (after a deliberate change of the run), run this
// binary with VESK_RECORD_TAPE=<folder>: the autoplay then plays each course
// and every action it takes is written to <folder>/<tape name>; commit them
// under tests/run/ with the new values the test prints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "platform/catalogue/catalogue.h"
#include "run/autoplay_input.h"
#include "run/consumable.h"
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
    int hits = 0; // frontal
    int sideBumps = 0;
    std::string powerups; // the kinds used, in order
    std::vector<int> placed;
    uint64_t path = 0; // checksum of the runner's place and state, frame by frame
    // A run lost: the game overs, the frame of each (from the start), the
    // continues taken, whether the last panel still offered one, and what
    // the save file holds after the exit (continue items, power).
    int gameOvers = 0;
    std::vector<int64_t> gameOverFrames;
    int continues = 0;
    bool lastOffered = false;
    int continueItemsOnFile = -1;
    int powerCharged = -1; // the power before the run less the power on the file after it
    std::string scene;     // the scene the run asked for at its end
};

// FNV-1a over a frame's runner: its world place to the thousandth of a unit,
// the state it is in and its life.
void Mix(uint64_t& h, int64_t v)
{
    for (int i = 0; i < 8; ++i) {
        h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFFu;
        h *= 1099511628211ull;
    }
}
void MixFrame(uint64_t& h, CharacterInputController& runner)
{
    const engine::Transform* offset = runner.CharacterOffset();
    const engine::Vector3 p = offset != nullptr ? offset->Position() : runner.GetTransform().Position();
    for (float c : {p.x, p.y, p.z}) {
        Mix(h, static_cast<int64_t>(std::lround(static_cast<double>(c) * 1000.0)));
    }
    for (const char* n = runner.CurrentState() ? runner.CurrentState()->Name() : ""; *n; ++n) {
        Mix(h, *n);
    }
    Mix(h, runner.Life);
}

struct GoldenCase {
    const char* name;
    int course;
    const char* tape;
    int64_t finishFrame;
    int note, trick, life, total, shifts, hits, sideBumps;
    const char* powerups;
    int placed; // segments placed, in id order from 1
    uint64_t path;
    // A run that is lost: continues by item to take before the player gives
    // up (one continue item is held for each); -1: the run reaches the goal.
    int continues = -1;
    const char* gameOverFrames = ""; // the frames of the game overs, from the start
};

// Course 10002's theme cut to 700 units: its opening roads twice, then the
// goal, so the run stays short under the sanitizers.
constexpr int kEveryMoveCourse = 19998;
// Gates across every lane, one after another: nothing passes them, so every
// one costs a life and the run is lost again after each continue.
constexpr int kGatesCourse = 19997;

class GoldenRunTest : public runtest::RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        // AppVer, DataVer, ID, CourseKind, StageID, Power, GachaID, Experience, LifeBonus, Address, ItemID, ItemPlaced
        tables["MasterRunCourse"][0]["rows"].push_back({10000, 1, kEveryMoveCourse, 1, 8, 2, 2, 200, 30,
                                                        "Course/test_every_move", nlohmann::json::array(),
                                                        nlohmann::json::array()});
        nlohmann::json theme = runtest::ReadJson("run/themes/course_rare.json");
        theme["totalDistance"] = 700.0f;
        engine::catalogue::Catalogue::AddDocument("Course/test_every_move", {"RunTheme"}, "ThemeData", theme);
        tables["MasterRunCourse"][0]["rows"].push_back({10000, 1, kGatesCourse, 1, 8, 2, 2, 200, 30,
                                                        "Course/test_gates", nlohmann::json::array(),
                                                        nlohmann::json::array()});
        nlohmann::json gates = theme;
        gates["totalDistance"] = 900.0f;
        nlohmann::json road = {{"distance", 30}, {"road", "Run/Road/Gate30"}, {"backdrops", {"Run/Backdrop/Park"}}};
        nlohmann::json plain = {{"distance", 30}, {"road", "Run/Road/Plain30"}, {"backdrops", {"Run/Backdrop/City"}}};
        gates["zones"] = {{{"distance", 900}, {"groups", {{{"start", plain}, {"segments", {{{"items", {road}}}}}}}}}};
        engine::catalogue::Catalogue::AddDocument("Course/test_gates", {"RunTheme"}, "ThemeData", gates);
    }

    Outcome Play(int course, const std::vector<Trell::ScriptedInput::Entry>& tape,
                 std::vector<Trell::ScriptedInput::Entry>* record, bool again = false, int continues = -1)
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
            LoadRun(course, {}, 7);
        } else {
            StartRun(course, {}, 7);
        }
        // The first frame the streaming ran placed the first segments already.
        for (const auto& s : track->segmentList().segments) {
            out.placed.push_back(s ? s->SegmentId : -1);
        }
        auto placed = track->OnSegmentPlaced().Subscribe([&out](const int& id) { out.placed.push_back(id); });
        auto shifts = track->OnSegmentReposition().Subscribe([&out](const engine::Vector3&) { ++out.shifts; });
        auto hits = runner->onHit.Subscribe([&out](const int& v) { ++(v > 0 ? out.hits : out.sideBumps); });
        auto used = runner->onUseConsumable.Subscribe([&out](Trell::Consumable* const& c) {
            out.powerups += (out.powerups.empty() ? "" : " ") + std::string(c != nullptr ? c->Kind() : "?");
        });
        if (continues > 0) {
            TrellSaveDataManager::AddGameItem(runtest::kContinueItem, continues);
        }
        const int powerBefore = TrellSaveDataManager::GetAllPower();
        GameState::LastRequestedScene.clear();
        int answered = 0; // game-over panels answered
        EXPECT_TRUE(Until(
            [this, &out, &answered, continues] {
                MixFrame(out.path, *runner);
                if (state->GameOverCount() > out.gameOvers) {
                    out.gameOvers = state->GameOverCount();
                    out.gameOverFrames.push_back(engine::Time::FrameCount() - startFrame);
                }
                if (continues < 0) {
                    return state->LastScore().has_value() || state->GameOverCount() > 0;
                }
                // The panel up: continue by item while the case says so,
                // then give up; the run ends when it asks for "Main".
                Trell::GameOverMenu* panel = state->gameOverMenu.Get();
                if (panel != nullptr && panel->CanExecute() && answered < out.gameOvers) {
                    ++answered;
                    if (out.continues < continues && panel->CanContinue()) {
                        ++out.continues;
                        panel->OnContinueClick();
                    } else {
                        out.lastOffered = panel->CanContinue();
                        panel->OnExitClick();
                    }
                }
                return !GameState::LastRequestedScene.empty() || state->LastScore().has_value();
            },
            30000));
        out.scene = GameState::LastRequestedScene;
        placed.Dispose();
        shifts.Dispose();
        hits.Dispose();
        used.Dispose();
        out.finishFrame = state->EndFrame() - startFrame;
        out.note = runner->Note;
        out.trick = runner->Trick;
        out.life = runner->Life;
        out.total = state->LastScore() ? state->LastScore()->total : -1;
        if (continues >= 0) {
            // What the continues and the exit charged, read back from the file.
            EXPECT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::NoError);
            out.continueItemsOnFile = TrellSaveDataManager::GetGameItemNum(runtest::kContinueItem);
            out.powerCharged = powerBefore - TrellSaveDataManager::GetAllPower();
        }
        return out;
    }
    static std::string TapePath(const char* name) { return std::string(VESK_RUN_TESTS_DIR) + "/" + name; }
};

std::string Describe(const Outcome& o)
{
    std::ostringstream s;
    s << "finish " << o.finishFrame << " note " << o.note << " trick " << o.trick << " life " << o.life << " total "
      << o.total << " shifts " << o.shifts << " hits " << o.hits << " side bumps " << o.sideBumps << " power-ups {"
      << o.powerups << "} path " << o.path << " placed " << o.placed.size() << " {";
    for (size_t i = 0; i < o.placed.size(); ++i) {
        s << (i ? ", " : "") << o.placed[i];
    }
    s << "}";
    if (o.gameOvers > 0) {
        s << " game overs " << o.gameOvers << " at {";
        for (size_t i = 0; i < o.gameOverFrames.size(); ++i) {
            s << (i ? " " : "") << o.gameOverFrames[i];
        }
        s << "} continues " << o.continues << (o.lastOffered ? ", the last panel offered one" : "")
          << ", continue items on the file " << o.continueItemsOnFile << ", power charged " << o.powerCharged
          << ", to \"" << o.scene << "\"";
    }
    return s.str();
}

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name << " (course " << c.course << ")"; }

class GoldenRuns : public GoldenRunTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenRuns, TheTapeReachesTheCommittedFinishTwiceInOneProcess)
{
    const GoldenCase& c = GetParam();
    if (const char* folder = std::getenv("VESK_RECORD_TAPE")) {
        std::vector<Trell::ScriptedInput::Entry> tape;
        const Outcome o = Play(c.course, {}, &tape, false, c.continues);
        std::ofstream out(std::string(folder) + "/" + c.tape);
        out << "# frame action: a golden run's input tape (course " << c.course << ", seed 7)\n";
        for (const auto& e : tape) {
            out << e.frame << " " << kActionNames[static_cast<int>(e.action)] << "\n";
        }
        std::printf("%s: recorded %zu actions: %s\n", c.name, tape.size(), Describe(o).c_str());
        GTEST_SKIP() << "recorded the tape";
    }
    const std::vector<Trell::ScriptedInput::Entry> tape = ReadTape(TapePath(c.tape));
    ASSERT_FALSE(tape.empty());
    const Outcome first = Play(c.course, tape, nullptr, false, c.continues);
    SCOPED_TRACE(Describe(first));
    EXPECT_EQ(first.finishFrame, c.finishFrame);
    EXPECT_EQ(first.note, c.note);
    EXPECT_EQ(first.trick, c.trick);
    EXPECT_EQ(first.life, c.life);
    EXPECT_EQ(first.total, c.total);
    EXPECT_EQ(first.shifts, c.shifts);
    EXPECT_EQ(first.hits, c.hits);
    EXPECT_EQ(first.sideBumps, c.sideBumps);
    EXPECT_EQ(first.powerups, c.powerups);
    EXPECT_EQ(first.path, c.path);
    // Segments are placed in id order, none skipped.
    std::vector<int> placed(static_cast<size_t>(c.placed));
    std::iota(placed.begin(), placed.end(), 1);
    EXPECT_EQ(first.placed, placed);
    if (c.continues >= 0) {
        // Lost, continued by item (the item charged at the continue), lost
        // again with no continue item left, given up: the course's power is
        // charged once, at the exit, and the run asks for "Main".
        std::ostringstream frames;
        for (size_t i = 0; i < first.gameOverFrames.size(); ++i) {
            frames << (i ? " " : "") << first.gameOverFrames[i];
        }
        EXPECT_EQ(frames.str(), c.gameOverFrames);
        EXPECT_EQ(first.gameOvers, c.continues + 1);
        EXPECT_EQ(first.continues, c.continues);
        EXPECT_FALSE(first.lastOffered);
        EXPECT_EQ(first.continueItemsOnFile, 0);
        EXPECT_EQ(first.powerCharged, 2);
        EXPECT_EQ(first.scene, "Main");
    }
    const Outcome second = Play(c.course, tape, nullptr, true, c.continues);
    EXPECT_EQ(Describe(second), Describe(first));
}

INSTANTIATE_TEST_SUITE_P(Courses, GoldenRuns,
                         ::testing::Values(
                             // The body controller and the worn costume load in the first frames;
                             // 534 notes + 3 lives x 20.
                             GoldenCase{"Plain", 10001, "golden_run.tape", 18471, 534, 2, 3, 594, 33, 0, 0, "Magnet",
                                        76, 4749346599388003898ull},
                             // Two rounds of the opening roads: six frontal hits and two side
                             // bumps, two rolls and two wall runs; 93 notes + 1 life x 30.
                             GoldenCase{"EveryMove", kEveryMoveCourse, "golden_run_every_move.tape", 4675, 93, 4, 1,
                                        123, 7, 6, 2, "BigJump Barrier Barrier BigJump Barrier Barrier Magnet", 24,
                                        12282022527028544957ull},
                             // Gates in every lane: three hits, game over, a continue by item at
                             // full life, three more, game over with no item left, given up.
                             GoldenCase{"LostContinuedLost", kGatesCourse, "golden_run_gates.tape", 2373, 23, 0, 0, -1,
                                        2, 6, 0, "", 11, 12628701923343816726ull, 1, "1047 2373"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
