// Game scripts: what a line may say, and what running one does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/driver/script.h"

#include "platform/engine/input.h"
#include "platform/webview/url_opener.h"
#include "platform/webview/web_view.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tools::ParseScript;

namespace {

// Checks game scripts from text to effect: ParseScript turns lines into commands or one error
// naming the line, and RunScript plays the commands on a GameDriver, which steps an engine and
// injects input. The parse tests need no engine; the run tests use two bare scenes, and the later
// ones build a canvas with controls or a web page. Input takes effect only in a stepped frame, so
// frame counts and the order of commands are part of what is checked. The Run helpers first expect
// a clean parse, so the messages they return come from running.
TEST(ScriptParseTest, ReadsCommandsAndSkipsCommentsAndBlankLines)
{
    auto p = ParseScript(
        "# boot\n\nframes 10\ntap Canvas/Dialog/Button OK\necho hello there\nuntil-scene Main 600\r\n");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.commands.size(), 4u);
    EXPECT_EQ(p.commands[0].line, 3);
    // A path is the whole rest of the line, so an object name with a space needs no quotes.
    EXPECT_THAT(p.commands[1].args, ElementsAre("Canvas/Dialog/Button OK"));
    EXPECT_THAT(p.commands[2].args, ElementsAre("hello there"));
    // The last line ends in a carriage return and a newline; "600" without the carriage return
    // shows that scripts with such line ends are read correctly.
    EXPECT_THAT(p.commands[3].args, ElementsAre("Main", "600"));
}

// The numeric cases sit just past the 32-bit limits: 2147483648 is one above the largest int and
// -2147483649 one below the smallest. "inf" and "nan" do parse as floating-point text, so they
// need their own refusal.
TEST(ScriptParseTest, BadLinesNameTheirLineNumber)
{
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"frames 1\njump 3\n", "line 2: unknown command 'jump'"},
        {"frames\n", "line 1: expected 'frames N'"},
        {"frames ten\n", "line 1: frames takes a whole number"},
        {"frames -2\n", "line 1: frames takes a whole number"},
        {"\n\ntouch-down 0 10\n", "line 3: expected 'touch-down FINGER X Y'"},
        {"touch-down one 1 2\n", "line 1: the finger is a whole number"},
        {"touch-move 0 1 up\n", "line 1: a position is a finite number of pixels"},
        {"touch-down 0 inf 2\n", "line 1: a position is a finite number of pixels"},
        {"touch-move 0 1 nan\n", "line 1: a position is a finite number of pixels"},
        {"until-scene Main 0\n", "line 1: until-scene takes a frame limit from 1"},
        {"frames 2147483648\n", "line 1: frames takes a whole number"},
        {"touch-up -2147483649\n", "line 1: the finger is a whole number"},
        {"until-scene Main 99999999999999999999\n", "line 1: until-scene takes a frame limit"},
        {"tap\n", "line 1: expected 'tap PATH'"},
        {"expect-scene A B\n", "line 1: expected 'expect-scene NAME'"},
        {"wheel\n", "line 1: expected 'wheel TURN'"},
        {"wheel up\n", "line 1: the wheel's turn is a finite number of notches"},
        {"wheel inf\n", "line 1: the wheel's turn is a finite number of notches"},
    };
    for (const auto& c : cases) {
        auto p = ParseScript(c.script);
        // A substring match lets a table row give only the start of a message, as the until-scene
        // row with the oversized number does.
        EXPECT_THAT(p.error, HasSubstr(c.error)) << c.script;
        EXPECT_TRUE(p.commands.empty() || !p.error.empty());
    }
}

