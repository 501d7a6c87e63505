// The first run's lessons on course 30000: the triggers its content places,
// each panel waiting for its own gesture, and the autoplay answering them.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/engine/time.h"
#include "run/autoplay_input.h"
#include "run_fixture.h"
#include "ui/localize_text.h"

namespace {

using runtest::json;
using runtest::ReadJson;
using Gesture = Trell::TutorialTrigger::Input;

// Checks the content of course 30000 and then plays it through the run fixture. SetUp subscribes
// to the tutorial messages on the default broker, and the handlers fill the lists and counters
// that the tests compare with kLessons, the one table of expected panels, messages and gestures.
// The autoplay moves the runner in both tests that play the course; they differ in who answers the
// panels, the test through SpokenInput or the autoplay itself. UseAutoplay has to be called before
// StartRun, and CountHits after it.
constexpr int kFirstRun = 30000;

// One lesson of the first run, in the order the runner meets them.
struct Lesson {
    // The panel's template address, the same string that RunTutorialStart carries in Template.
    const char* panel;
    // A key of the message tables, not the text shown to the player.
    const char* message;
    Gesture gesture;
};
// The order matters, since whole lists are compared with this one. Each gesture appears once,
// which lets a test find a lesson's detector by its gesture.
const std::vector<Lesson> kLessons = {
    {"Run/TutorialPanel/Tap", "UI_RUN_TUTORIAL_PANEL_TAP", Gesture::Tap},
    {"Run/TutorialPanel/Left", "UI_RUN_TUTORIAL_LEFT", Gesture::Left},
    {"Run/TutorialPanel/Right", "UI_RUN_TUTORIAL_RIGHT", Gesture::Right},
    {"Run/TutorialPanel/Jump", "UI_RUN_TUTORIAL_JUMP", Gesture::Jump},
    {"Run/TutorialPanel/Slide", "UI_RUN_TUTORIAL_SLIDE", Gesture::Slide},
};

// The labels of a message table.
std::set<std::string> Labels(const std::string& file)
{
    // A file that cannot be opened yields an empty set, so the checks for its keys fail.
    std::ifstream in(std::string(VESK_ASSETS_DIR) + "/" + file);
    std::set<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            // The label ends at the first tab; a line without one is taken whole, because find
            // then returns npos.
            out.insert(line.substr(0, line.find('\t')));
        }
    }
    return out;
}

// A detector's touch source the test speaks through.
class SpokenInput : public Trell::CharacterAndAnyInput {
public:
    // Stays set until the test changes it: the checks read it without using it up, so a gesture
    // lasts as many frames as the test lets pass.
    Gesture now = Gesture::None;
    void Update() override {}
    bool CheckLeftInput() override { return now == Gesture::Left; }
    bool CheckRightInput() override { return now == Gesture::Right; }
    bool CheckJumpInput() override { return now == Gesture::Jump; }
    bool CheckSlideInput() override { return now == Gesture::Slide; }
    // A swipe begins with a touch, so any gesture is also "any input".
    bool CheckAnyInput() override { return now != Gesture::None; }
};

class TutorialCourseTest : public runtest::RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        auto& broker = engine::MessageBroker::Default();
        subs.push_back(broker.Receive<RunTutorialStart>([this](const RunTutorialStart& m) {
            shown.push_back(m.Template);
            // Read inside the handler, while the announced trigger is the one waiting. None is
            // stored when there is no trigger, so `gestures` keeps step with `shown`, entry for
            // entry.
            const Trell::TutorialTrigger* t = Trell::TutorialTrigger::Waiting();
            gestures.push_back(t != nullptr ? t->input : Gesture::None);
        }));
        subs.push_back(broker.Receive<RunTutorialEnd>([this](const RunTutorialEnd&) { ++closed; }));
        subs.push_back(broker.Receive<RunInputUnlock>([this](const RunInputUnlock&) { ++unlocks; }));
    }
    void TearDown() override
    {
        // The handlers hold `this`, and the default broker is not part of the fixture, so they are
        // taken off before the fixture goes away.
        for (auto& s : subs) {
            s.Dispose();
        }
        // The autoplay setting is not tied to this fixture and would otherwise carry over into the
        // next test.
        Trell::UseAutoplay(false, false);
        RunFixture::TearDown();
    }
    void CountHits()
    {
        // Needs the runner, so it can be called only once StartRun has made one. Hits with no
        // damage are not counted, and TearDown disposes this subscription with the rest.
        subs.push_back(runner->onHit.Subscribe([this](const int& damage) { hits += damage > 0 ? 1 : 0; }));
    }

    std::vector<engine::Subscription> subs;
    std::vector<std::string> shown;
    std::vector<Gesture> gestures;
    int closed = 0;
    int unlocks = 0;
    int hits = 0;
};

