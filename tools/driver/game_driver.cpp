/*
 * Holds virtual fingers and turns them into touch and mouse input just before each engine frame,
 * so taps, drags and scrolling reach the game through its input system. A gesture finds its
 * element by object path, asks finger::WhyUntouchable for a point to press, changes the held
 * fingers and steps frames so that the game can react. Form controls are tapped first, and then
 * the new value of a dropdown or text field is set on the component directly; web links are raised
 * as events on the view. The command methods pass their words to callbacks that other code
 * installs. These callbacks are static, so all drivers in the process share them, while the
 * fingers belong to one driver.
 */
#include "tools/driver/game_driver.h"

#include <algorithm>

#include "platform/engine/input.h"
#include "platform/ui/form_controls.h"
#include "platform/ui/raycast.h"
#include "platform/ui/scroll_rect.h"
#include "platform/webview/web_view.h"
#include "ui/script_finger.h"

namespace tools {
namespace {
// The query lives in a function-local static, so it is constructed on first use and can be
// installed even from another file's static initialiser. There is one slot for the process: a
// later install replaces the earlier one. The other accessors below work the same way.
GameDriver::DialogQuery& DialogQueryRef()
{
    static GameDriver::DialogQuery query;
    return query;
}
} // namespace

// Sends one touch per held finger and then moves each finger's state on by a frame. A press and a
// lift made before the same frame are spread over two: the first call reports Began and keeps the
// finger, the second reports Ended and erases it.
void GameDriver::InjectFrame()
{
    std::vector<engine::Touch> touches;
    // The touches carry the engine's fixed default step as their time, not a measured one, so a
    // run does not depend on how fast the machine is.
    const float dt = static_cast<float>(engine::Engine::kDefaultFrameStep);
    for (auto it = m_fingers.begin(); it != m_fingers.end();) {
        Finger& f = it->second;
        engine::Touch t;
        t.fingerId = it->first;
        t.position = f.position;
        // The delta is measured from the position last injected. A finger at x 10 that is moved to
        // 20 and then to 50 between two frames gives one Moved touch with a delta of 40.
        t.deltaPosition = f.began ? engine::Vector2{} : f.position - f.last;
        t.deltaTime = dt;
        if (f.began) {
            t.phase = engine::TouchPhase::Began;
        } else if (f.lifting) {
            // A finger that is moved and lifted before the same frame shows only Ended; the last
            // stretch of its way is still in the delta.
            t.phase = engine::TouchPhase::Ended;
        } else if (f.position == f.last) {
            t.phase = engine::TouchPhase::Stationary;
        } else {
            t.phase = engine::TouchPhase::Moved;
        }
        touches.push_back(t);
        // A finger that begins and lifts before a frame shows both: began now,
        // ended in the next frame.
        const bool ends = f.lifting && !f.began;
        // This must come after `ends` is worked out. Cleared earlier, a finger pressed and lifted
        // between two frames would be erased right after its Began, and the game would never see
        // its Ended.
        f.began = false;
        f.last = f.position;
        // erase returns the iterator after the removed finger, so the loop goes on without using
        // one that is no longer valid.
        it = ends ? m_fingers.erase(it) : std::next(it);
    }
    if (!touches.empty()) {
        engine::InputInjector::SetTouches(std::move(touches));
    }
    // The mouse mirrors the first finger, as on a device without touches.
    if (!m_fingers.empty()) {
        // The map is ordered by id, so this is the held finger with the lowest id, not the one
        // pressed first. A finger that ended in this frame is already gone; if it was the only
        // one, no mouse position is sent.
        engine::InputInjector::SetMousePosition(m_fingers.begin()->second.position);
    }
}

void GameDriver::Step(int frames)
{
    // Quit and halt are asked again before each frame, so a frame that ends the game also stops
    // the rest of the count. The caller is not told that fewer frames ran.
    for (int i = 0; i < frames && !HasQuit() && HaltReason().empty(); ++i) {
        // The input has to be in place before the engine steps, or the frame would still read the
        // touches of the one before.
        InjectFrame();
        m_engine.Step();
    }
}

// `done` is not tested before the first frame, so a condition that already holds still costs one
// frame. Once the game has quit or halted, Step does nothing, but the loop goes on testing `done`
// until the count runs out.
bool GameDriver::StepUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        Step();
        if (done()) {
            return true;
        }
    }
    // This is the only test when `maxFrames` is zero or less. Otherwise it asks once more after
    // the last frame, so `done` has to bear being called twice for the same frame.
    return done();
}