TEST(ScriptParseTest, RawInputInAnErrorIsQuotedShortAndEscaped)
{
    // 5 * 1024 * 1024 is 5242880, the byte count the shortened message must state.
    const std::string huge(5 * 1024 * 1024, '7');
    auto p = ParseScript("frames " + huge + "\n");
    EXPECT_THAT(p.error, HasSubstr("... (5242880 bytes)"));
    // The bound covers the whole message, so the five-megabyte word cannot be repeated in it.
    EXPECT_LT(p.error.size(), 200u);
    // The script holds a real escape byte, which would clear a terminal if printed raw; the error
    // must show it as the four characters \x1B.
    p = ParseScript("\x1b[2Jjump\n");
    EXPECT_EQ(p.error, "line 1: unknown command '\\x1B[2Jjump'");
}

// The game's own commands: their checks run while the script is read, with
// the line named, before anything runs.
TEST(ScriptParseTest, TheGamesChecksJudgeTheirCommandsUpFront)
{
    // Collects the first argument of each check call, which proves that a check ran even when it
    // accepted the line.
    std::vector<std::string> seen;
    // Builds a check that refuses with `why` when the first argument starts with "bad" and
    // otherwise returns the empty string, which means accepted.
    auto refuse = [&seen](const char* why) {
        return [&seen, why](const std::vector<std::string>& args) {
            seen.push_back(args.empty() ? std::string() : args[0]);
            return std::string(args.empty() || args[0].rfind("bad", 0) != 0 ? "" : why);
        };
    };
    // The order matters: the first check judges open-dialog, the second widget-a and the third
    // widgets-b, as the distinct messages in the table show.
    tools::ScriptChecks checks{refuse("no such dialog"), refuse("no such action"), refuse("no such widget")};
    const struct {
        std::string script;
        std::string error;
    } cases[] = {
        {"frames 5\nopen-dialog bad\n", "line 2: no such dialog"},
        {"frames 5\n\nwidget-a bad 1\n", "line 3: no such action"},
        {"widgets-b bad 1 2\n", "line 1: no such widget"},
        {"open-dialog ok\nwidget-a toasts 2\nwidgets-b open\n", ""},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or an earlier script's calls would satisfy the check that
        // something was seen.
        seen.clear();
        auto p = ParseScript(c.script, checks);
        EXPECT_EQ(p.error, c.error) << c.script;
        EXPECT_FALSE(seen.empty()) << c.script;
    }
    // widget-a hands its check the rest of the line, as it runs it.
    seen.clear();
    // The two spaces after the verb are dropped, while the three inside the rest stay: the check
    // gets one argument, "toasts   2".
    ParseScript("widget-a  toasts   2\n", checks);
    EXPECT_THAT(seen, ElementsAre("toasts   2"));
}

// The debug commands change the save outside the game's rules: a script
// that uses one is refused up front, naming vesk-debug, unless the checks
// carry the debug tools' own check (as vesk-debug's do).
TEST(ScriptParseTest, DebugCommandsAreRefusedWithoutTheDebugToolsCheck)
{
    // No checks are passed here, so the debug check is unset, and that alone makes the line an
    // error.
    auto plain = ParseScript("frames 1\ndebug grant 804100001 5\n");
    EXPECT_THAT(plain.error, HasSubstr("line 2: "));
    EXPECT_THAT(plain.error, HasSubstr("vesk-debug"));

    std::vector<std::string> seen;
    tools::ScriptChecks checks;
    // Unlike widget-a, debug hands its check the rest split into words, without the verb itself:
    // "grant", "804100001", "5".
    checks.debug = [&seen](const std::vector<std::string>& args) {
        seen = args;
        return std::string(args[0] == "grant" ? "" : "no such debug command");
    };
    auto withTools = ParseScript("debug grant 804100001 5\n", checks);
    EXPECT_EQ(withTools.error, "");
    EXPECT_THAT(seen, ElementsAre("grant", "804100001", "5"));
    // The check's own text becomes the error, with the line number put in front by the parser.
    EXPECT_EQ(ParseScript("debug nonsense\n", checks).error, "line 1: no such debug command");
}