// The roads of the course's first zone, in the order they are placed: the
// start, the one run of lessons, the end.
std::vector<std::string> LessonRoads()
{
    const json theme = ReadJson("run/themes/course_tutorial_1.json");
    // Only the first group and, below, its first run are read. That is the whole zone only while
    // it has a single group, which the content test checks. A missing key makes at() throw, so
    // changed content fails the test instead of giving a short list.
    const json& group = theme.at("zones").at(0).at("groups").at(0);
    std::vector<std::string> roads{group.at("start").at("road").get<std::string>()};
    for (const json& item : group.at("segments").at(0).at("items")) {
        roads.push_back(item.at("road").get<std::string>());
    }
    roads.push_back(group.at("end").at("road").get<std::string>());
    return roads;
}

TEST_F(TutorialCourseTest, TheFirstRunsContentPlacesTheLockTheFiveLessonsAndTheUnlockInOrder)
{
    // Course 30000 runs on the theme whose first zone holds the lessons.
    const json courses = ReadJson("tables/run_course.json");
    std::string address;
    for (const json& row : courses.at("rows")) {
        // Rows are plain arrays: position 2 is compared with the course number and position 9
        // gives the theme's address. If no row matches, the address stays empty and the check
        // below fails.
        if (row.at(2).get<int>() == kFirstRun) {
            address = row.at(9).get<std::string>();
        }
    }
    EXPECT_EQ(address, "Course/course_tutorial_1");
    ASSERT_EQ(ReadJson("run/themes/course_tutorial_1.json").at("zones").at(0).at("groups").size(), 1u)
        << "the lessons come in one fixed order";

    std::vector<std::string> placed;
    for (const std::string& road : LessonRoads()) {
        // The roads are built one at a time and inspected without a run, then destroyed.
        engine::SceneObject* o = engine::Instantiate(road);
        ASSERT_NE(o, nullptr) << road;
        // Pairs of the position along the road and a label, so that sorting puts the triggers in
        // the order the runner meets them.
        std::vector<std::pair<float, std::string>> zones;
        for (auto* t : o->GetComponentsInChildren<Trell::TutorialTrigger>(true)) {
            zones.emplace_back(t->GetTransform().LocalPosition().z,
                               std::string(Trell::TutorialTrigger::GestureName(t->input)) + " " + t->tutorialTemplate);
            // Only the runner's obstacle box meets the layer, across every lane.
            EXPECT_EQ(t->GetSceneObject().Layer(), CharacterInputController::Layer::Tutorial);
            auto* box = t->GetSceneObject().GetComponent<engine::physics::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->IsTrigger());
            EXPECT_GE(box->Size().x, 3.0f);
        }
        for (auto* t : o->GetComponentsInChildren<Trell::InputLockTrigger>(true)) {
            zones.emplace_back(t->GetTransform().LocalPosition().z, "lock");
        }
        for (auto* t : o->GetComponentsInChildren<Trell::InputUnlockTrigger>(true)) {
            zones.emplace_back(t->GetTransform().LocalPosition().z, "unlock");
        }
        // The three searches above collect by type, not by place. Local z is enough to order one
        // road, since the roads themselves are visited in order.
        std::sort(zones.begin(), zones.end());
        for (auto& z : zones) {
            placed.push_back(z.second);
        }
        engine::Destroy(o);
    }
    std::vector<std::string> expected{"lock"};
    for (const Lesson& l : kLessons) {
        expected.push_back(std::string(Trell::TutorialTrigger::GestureName(l.gesture)) + " " + l.panel);
    }
    // Seven entries in all: the lock, the five lessons and the unlock. A missing, extra or swapped
    // trigger breaks the comparison.
    expected.push_back("unlock");
    EXPECT_EQ(placed, expected);

    // Each panel shows its message, which both message tables hold.
    const auto en = Labels("messages/en.tsv");
    const auto ja = Labels("messages/ja.tsv");
    for (const Lesson& l : kLessons) {
        engine::SceneObject* panel = engine::Instantiate(l.panel);
        ASSERT_NE(panel, nullptr) << l.panel;
        auto* text = panel->GetComponentInChildren<QX::ZLMess::LocalizeRichTextUI>(true);
        ASSERT_NE(text, nullptr) << l.panel;
        // A text without a label compares as empty and so fails.
        EXPECT_EQ(text->label().value_or(""), l.message);
        EXPECT_EQ(en.count(l.message), 1u) << l.message;
        EXPECT_EQ(ja.count(l.message), 1u) << l.message;
        engine::Destroy(panel);
    }
}