bool GameDriver::StepUntilScene(std::string_view sceneName, int maxFrames)
{
    return StepUntil([&] { return ActiveScene() == sceneName; }, maxFrames);
}

void GameDriver::TouchDown(int finger, engine::Vector2 position)
{
    // Assigning replaces whatever state this id had, so pressing a finger that is already held
    // starts it again with a new Began.
    m_fingers[finger] = Finger{position, position, true, false};
}

void GameDriver::TouchMove(int finger, engine::Vector2 position)
{
    auto it = m_fingers.find(finger);
    // Moving a finger that is not held is ignored; it does not press one.
    if (it != m_fingers.end()) {
        it->second.position = position;
    }
}

void GameDriver::TouchUp(int finger)
{
    auto it = m_fingers.find(finger);
    if (it != m_fingers.end()) {
        // The finger is only marked here. It stays in the map, and IsHeld stays true, until
        // InjectFrame has reported its Ended.
        it->second.lifting = true;
    }
}

// Splits the path into views of the caller's string, then walks down from each matching root in
// turn. "Main:Canvas/ButtonOK" gives the scene "Main" and the parts "Canvas" and "ButtonOK". Null
// means that no loaded scene has an active object there.
engine::SceneObject* GameDriver::Find(std::string_view path) const
{
    std::string_view sceneName;
    // Only the first ':' separates the scene. An object whose own name holds a ':' needs a prefix
    // before it; a bare leading ':' leaves the scene name empty, which matches every scene.
    if (const size_t colon = path.find(':'); colon != std::string_view::npos) {
        sceneName = path.substr(0, colon);
        path = path.substr(colon + 1);
    }
    std::vector<std::string_view> parts;
    // Running while `start` equals the size keeps an empty last part: "Canvas/" gives "Canvas" and
    // "", and so asks for a child with an empty name. An empty path gives one empty part, which is
    // turned down below.
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty() || parts.front().empty()) {
        return nullptr;
    }
    for (int s = 0; s < m_engine.LoadedSceneCount(); ++s) {
        engine::Scene* scene = m_engine.GetSceneAt(s);
        if (!sceneName.empty() && scene->Name() != sceneName) {
            continue;
        }
        for (engine::SceneObject* root : scene->RootObjects()) {
            if (!root->IsAlive() || !root->ActiveInHierarchy() || root->Name() != parts.front()) {
                continue;
            }
            engine::SceneObject* node = root;
            for (size_t i = 1; i < parts.size() && node != nullptr;) {
                // An object made from a content key ("UI/Event/TapPrompt(Clone)")
                // has slashes in its name: a step that names no child takes
                // the next parts with it.
                engine::SceneObject* next = nullptr;
                std::string name;
                size_t used = i;
                // The name grows until a child matches, so the shortest match wins. For
                // "Canvas/UI/Event/TapPrompt(Clone)" the children of Canvas are compared with
                // "UI", then "UI/Event", then "UI/Event/TapPrompt(Clone)". If a child named "UI"
                // exists, it is taken and the longer names are not tried.
                while (next == nullptr && used < parts.size()) {
                    name += (used == i ? "" : "/") + std::string(parts[used]);
                    ++used;
                    for (engine::Transform* child : node->GetTransform().Children()) {
                        engine::SceneObject& c = child->GetSceneObject();
                        if (c.IsAlive() && c.ActiveInHierarchy() && c.Name() == name) {
                            next = &c;
                            break;
                        }
                    }
                }
                // A null `next` means that the remaining parts ran out without a match. The walk
                // ends, and the next root of the same name is tried; among children of the same
                // name only the first is followed.
                node = next;
                i = used;
            }
            if (node != nullptr) {
                return node;
            }
        }
    }
    return nullptr;
}

bool GameDriver::Tap(std::string_view path, int finger)
{
    std::string error;
    return Tap(path, error, finger);
}