// The jumps into "Gacha" and "Run" stand for screens a player goes through
// (a cleared run, the course select), not for a touch: vesk refuses them up
// front, naming the way a player goes; vesk-debug's checks take them.
TEST(ScriptParseTest, TheJumpsIntoTheGachaAndTheRunAreTestAidsOfTheDebugBuild)
{
    struct Case {
        const char* line;
        const char* playerWay;
    };
    const Case cases[] = {{"gacha enter 10001 350", "'run ok'"},
                          {"run enter 10001 autoplay", "'run start COURSE'"},
                          {"run enter 10001", "'run start COURSE'"}};
    // Setting the debug check is what lets the parser accept the jumps; this one accepts
    // everything, so the lines below are judged by its presence alone.
    tools::ScriptChecks debug;
    debug.debug = [](const std::vector<std::string>&) { return std::string(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto plain = ParseScript(std::string("frames 1\n") + c.line + "\n");
        EXPECT_THAT(plain.error, HasSubstr("line 2: "));
        EXPECT_THAT(plain.error, HasSubstr("runs only in vesk-debug"));
        EXPECT_THAT(plain.error, HasSubstr(c.playerWay));
        EXPECT_EQ(ParseScript(std::string(c.line) + "\n", debug).error, "");
    }
    // The verbs of the same families that a finger does stay in vesk.
    for (const char* line : {"run start 10001 autoplay", "gacha through", "gacha next"}) {
        // Parsed without any checks, as a plain script would be: only the enter forms are refused,
        // not the whole gacha and run families.
        EXPECT_EQ(ParseScript(std::string(line) + "\n").error, "") << line;
    }
}

class ScriptRunTest : public ::testing::Test {
protected:
    // Echoed lines in order; they add up over several Run calls within one test.
    std::vector<std::string> trace;
    // Declared before the driver, which keeps a reference to it and is therefore built after it
    // and destroyed first.
    engine::Engine eng;
    tools::GameDriver driver{eng};
    void SetUp() override
    {
        // Both scenes have the same content, so the tests tell them apart by name alone.
        eng.RegisterScene("A", [](engine::Scene&) { engine::CreateObject("Root"); });
        eng.RegisterScene("B", [](engine::Scene&) { engine::CreateObject("Root"); });
        eng.LoadSceneImmediate("A");
    }
    // The parse must be clean before anything runs, so a typo in a test's script is reported as
    // such and not as a failed expectation.
    tools::ScriptRun Run(const char* text)
    {
        auto p = ParseScript(text);
        EXPECT_EQ(p.error, "");
        return tools::RunScript(p.commands, driver, [this](const std::string& s) { trace.push_back(s); });
    }
};

TEST_F(ScriptRunTest, StepsFramesChecksScenesAndEchoes)
{
    // The load is only started here; scene A stays active for the first command, and until-scene
    // then steps frames until B has taken over.
    eng.LoadSceneAsync("B", 5);
    auto r = Run("expect-scene A\nuntil-scene B 20\necho arrived\nframes 3\n");
    EXPECT_EQ(r.outcome, tools::ScriptOutcome::Done) << r.message;
    EXPECT_THAT(trace, ElementsAre("arrived"));
    // Five frames pass while waiting for B and three more come from the last command; expect-scene
    // and echo step none.
    EXPECT_EQ(engine::Time::FrameCount(), 8);
}

TEST_F(ScriptRunTest, FailedExpectationsStopWithTheirLine)
{
    auto r = Run("frames 1\nexpect-scene B\nframes 100\n");
    EXPECT_EQ(r.outcome, tools::ScriptOutcome::ExpectationFailed);
    EXPECT_EQ(r.message, "line 2: expected scene 'B', active is 'A'");
    // Still 1: the run stopped at the failed line, so the hundred frames after it were never
    // stepped.
    EXPECT_EQ(engine::Time::FrameCount(), 1);
    r = Run("tap Root/Missing\n");
    EXPECT_THAT(r.message, HasSubstr("nothing to tap at 'Root/Missing'"));
    // Nothing loads B in this test, so the wait runs into its limit and fails instead of stepping
    // forever.
    r = Run("until-scene B 10\n");
    EXPECT_THAT(r.message, HasSubstr("not active within 10 frames"));
}

TEST_F(ScriptRunTest, HeldFingersAreInjectedEveryFrameUntilLifted)
{
    std::vector<engine::TouchPhase> phases;
    // Records the touches as a component sees them during its update, which is where game code
    // would read them.
    struct Reader : engine::Component {
        std::vector<engine::TouchPhase>* out = nullptr;
        void OnUpdate() override
        {
            for (const auto& t : engine::Input::Touches()) {
                out->push_back(t.phase);
            }
        }
    };
    eng.CreateObject("Reader")->AddComponent<Reader>()->out = &phases;
    Run("touch-down 0 100 100\nframes 2\ntouch-move 0 150 100\nframes 1\ntouch-up 0\nframes 2\n");
    using P = engine::TouchPhase;
    // Five frames give four entries: the press is Began, then Stationary while held, Moved after
    // touch-move and Ended after touch-up. The fifth frame has no touch and adds nothing.
    EXPECT_THAT(phases, ElementsAre(P::Began, P::Stationary, P::Moved, P::Ended));
}

TEST_F(ScriptRunTest, AWheelTurnIsReadDuringTheNextFrameOnly)
{
    std::vector<float> turns;
    struct Reader : engine::Component {
        std::vector<float>* out = nullptr;
        // Writes one value per frame, zero included, so the list shows both the size of a turn and
        // the frame it arrived in.
        void OnUpdate() override { out->push_back(engine::Input::MouseScrollDelta().y); }
    };
    eng.CreateObject("Reader")->AddComponent<Reader>()->out = &turns;
    Run("frames 1\nwheel 1.5\nframes 2\nwheel -0.5\nframes 1\n");
    // Four frames: none before the first turn, then 1.5, back to 0 in the second frame of "frames
    // 2", and -0.5 in the last. A turn that lasted would show 1.5 twice.
    EXPECT_THAT(turns, ElementsAre(0.0f, 1.5f, 0.0f, -0.5f));
}

TEST_F(ScriptRunTest, FindsObjectsByPathWithAnOptionalSceneName)
{
    // Created in the active scene, which is A after SetUp; the lookups with a scene prefix below
    // depend on that.
    auto* root = eng.CreateObject("Canvas");
    auto* dialog = eng.CreateObject("Dialog", &root->GetTransform());
    auto* button = eng.CreateObject("Button OK", &dialog->GetTransform());
    EXPECT_EQ(driver.Find("Canvas/Dialog/Button OK"), button);
    EXPECT_EQ(driver.Find("A:Canvas/Dialog"), dialog);
    // The prefix limits the search to that scene: the canvas exists, but not in B.
    EXPECT_EQ(driver.Find("B:Canvas"), nullptr);
    dialog->SetActive(false);
    // The button itself was not switched off; its inactive parent is enough to hide it from the
    // search, as it would be hidden from a player.
    EXPECT_EQ(driver.Find("Canvas/Dialog/Button OK"), nullptr);
}

} // namespace