TEST_F(TutorialCourseTest, ContentWithABadTutorialTriggerIsRefused)
{
    struct Case {
        json spawner;
        json panels;
        const char* why;
    };
    // One valid panel, shared by the cases whose fault lies in the trigger, so that each case has
    // a single thing wrong.
    const json panel = json::array({{{"address", "P"}, {"message", "KEY"}}});
    const std::vector<Case> cases = {
        {{{"kind", "Tutorial"}, {"input", "hop"}, {"panel", "P"}}, panel, "teaches 'hop'"},
        {{{"kind", "Tutorial"}, {"input", "none"}, {"panel", "P"}}, panel, "teaches 'none'"},
        {{{"kind", "Tutorial"}, {"panel", "P"}}, panel, "teaches ''"},
        {{{"kind", "Tutorial"}, {"input", "jump"}, {"panel", "Q"}}, panel, "shows 'Q', which is no tutorial panel"},
        {{{"kind", "Tutorial"}, {"input", "jump"}, {"panel", "P"}},
         json::array({{{"address", "P"}, {"message", ""}}}),
         "has no message key"},
    };
    for (const Case& c : cases) {
        // Starts from the shipped content each time and replaces only the panels and the roads, so
        // the refusal can come from nothing but the case's own entry.
        json doc = ReadJson("run/templates.json");
        doc["tutorialPanels"] = c.panels;
        doc["roads"] = json::array({{{"address", "Run/Road/Bad"}, {"length", 30}, {"spawners", {c.spawner}}}});
        std::string error;
        EXPECT_FALSE(RegisterRunTemplates(eng, doc, error)) << c.spawner.dump();
        // A refusal alone is not enough: the error has to name this case's cause.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    // The shipped content passes.
    std::string error;
    EXPECT_TRUE(RegisterRunTemplates(eng, ReadJson("run/templates.json"), error)) << error;
}

TEST_F(TutorialCourseTest, EachPanelWaitsForItsOwnGestureAndTheRunnerMakesThatMoveOnce)
{
    // The autoplay runs; the panels listen to the test's voice.
    Trell::UseAutoplay(true, false);
    // Each trigger's detector, by the gesture it waits for (one lesson each).
    std::map<Gesture, SpokenInput*> voices;
    // Has to be in place before StartRun, so that the triggers built for the run ask it for their
    // detectors. The caller receives ownership; the map keeps a plain pointer for the test to
    // speak through.
    Trell::TutorialTrigger::detectorSource = [&voices](Gesture g) {
        auto owned = std::make_unique<SpokenInput>();
        voices[g] = owned.get();
        return owned;
    };
    StartRun(kFirstRun, {}, 3);
    CountHits();
    const std::vector<Gesture> all{Gesture::Left, Gesture::Right, Gesture::Jump, Gesture::Slide};
    for (const Lesson& l : kLessons) {
        SCOPED_TRACE(l.panel);
        ASSERT_TRUE(Until([] { return Trell::TutorialTrigger::Waiting() != nullptr; }, 3000));
        ASSERT_EQ(shown.back(), l.panel);
        // Indexing a gesture that no trigger asked for adds a null entry, which the next line
        // catches.
        SpokenInput* voice = voices[l.gesture];
        ASSERT_NE(voice, nullptr);
        ASSERT_NE(state->TutorialPanel(), nullptr);
        EXPECT_TRUE(state->IsPaused());
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        const float stoppedAt = track->worldDistance();
        const int closedBefore = closed;
        // No gesture, then every other gesture: the run stays stopped.
        Frames(30);
        for (Gesture wrong : all) {
            // Any gesture also counts as a touch, so each of them would answer the Tap panel; that
            // lesson tries only silence.
            if (wrong == l.gesture || l.gesture == Gesture::Tap) {
                continue;
            }
            // Three frames held and three silent make each wrong gesture a separate one.
            voice->now = wrong;
            Frames(3);
            voice->now = Gesture::None;
            Frames(3);
        }
        EXPECT_EQ(closed, closedBefore);
        EXPECT_NE(Trell::TutorialTrigger::Waiting(), nullptr);
        // Compared exactly, because a stopped run must not creep forward at all.
        EXPECT_EQ(track->worldDistance(), stoppedAt);
        // The taught gesture resumes it and the runner makes that move.
        const float lane = runner->TargetLane();
        voice->now = l.gesture;
        Frames(1);
        // Silenced after one frame, so the gesture is given once and not held.
        voice->now = Gesture::None;
        EXPECT_EQ(closed, closedBefore + 1);
        EXPECT_EQ(state->TutorialPanel(), nullptr);
        EXPECT_FALSE(state->IsPaused());
        // Gives the runner time to take up the move after the panel has closed.
        Frames(2);
        switch (l.gesture) {
        case Gesture::Left: EXPECT_EQ(runner->TargetLane(), lane - 1.0f); break;
        case Gesture::Right: EXPECT_EQ(runner->TargetLane(), lane + 1.0f); break;
        case Gesture::Jump: EXPECT_EQ(std::string(runner->CurrentState()->Name()), "Jump"); break;
        case Gesture::Slide: EXPECT_EQ(std::string(runner->CurrentState()->Name()), "Slide"); break;
        default: EXPECT_EQ(runner->TargetLane(), lane); break;
        }
    }
    // The unlock hands the runner back to the autoplay, which ends the course.
    ASSERT_TRUE(Until([this] { return unlocks == 1; }, 3000));
    EXPECT_NE(dynamic_cast<Trell::AutoplayInput*>(runner->Input()), nullptr);
    // Waits for either ending, so a lost run stops the wait at once; the next line then requires
    // the score.
    ASSERT_TRUE(Until([this] { return state->LastScore().has_value() || state->IsGameOver(); }, 20000));
    EXPECT_TRUE(state->LastScore().has_value());
    EXPECT_EQ(hits, 0) << "each lesson's move clears the obstacle after it";
    EXPECT_EQ(shown.size(), kLessons.size());
}

TEST_F(TutorialCourseTest, TheAutoplayAnswersEveryPanelAndClearsTheFirstRun)
{
    Trell::UseAutoplay(true, true);
    StartRun(kFirstRun, {}, 3);
    CountHits();
    // The whole course passes in this one wait, lessons included, so its limit is higher than in
    // the test above.
    ASSERT_TRUE(Until([this] { return state->LastScore().has_value() || state->IsGameOver(); }, 30000));
    EXPECT_TRUE(state->LastScore().has_value());
    std::vector<std::string> expectedPanels;
    std::vector<Gesture> expectedGestures;
    for (const Lesson& l : kLessons) {
        expectedPanels.push_back(l.panel);
        expectedGestures.push_back(l.gesture);
    }
    // Comparing whole lists checks the order and also that no panel is shown twice.
    EXPECT_EQ(shown, expectedPanels);
    EXPECT_EQ(gestures, expectedGestures);
    EXPECT_EQ(closed, static_cast<int>(kLessons.size()));
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(hits, 0);
}

} // namespace