// On success `error` is left empty, since it takes the empty answer of WhyUntouchable, which also
// supplies the point to press.
bool GameDriver::Tap(std::string_view path, std::string& error, int finger)
{
    engine::SceneObject* target = Find(path);
    if (target == nullptr) {
        error = "nothing to tap at \"" + std::string(path) + "\"";
        return false;
    }
    engine::Vector2 at;
    error = finger::WhyUntouchable(*target, at);
    if (!error.empty()) {
        return false;
    }
    // Press and release each get a frame of their own, so the game sees Began and then Ended.
    // `target` must not be used from here on, because the game may destroy it in either frame.
    TouchDown(finger, at);
    Step();
    TouchUp(finger);
    Step();
    return true;
}

bool GameDriver::Drag(std::string_view path, float dx, float dy, int frames, std::string& error)
{
    engine::SceneObject* target = Find(path);
    if (target == nullptr) {
        error = "nothing to drag at \"" + std::string(path) + "\"";
        return false;
    }
    engine::Vector2 at;
    error = finger::WhyUntouchable(*target, at);
    if (!error.empty()) {
        return false;
    }
    DragFrom(at, {at.x + dx, at.y + dy}, frames);
    return true;
}

// Takes `frames` + 2 steps: one for the press, `frames` for the movement and one for the lift. A
// way of 100 pixels over 4 frames puts the finger at 25, 50, 75 and 100. The lift comes a frame
// after the last move, so the Ended touch has no delta.
void GameDriver::DragFrom(engine::Vector2 from, engine::Vector2 to, int frames)
{
    // At least one moving frame is needed: with zero the finger would lift where it went down and
    // never reach `to`.
    frames = std::max(frames, 1);
    TouchDown(0, from);
    Step();
    for (int i = 1; i <= frames; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(frames);
        TouchMove(0, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        Step();
    }
    TouchUp(0);
    Step();
}

// Checks the element, drags the view towards it and checks again, until the element can be pressed
// or a reason to give up appears. With `maxDrags` at zero it only checks.
bool GameDriver::ScrollTo(std::string_view path, int maxDrags, std::string& error)
{
    engine::SceneObject* target = Find(path);
    if (target == nullptr) {
        error = "nothing to scroll to at \"" + std::string(path) + "\"";
        return false;
    }
    // Each drag steps frames in which the game may destroy the element or its scroll view, so both
    // are kept as handles and tested again before use.
    engine::Handle<engine::SceneObject> held(target);
    auto* scroll = target->GetComponentInParent<engine::ui::ScrollRect>();
    if (scroll == nullptr || scroll->Viewport() == nullptr || scroll->Content() == nullptr) {
        error = "\"" + std::string(path) + "\" is in no scroll view";
        return false;
    }
    engine::Handle<engine::ui::ScrollRect> view(scroll);
    for (int i = 0;; ++i) {
        engine::Vector2 at;
        if (!held) {
            error = "\"" + std::string(path) + "\" went away while scrolling";
            return false;
        }
        const std::string why = finger::WhyUntouchable(*held, at);
        // Off the screen, outside the window or under what stands over the
        // scroll view (a footer) is a matter of scrolling; turned off is not.
        const bool covered = why.find(" is covered ") != std::string::npos;
        // The choice rests on the wording of WhyUntouchable's message: one with neither " lies o"
        // nor " is covered " ends the search at once. Those phrases have to stay the same in both
        // places. An empty message is the success case and clears `error`.
        if (why.empty() || (why.find(" lies o") == std::string::npos && !covered)) {
            error = why;
            return why.empty();
        }
        if (i >= maxDrags || !view) {
            error = why + " (after " + std::to_string(i) + " drags of its scroll view)";
            return false;
        }
        const engine::Rect w = engine::ui::WorldCornerBounds(*view->Viewport());
        const engine::Rect screen{0.0f, 0.0f, static_cast<float>(engine::Screen::Width()),
                                  static_cast<float>(engine::Screen::Height())};
        // The window is cut down to its part on the screen, since a finger can only press there;
        // the middle and the drag lengths are taken from that part.
        const float x0 = std::max(w.x, screen.x);
        const float x1 = std::min(w.xMax(), screen.xMax());
        const float y0 = std::max(w.y, screen.y);
        const float y1 = std::min(w.yMax(), screen.yMax());
        const engine::Vector2 middle{0.5f * (x0 + x1), 0.5f * (y0 + y1)};
        const engine::Vector2 goal = engine::ui::ScreenCenterOf(*held);
        // At most most of the window's height or width a drag.
        const float dx = view->m_Horizontal ? std::clamp(middle.x - goal.x, -0.4f * (x1 - x0), 0.4f * (x1 - x0)) : 0.0f;
        // The content follows the finger, so the drag is the way from the element to the middle.
        // With a visible height of 1000, a middle of 500 and an element at -700, the way is 1200
        // and is cut to 400, from 300 to 700. At most 0.2 of the size lies on either side of the
        // middle, so both ends stay inside the window.
        const float dy = view->m_Vertical ? std::clamp(middle.y - goal.y, -0.4f * (y1 - y0), 0.4f * (y1 - y0)) : 0.0f;
        const engine::Vector2 before = view->Content()->AnchoredPosition();
        // The drag starts a little off the middle so that the move passes the
        // drag threshold in its first frame.
        DragFrom({middle.x - dx * 0.5f, middle.y - dy * 0.5f}, {middle.x + dx * 0.5f, middle.y + dy * 0.5f}, 6);
        // Content that has not moved is at its end or does not answer, and more drags would change
        // nothing. If the view went away during the drag, this test is passed over and the next
        // round reports it.
        if (view && view->Content() != nullptr && view->Content()->AnchoredPosition() == before) {
            error = why + " (its scroll view does not move further)";
            return false;
        }
    }
}

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The control of type T at `path`, or null with `error` set.
template <typename T>
T* ControlAt(const GameDriver& driver, std::string_view path, const char* kind, std::string& error)
{
    // Find returns active objects only, so a control that is switched off is reported as not
    // there, rather than as the wrong kind.
    engine::SceneObject* object = driver.Find(path);
    if (object == nullptr) {
        error = "nothing at " + Quoted(path);
        return nullptr;
    }
    T* control = object->GetComponent<T>();
    if (control == nullptr) {
        error = Quoted(path) + " is no " + kind;
    }
    return control;
}

} // namespace