#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/form_controls.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace {

// Counts clicks delivered by the event system, without a Button component, so the test depends
// only on the pointer events.
struct ClickCounter : engine::Component, engine::ui::IPointerClickHandler {
    int clicks = 0;
    void OnPointerClick(const engine::ui::PointerEventData&) override { ++clicks; }
};

TEST(DriverTapTest, TapReachesTheElementThroughThePointerEvents)
{
    engine::Engine eng;
    eng.CreateScene("Main");
    // Without an event system no pointer event would be sent and the tap would count nothing.
    eng.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
    auto* canvasObject = eng.CreateObject("Canvas");
    canvasObject->AddComponent<engine::ui::Canvas>();
    canvasObject->AddComponent<engine::ui::RectTransform>();
    auto* button = eng.CreateObject("Button", &canvasObject->GetTransform());
    auto* rect = button->AddComponent<engine::ui::RectTransform>();
    rect->SetSizeDelta({200, 80});
    rect->SetAnchoredPosition({300, -100});
    button->AddComponent<engine::ui::Image>();
    auto* counter = button->AddComponent<ClickCounter>();
    eng.Step();

    tools::GameDriver driver(eng);
    // The test steps no frame between this and the count, so Tap itself has to run the frames for
    // press and release.
    ASSERT_TRUE(driver.Tap("Canvas/Button"));
    EXPECT_EQ(counter->clicks, 1);
    // A press somewhere else clicks nothing.
    driver.TouchDown(0, {5, 5});
    // Press and release each get their own frame; with both set before a single step, the press
    // might never be seen as one.
    driver.Step();
    driver.TouchUp(0);
    driver.Step();
    EXPECT_EQ(counter->clicks, 1);
}