// The tap only proves that a player could open the list. The option is then set on the component,
// without a touch on its row, so a row that could not be pressed would not be noticed here.
bool GameDriver::PickOption(std::string_view path, const std::string& option, std::string& error)
{
    auto* dropdown = ControlAt<engine::ui::Dropdown>(*this, path, "dropdown", error);
    if (dropdown == nullptr) {
        return false;
    }
    engine::Handle<engine::ui::Dropdown> held(dropdown);
    if (!Tap(path, error)) {
        return false;
    }
    if (!held) {
        error = "the dropdown at " + Quoted(path) + " went away at the touch";
        return false;
    }
    if (!held->IsExpanded()) {
        error = "the dropdown at " + Quoted(path) + " did not open to the touch";
        return false;
    }
    const auto& options = held->Options();
    for (size_t i = 0; i < options.size(); ++i) {
        // The text has to match exactly, and of two options with the same text the first is
        // chosen.
        if (options[i] == option) {
            held->SetValue(static_cast<int>(i));
            held->Hide();
            Step();
            return true;
        }
    }
    // The tap has already opened the list, so it is closed again before failing and does not stay
    // over the screen for the next command.
    held->Hide();
    error = "the dropdown at " + Quoted(path) + " offers no option " + Quoted(option);
    return false;
}

bool GameDriver::FlipSwitch(std::string_view path, std::string& error)
{
    auto* toggle = ControlAt<engine::ui::Toggle>(*this, path, "switch", error);
    if (toggle == nullptr) {
        return false;
    }
    engine::Handle<engine::ui::Toggle> held(toggle);
    // Read before the tap, as the later comparison needs the state from before the touch.
    const bool was = toggle->IsOn();
    if (!Tap(path, error)) {
        return false;
    }
    // A switch that the touch made go away, for example by closing its screen, counts as flipped,
    // because nothing is left to compare.
    if (held && held->IsOn() == was) {
        error = "the switch at " + Quoted(path) + " did not answer the touch";
        return false;
    }
    return true;
}

// No touch is injected here: the page is not made of scene objects that a finger could find, so
// the link is raised on the view as events. The checks before that stand for what a finger would
// need, a shown page with its middle on the screen.
bool GameDriver::ClickLink(std::string_view path, const std::string& link, std::string& error)
{
    engine::SceneObject* object = Find(path);
    if (object == nullptr) {
        error = "nothing at " + Quoted(path);
        return false;
    }
    auto* view = object->GetComponent<engine::WebView>();
    if (view == nullptr) {
        view = object->GetComponentInChildren<engine::WebView>();
    }
    if (view == nullptr) {
        error = Quoted(path) + " holds no web view";
        return false;
    }
    const engine::NativeWebViewState* native = view->Native();
    if (native == nullptr || !native->shown) {
        error = "the web view at " + Quoted(path) + " shows no page";
        return false;
    }
    const engine::Rect& page = native->referenceRect;
    // Only the middle of the page is tested. On a screen 1080 wide, a page at x 600 with a width
    // of 1000 has its middle at 1100 and is refused, though part of it shows.
    const float cx = page.x + page.width / 2;
    const float cy = page.y + page.height / 2;
    if (page.width <= 0 || page.height <= 0 || cx < 0 || cy < 0 || cx >= engine::Screen::Width() ||
        cy >= engine::Screen::Height()) {
        error = "the page of the web view at " + Quoted(path) + " lies off the screen";
        return false;
    }
    const size_t separator = link.find("://");
    const std::string scheme = separator == std::string::npos ? std::string() : link.substr(0, separator);
    const bool added = !scheme.empty() &&
        std::find(native->schemes.begin(), native->schemes.end(), scheme) != native->schemes.end();
    // Added schemes are tested first, so a link whose scheme the view added arrives as a message
    // even if it could also be opened as an address.
    if (added) {
        view->RaiseMessage(scheme, link);
    } else if (engine::WebView::IsOpenableAddress(link)) {
        view->RaisePageStarted(link);
        view->RaisePageFinished(200, link);
    } else {
        error = "the link " + Quoted(link) + " is no address and no scheme the view added";
        return false;
    }
    Step();
    return true;
}

bool GameDriver::TypeText(std::string_view path, const std::string& text, std::string& error)
{
    auto* field = ControlAt<engine::ui::InputField>(*this, path, "text field", error);
    if (field == nullptr) {
        return false;
    }
    engine::Handle<engine::ui::InputField> held(field);
    // The field takes the touch that brings the keyboard up only when the
    // touch reaches it.
    if (!Tap(path, error)) {
        return false;
    }
    if (!held) {
        error = "the text field at " + Quoted(path) + " went away at the touch";
        return false;
    }
    // The whole text is handed over in one call, so nothing that reacts to single keys is
    // exercised.
    held->EndEdit(text);
    Step();
    return true;
}

std::string GameDriver::ActiveScene() const
{
    const engine::Scene* s = m_engine.ActiveScene();
    // No active scene gives an empty name, so waiting for a scene named "" would succeed while
    // none is active.
    return s ? s->Name() : std::string();
}

std::vector<std::string> GameDriver::OpenDialogs() const
{
    const DialogQuery& q = DialogQueryRef();
    return q ? q() : std::vector<std::string>{};
}

// Installing an empty function takes the query out again, and OpenDialogs goes back to reporting
// none.
void GameDriver::SetOpenDialogsQuery(DialogQuery query) { DialogQueryRef() = std::move(query); }

namespace {
GameDriver::DialogOpener& DialogOpenerRef()
{
    static GameDriver::DialogOpener opener;
    return opener;
}
} // namespace

bool GameDriver::OpenDialog(const std::string& kind) const
{
    const DialogOpener& open = DialogOpenerRef();
    // The slot is tested first because calling an empty std::function throws
    // std::bad_function_call.
    return open && open(kind);
}

void GameDriver::SetDialogOpener(DialogOpener opener) { DialogOpenerRef() = std::move(opener); }

namespace {
GameDriver::WidgetRunner& WidgetRunnerRef()
{
    static GameDriver::WidgetRunner runner;
    return runner;
}
GameDriver::WidgetSampleRunner& WidgetSampleBRunnerRef()
{
    static GameDriver::WidgetSampleRunner runner;
    return runner;
}
} // namespace