// The form-control verbs work a control only through a touch that reaches
// it: a control that takes no touch, or one under a cover, stays as it was
// and the script stops saying why.
class DriverFormControlTest : public ::testing::Test {
public:
    engine::Engine eng;
    // Holds a reference to the engine above, so it must stay declared after it.
    tools::GameDriver driver{eng};
    engine::ui::Dropdown* year = nullptr;
    engine::ui::Toggle* sound = nullptr;
    engine::ui::InputField* name = nullptr;
    // Texts reported by the field when editing ends, so a test can tell one finished entry from a
    // report per letter.
    std::vector<std::string> edits;

    // The scene is built here and not in SetUp; members with initializers, `canvas` included, are
    // already set when this body runs, so their order below does not undo it.
    DriverFormControlTest()
    {
        eng.CreateScene("Main");
        eng.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        canvas = eng.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::RectTransform>();
        year = Control<engine::ui::Dropdown>("Year", {-300, 0});
        year->AddOptions({"2000", "2001", "-"});
        // Starts on "-", the third option at index 2, so a successful pick of either year changes
        // the value and a refused one leaves 2.
        year->SetValueWithoutNotify(2);
        sound = Control<engine::ui::Toggle>("Sound", {0, 0});
        name = Control<engine::ui::InputField>("Name", {300, 0});
        name->onEndEdit.Add([this](const std::string& text) { edits.push_back(text); });
        eng.Step();
    }
    // Places a 200 by 80 control on the canvas. T must have an m_Image member: the image on the
    // same object is what touches hit, and the tests switch its raycast target off to make the
    // control untouchable.
    template <typename T>
    T* Control(const char* objectName, engine::Vector2 at)
    {
        auto* o = eng.CreateObject(objectName, &canvas->GetTransform());
        auto* rect = o->AddComponent<engine::ui::RectTransform>();
        // With centres 300 apart, controls of this width leave gaps of 100, so none covers its
        // neighbour.
        rect->SetSizeDelta({200, 80});
        rect->SetAnchoredPosition(at);
        auto* image = o->AddComponent<engine::ui::Image>();
        auto* control = o->AddComponent<T>();
        control->m_Image = image;
        return control;
    }
    // An image in front of the control at `at`, taking its touches.
    void Cover(engine::Vector2 at)
    {
        auto* o = eng.CreateObject("Cover", &canvas->GetTransform());
        auto* rect = o->AddComponent<engine::ui::RectTransform>();
        // Ten units larger than a control on each side, yet still clear of the next one: a cover
        // at 0 spans -110 to 110, and the neighbours begin at -200 and 200.
        rect->SetSizeDelta({220, 100});
        rect->SetAnchoredPosition(at);
        o->AddComponent<engine::ui::Image>();
        // The cover is in place in a stepped frame before the script's touch is tried.
        eng.Step();
    }
    tools::ScriptRun Run(const std::string& text)
    {
        auto p = ParseScript(text);
        EXPECT_EQ(p.error, "") << text;
        return tools::RunScript(p.commands, driver, [](const std::string&) {});
    }
    engine::SceneObject* canvas = nullptr;
};

TEST_F(DriverFormControlTest, EachVerbWorksItsControlThroughATouch)
{
    // An empty message means the run reached its end; all three verbs share one run, so each also
    // has to leave the screen usable for the next.
    EXPECT_EQ(Run("pick 2001 Canvas/Year\nswitch Canvas/Sound\ntype Vesk01 Canvas/Name\n").message, "");
    // "2001" is the second of the three options, so its index is 1.
    EXPECT_EQ(year->Value(), 1);
    EXPECT_FALSE(year->IsExpanded()) << "the list closes with the choice";
    EXPECT_TRUE(sound->IsOn());
    EXPECT_EQ(name->Text(), "Vesk01");
    // Exactly one entry: the typed text is reported once, at the end, and not letter by letter.
    EXPECT_THAT(edits, ElementsAre("Vesk01"));
    // The verb turns the toggle over rather than setting it, so the same line a second time
    // switches it off.
    EXPECT_EQ(Run("switch Canvas/Sound\n").message, "");
    EXPECT_FALSE(sound->IsOn());
}

TEST_F(DriverFormControlTest, AControlTheTouchDoesNotReachStaysAsItWas)
{
    struct Case {
        const char* what;
        const char* line;
        // Empty for cases that need no preparation; calling an empty std::function would throw,
        // hence the test before the call in the loop.
        std::function<void(DriverFormControlTest&)> before;
        const char* error;
    };
    const Case cases[] = {
        {"no such option", "pick 1999 Canvas/Year\n", nullptr, "offers no option \"1999\""},
        {"nothing there", "pick 2000 Canvas/Month\n", nullptr, "nothing at"},
        {"not a dropdown", "pick 2000 Canvas/Sound\n", nullptr, "is no dropdown"},
        {"an untouchable dropdown", "pick 2000 Canvas/Year\n",
         [](DriverFormControlTest& t) { t.year->m_Image->SetRaycastTarget(false); }, "takes no touch at"},
        {"a covered dropdown", "pick 2000 Canvas/Year\n",
         [](DriverFormControlTest& t) {
             t.Cover({-300, 0});
         },
         "is covered at"},
        {"a covered switch", "switch Canvas/Sound\n",
         [](DriverFormControlTest& t) {
             t.Cover({0, 0});
         },
         "is covered at"},
        {"a covered field", "type Vesk01 Canvas/Name\n",
         [](DriverFormControlTest& t) {
             t.Cover({300, 0});
         },
         "is covered at"},
    };
    for (const Case& c : cases) {
        DriverFormControlTest* t = this;
        if (c.before) {
            c.before(*t);
        }
        // Each line parses cleanly, so the failure must come from trying the control while the
        // script runs.
        const tools::ScriptRun r = Run(c.line);
        EXPECT_EQ(r.outcome, tools::ScriptOutcome::ExpectationFailed) << c.what;
        EXPECT_THAT(r.message, HasSubstr(c.error)) << c.what;
        // All three controls are checked in every case, not just the one aimed at, so a touch that
        // landed on another control would be noticed too.
        EXPECT_EQ(year->Value(), 2) << c.what;
        EXPECT_FALSE(sound->IsOn()) << c.what;
        EXPECT_EQ(name->Text(), "") << c.what;
        // The next case starts uncovered and touchable.
        for (engine::SceneObject* cover = driver.Find("Canvas/Cover"); cover != nullptr;
             cover = driver.Find("Canvas/Cover")) {
            // The object is looked up again after a frame, because a destroyed object may stay
            // findable until the frame ends; the loop goes on until none is left.
            engine::Destroy(cover);
            eng.Step();
        }
        // Undoes the untouchable case; for the others it is already true and nothing changes.
        year->m_Image->SetRaycastTarget(true);
    }
}