bool GameDriver::WidgetCommand(const std::string& line, std::string& error) const
{
    const WidgetRunner& run = WidgetRunnerRef();
    if (!run) {
        error = "no widget sample is installed";
        return false;
    }
    // `run` refers to the slot itself, not to a copy, so a runner must not install another one in
    // its place while it is running.
    return run(line, error);
}

void GameDriver::SetWidgetRunner(WidgetRunner runner) { WidgetRunnerRef() = std::move(runner); }
// This runner's signature has no error text, so the caller cannot tell a missing runner from a
// command that failed.
bool GameDriver::WidgetSampleB(const std::vector<std::string>& args) const
{
    const WidgetSampleRunner& run = WidgetSampleBRunnerRef();
    return run && run(args);
}

void GameDriver::SetWidgetSampleBRunner(WidgetSampleRunner runner) { WidgetSampleBRunnerRef() = std::move(runner); }

namespace {
GameDriver::GachaRunner& GachaRunnerRef()
{
    static GameDriver::GachaRunner runner;
    return runner;
}
} // namespace

// A missing runner is reported here; any other failure and its text come from the runner. The
// commands below that use the same runner type follow this pattern.
bool GameDriver::Gacha(const std::vector<std::string>& args, std::string& error) const
{
    const GachaRunner& run = GachaRunnerRef();
    if (!run) {
        error = "no gacha runner is installed";
        return false;
    }
    return run(args, error);
}

void GameDriver::SetGachaRunner(GachaRunner runner) { GachaRunnerRef() = std::move(runner); }

namespace {
// The type is shared with the gacha command, but each command has its own slot, so installing one
// runner leaves the others alone.
GameDriver::GachaRunner& RunRunnerRef()
{
    static GameDriver::GachaRunner runner;
    return runner;
}
GameDriver::GachaRunner& CourseRunnerRef()
{
    static GameDriver::GachaRunner runner;
    return runner;
}
GameDriver::GachaRunner& HomeRunnerRef()
{
    static GameDriver::GachaRunner runner;
    return runner;
}
GameDriver::GachaRunner& RunScreenRunnerRef()
{
    static GameDriver::GachaRunner runner;
    return runner;
}
} // namespace

bool GameDriver::Run(const std::vector<std::string>& args, std::string& error) const
{
    const GachaRunner& run = RunRunnerRef();
    if (!run) {
        error = "no run runner is installed";
        return false;
    }
    return run(args, error);
}

void GameDriver::SetRunRunner(GachaRunner runner) { RunRunnerRef() = std::move(runner); }

bool GameDriver::Course(const std::vector<std::string>& args, std::string& error) const
{
    const GachaRunner& run = CourseRunnerRef();
    if (!run) {
        error = "no course select runner is installed";
        return false;
    }
    return run(args, error);
}

void GameDriver::SetCourseRunner(GachaRunner runner) { CourseRunnerRef() = std::move(runner); }

bool GameDriver::Home(const std::vector<std::string>& args, std::string& error) const
{
    const GachaRunner& run = HomeRunnerRef();
    if (!run) {
        error = "no home screen runner is installed";
        return false;
    }
    return run(args, error);
}

void GameDriver::SetHomeRunner(GachaRunner runner) { HomeRunnerRef() = std::move(runner); }

namespace {
GameDriver::GachaRunner& ShopRunnerRef()
{
    static GameDriver::GachaRunner runner;
    return runner;
}
} // namespace

bool GameDriver::Shop(const std::vector<std::string>& args, std::string& error) const
{
    const GachaRunner& run = ShopRunnerRef();
    if (!run) {
        error = "no shop runner is installed";
        return false;
    }
    return run(args, error);
}

void GameDriver::SetShopRunner(GachaRunner runner) { ShopRunnerRef() = std::move(runner); }

namespace {
GameDriver::GachaRunner& TutorialRunnerRef()
{
    static GameDriver::GachaRunner runner;
    return runner;
}
} // namespace

bool GameDriver::Tutorial(const std::vector<std::string>& args, std::string& error) const
{
    const GachaRunner& run = TutorialRunnerRef();
    if (!run) {
        error = "no tutorial runner is installed";
        return false;
    }
    return run(args, error);
}

void GameDriver::SetTutorialRunner(GachaRunner runner) { TutorialRunnerRef() = std::move(runner); }