TEST(ScriptParseTest, TheFormVerbsTakeAWordAndAPath)
{
    // One word is not enough for pick and type, and the parser says so before anything runs.
    EXPECT_THAT(ParseScript("pick 1990\n").error, HasSubstr("line 1: pick takes a word and a path"));
    EXPECT_THAT(ParseScript("type Vesk\n").error, HasSubstr("line 1: type takes a word and a path"));
    EXPECT_THAT(ParseScript("switch\n").error, HasSubstr("line 1: expected 'switch PATH'"));
    const auto p = ParseScript("pick 1990 Dialog/Birth Date/Year\n");
    ASSERT_EQ(p.error, "");
    // The parser checks that a word and a path are there but keeps them as one argument. The path
    // itself may contain spaces, as "Birth Date" does, so the value ends at the first space.
    EXPECT_THAT(p.commands[0].args, ElementsAre("1990 Dialog/Birth Date/Year"));
}

// A player's click on a link in an in-app page: a private scheme's link
// reaches the view as its message, an address opens in the view; a page not
// shown takes no click.
TEST(DriverLinkTest, ALinkClickRaisesThePagesEvents)
{
    engine::Engine eng;
    eng.CreateScene("Main");
    engine::Screen::SetResolution(1080, 1920);
    auto* canvasObject = eng.CreateObject("Canvas");
    canvasObject->AddComponent<engine::ui::Canvas>();
    canvasObject->AddComponent<engine::ui::RectTransform>();
    auto* page = eng.CreateObject("Page", &canvasObject->GetTransform());
    page->AddComponent<engine::ui::RectTransform>()->SetSizeDelta({800, 1200});
    auto* view = page->AddComponent<engine::WebView>();
    eng.Step();
    tools::GameDriver driver(eng);
    // Returns only the run's message, which is empty on success, so one comparison covers both
    // outcome and reason.
    const auto run = [&driver](const std::string& text) {
        auto p = tools::ParseScript(text);
        EXPECT_EQ(p.error, "") << text;
        return tools::RunScript(p.commands, driver, [](const std::string&) {}).message;
    };
    // The view exists but has not opened anything yet, so there is no page to click in.
    EXPECT_THAT(run("link https://vesk.example/a Canvas/Page\n"), HasSubstr("shows no page"));

    // The history belongs to the class and outlives a test, so it is emptied here and again at the
    // end, to keep other tests' addresses out of the exact comparison.
    engine::UrlOpener::ClearHistory();
    view->Open("https://vesk.example/info");
    eng.Step();
    EXPECT_EQ(run("link https://vesk.example/news Canvas/Page\n"), "");
    ASSERT_NE(view->Native(), nullptr);
    EXPECT_EQ(view->Native()->loadedUrl, "https://vesk.example/news");
    // Following the link added a step to the page's history instead of replacing the first
    // address.
    EXPECT_TRUE(view->CanGoBack());
    EXPECT_EQ(run("link ext://https//vesk.example/store Canvas/Page\n"), "");
    EXPECT_THAT(engine::UrlOpener::OpenedHistory(), ElementsAre("https://vesk.example/store"));
    EXPECT_EQ(view->Native()->loadedUrl, "https://vesk.example/news") << "the page stays";
    EXPECT_EQ(run("link help://page1 Canvas/Page\n"), "");
    // The count of 1 is the store address from before; the help link added none.
    EXPECT_EQ(engine::UrlOpener::OpenedHistory().size(), 1u) << "help is swallowed";
    // A script link is refused with an error rather than loaded, and the run stops there.
    EXPECT_THAT(run("link javascript:alert(1) Canvas/Page\n"), HasSubstr("is no address"));
    EXPECT_THAT(tools::ParseScript("link Canvas/Page\n").error, HasSubstr("link takes a link and a path"));
    engine::UrlOpener::ClearHistory();
}

} // namespace