namespace {
GameDriver::GachaRunner& RoomRunnerRef()
{
    static GameDriver::GachaRunner runner;
    return runner;
}

GameDriver::GachaRunner& DebugRunnerRef()
{
    static GameDriver::GachaRunner runner;
    return runner;
}
} // namespace

bool GameDriver::Room(const std::vector<std::string>& args, std::string& error) const
{
    const GachaRunner& run = RoomRunnerRef();
    if (!run) {
        error = "no room runner is installed";
        return false;
    }
    return run(args, error);
}

void GameDriver::SetRoomRunner(GachaRunner runner) { RoomRunnerRef() = std::move(runner); }

bool GameDriver::Debug(const std::vector<std::string>& args, std::string& error) const
{
    const GachaRunner& run = DebugRunnerRef();
    if (!run) {
        // An empty slot is the normal state in the other programs, so the message says where the
        // commands work rather than that a runner is missing.
        error = "the debug commands run only in vesk-debug";
        return false;
    }
    return run(args, error);
}

void GameDriver::SetDebugRunner(GachaRunner runner) { DebugRunnerRef() = std::move(runner); }

bool GameDriver::RunScreen(const std::vector<std::string>& args, std::string& error) const
{
    const GachaRunner& run = RunScreenRunnerRef();
    if (!run) {
        error = "no runner of the run's panels is installed";
        return false;
    }
    return run(args, error);
}

void GameDriver::SetRunScreenRunner(GachaRunner runner) { RunScreenRunnerRef() = std::move(runner); }

namespace {
GameDriver::GachaRunner& DeviceRunnerRef()
{
    static GameDriver::GachaRunner runner;
    return runner;
}
std::function<bool()>& QuitQueryRef()
{
    static std::function<bool()> query;
    return query;
}
} // namespace

bool GameDriver::Device(const std::vector<std::string>& args, std::string& error) const
{
    const GachaRunner& run = DeviceRunnerRef();
    if (!run) {
        error = "no device runner is installed";
        return false;
    }
    return run(args, error);
}

void GameDriver::SetDeviceRunner(GachaRunner runner) { DeviceRunnerRef() = std::move(runner); }

// Without a query the app counts as not quit. Step asks before every frame, so the query should be
// cheap and change nothing.
bool GameDriver::HasQuit() const { return QuitQueryRef() && QuitQueryRef()(); }

namespace {
std::function<std::string()>& HaltQueryRef()
{
    static std::function<std::string()> query;
    return query;
}
} // namespace

// Any text that is not empty stops Step, so a query must return "" while the game can go on.
// Without a query the game never halts.
std::string GameDriver::HaltReason() const { return HaltQueryRef() ? HaltQueryRef()() : std::string(); }

void GameDriver::SetHaltQuery(std::function<std::string()> query) { HaltQueryRef() = std::move(query); }

void GameDriver::SetQuitQuery(std::function<bool()> query) { QuitQueryRef() = std::move(query); }

namespace {
GameDriver::GachaRunner& TransferRunnerRef()
{
    static GameDriver::GachaRunner runner;
    return runner;
}
} // namespace

bool GameDriver::Transfer(const std::vector<std::string>& args, std::string& error) const
{
    const GachaRunner& run = TransferRunnerRef();
    if (!run) {
        error = "no transfer runner is installed";
        return false;
    }
    // The words are passed on unchecked, even when there are none, so the runner has to test their
    // count before reading them.
    return run(args, error);
}

void GameDriver::SetTransferRunner(GachaRunner runner) { TransferRunnerRef() = std::move(runner); }

namespace {
GameDriver::GachaRunner& ClockRunnerRef()
{
    static GameDriver::GachaRunner runner;
    return runner;
}
} // namespace

bool GameDriver::Clock(const std::vector<std::string>& args, std::string& error) const
{
    const GachaRunner& run = ClockRunnerRef();
    if (!run) {
        error = "no clock runner is installed";
        return false;
    }
    return run(args, error);
}

// An empty function uninstalls the runner, and Clock then fails with its own message instead of
// calling it.
void GameDriver::SetClockRunner(GachaRunner runner) { ClockRunnerRef() = std::move(runner); }

} // namespace tools
