/*
 * Builds a scene that shows a set of UI widgets side by side and drives them with one-line text
 * commands. RunWidgetSampleACommand checks a line with CheckWidgetSampleACommand, then "open"
 * changes to the scene, while the other actions need the scene's live WidgetSampleA component.
 * BuildScene creates the widgets and stores them in that component's handles, which OnStart then
 * wires up. What happens afterwards comes back as text through one shared reporter, either from
 * widget callbacks or from the state comparison in OnLateUpdate. Register the scene before opening
 * it, and set the reporter before the first line you want to receive.
 */
#include "app/widget_sample_a.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "core/scene_controller.h"
#include "core/screen_raycast.h"
#include "core/ui_touch_point.h"
#include "platform/os/text_excerpt.h"
#include "platform/particles/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/webview/url_opener.h"
#include "ui/dialog_tab_controller.h"
#include "ui/move_target.h"
#include "ui/ui_common_menu.h"
#include "ui/ui_hyper_link_on_rich_text.h"
#include "ui/ui_pop_up.h"
#include "ui/ui_scroll_check_into_vertical_area.h"
#include "ui/ui_text_line_scroll.h"
#include "ui/unmask_raycast_filter.h"
#include "ui/util_partical_system.h"
#include "ui/widget_templates.h"

using namespace QX::ZLUI;

namespace {

// The function-local static is built on first use and outlives the scene, so a reporter set once
// keeps working when the scene is opened again. Returning a reference lets
// SetWidgetSampleAReporter assign to it.
std::function<void(const std::string&)>& Reporter()
{
    static std::function<void(const std::string&)> report;
    return report;
}

void Report(const std::string& line)
{
    // With no reporter set the line is dropped; calling an empty std::function would throw
    // std::bad_function_call.
    if (Reporter()) {
        Reporter()(line);
    }
}

const char* ToString(UIPopUpBase::Mode m)
{
    switch (m) {
    case UIPopUpBase::Mode::None: return "None";
    case UIPopUpBase::Mode::In: return "In";
    case UIPopUpBase::Mode::Show: return "Show";
    case UIPopUpBase::Mode::Out: return "Out";
    case UIPopUpBase::Mode::End: return "End";
    }
    // Reached when the value matches no case. Without a default label, the compiler can still warn
    // about an enumerator that has no case.
    return "?";
}

const char* ToString(UITextLineScroll::Mode m)
{
    switch (m) {
    case UITextLineScroll::Mode::None: return "None";
    case UITextLineScroll::Mode::StartScroll: return "StartScroll";
    case UITextLineScroll::Mode::WaitStart: return "WaitStart";
    case UITextLineScroll::Mode::Scroll: return "Scroll";
    case UITextLineScroll::Mode::Wait: return "Wait";
    }
    return "?";
}

// Rounds to one decimal, so 12.34 becomes "12.3". A number too long for the buffer is cut off by
// snprintf instead of running past its end.
std::string Fixed(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

// The scene's conductor: holds the widgets, wires their callbacks to the
// report and notes the state changes it sees once a frame.
class WidgetSampleA : public engine::Component {
public:
    // RunWidgetSampleACommand takes a null result to mean that the scene is not open.
    static WidgetSampleA* Current() { return s_current.Get(); }

    // BuildScene fills these handles after adding the component. The methods below dereference
    // them directly, so a new widget needs its handle set there before OnStart runs.
    engine::Handle<UIPopUpManager> popUps;
    engine::Handle<DialogTabController> tabs;
    engine::Handle<UICommonMenu> menu;
    engine::Handle<UITextLineScroll> marquee;
    engine::Handle<engine::ui::ScrollRect> list;
    engine::Handle<UnmaskRaycastFilter> overlay;
    engine::Handle<UIHyperLinkOnRichText> link;
    engine::Handle<MoveTarget> point;
    engine::Handle<engine::Transform> pointTarget;
    engine::Handle<engine::ParticleSystem> particles;
    engine::Handle<UtilParticalSystem> particleWatch;
    engine::Handle<UITouchPointManager> touchPoints;
    engine::Handle<ScreenRaycast> blocker;

    // Expects n within the range the command check allows, 1 to kToastTexts, because each label is
    // a text key with a number from 1: n = 2 queues the toasts ending in _1 and _2.
    void QueueToasts(int n)
    {
        for (int i = 0; i < n; ++i) {
            const std::string label = "UI_WIDGET_SAMPLE_TOAST_" + std::to_string(i + 1);
            // The callback captures its own copy of the label, since the toast can arrive long
            // after this loop pass has ended.
            engine::SceneObject* o = popUps->CreatePopUp(label, [label] { Report("toast \"" + label + "\" arrived"); });
            if (o != nullptr) {
                // The entry starts at None, so OnLateUpdate reports the toast as soon as it sees
                // it in another mode. Queueing the same label again adds a second entry that is
                // tracked separately.
                m_toasts.push_back({o->GetComponent<UIPopUpBase>(), label, UIPopUpBase::Mode::None});
            }
        }
        Report("toasts queued: " + std::to_string(popUps->QueuedCount()));
    }

    void Shot()
    {
        // The arrival callback captures nothing and goes through the free function Report, so it
        // does not depend on this component still existing.
        point->Shot(nullptr, pointTarget.Get(), -1.0f, 80.0f, QX::ZLUtil::EaseType::easeInQuad,
                    [] { Report("point arrived"); });
        Report("point shot");
    }

    // Reads the widgets at the moment of the call and leaves the values remembered by OnLateUpdate
    // alone, so asking for the state neither hides nor repeats a change line.
    void ReportState()
    {
        std::string s = "widgets: tab " + std::to_string(tabs->SelectIndex());
        // The word comes from IsShowable here, whereas the change lines in OnLateUpdate follow
        // PreShowable.
        s += ", menu " + std::string(menu->IsShowable() ? "shown" : "hidden");
        s += ", marquee " + std::string(ToString(marquee->GetMode())) + " x " + Fixed(marquee->ScrollX());
        s += ", toasts queued " + std::to_string(popUps->QueuedCount());
        // Busy count, then the size of the whole list: two busy entries out of ten read "2/10".
        s += ", touch points " + std::to_string(BusyTouchPoints()) + "/" +
            std::to_string(touchPoints->InfoList().size());
        s += ", blocker " + std::string(blocker->CanvasObj()->ActiveSelf() ? "on" : "off");
        s += ", overlay " + std::string(overlay->isActive() ? "on" : "off");
        Report(s);
    }

protected:
    // A later instance replaces the earlier one as the target of commands.
    void OnCreate() override { s_current = this; }

    void OnStart() override
    {
        tabs->Setup(0, [](int index) { Report("tab selected " + std::to_string(index)); });
        for (const char* name : {"MenuStart", "MenuOption"}) {
            // A name the menu does not have gives null and is passed over, leaving the other entry
            // wired.
            if (UICommonMenu::Info* info = menu->GetInfo(std::string(name))) {
                info->m_OnClickEvent.Add(
                    [](engine::SceneObject*, UICommonMenu::Info* i) { Report("menu \"" + i->m_Name + "\" clicked"); });
                info->m_OnDownEvent.Add(
                    [](engine::SceneObject*, UICommonMenu::Info* i) { Report("menu \"" + i->m_Name + "\" down"); });
            }
        }
        // Items are numbered from 0 in the order the search returns them, and that number is what
        // the into and outside lines show.
        int index = 0;
        for (auto* check : list->GetSceneObject().GetComponentsInChildren<UIScrollCheckIntoVerticalArea>(true)) {
            check->Setup(index++, [](int i, UIScrollCheckIntoVerticalArea::Result r) {
                Report("list item " + std::to_string(i) + " " +
                       (r == UIScrollCheckIntoVerticalArea::Result::Into ? "into" : "outside"));
            });
        }
        particleWatch->Setup([] { Report("particle effect stopped"); });
        // The histories may already hold links from before this scene. Starting at their current
        // sizes limits the reports to new ones: with 4 entries present, the first one reported is
        // index 4.
        m_openedSeen = engine::UrlOpener::OpenedHistory().size();
        m_refusedSeen = engine::UrlOpener::RefusedHistory().size();
    }

    // Compares current values with the last reported ones, once a frame. A state that comes and
    // goes between two calls leaves no line.
    void OnLateUpdate() override
    {
        for (auto& t : m_toasts) {
            // A toast whose handle has become empty counts as ended, so its End line is still
            // written even if the object vanished first.
            const UIPopUpBase::Mode now = t.toast ? t.toast->GetMode() : UIPopUpBase::Mode::End;
            if (now != t.last) {
                t.last = now;
                Report("toast \"" + t.label + "\" " + ToString(now));
            }
        }
        // Runs after the loop so that End is reported once before the entry goes. Erasing inside
        // the range-based loop would invalidate its iterators.
        std::erase_if(m_toasts, [](const Toast& t) { return t.last == UIPopUpBase::Mode::End; });
        // The remembered mode starts at None, so an idle marquee gives no line until its first
        // message starts.
        if (marquee->GetMode() != m_marqueeMode) {
            m_marqueeMode = marquee->GetMode();
            Report("marquee " + std::string(ToString(m_marqueeMode)) + " at x " + Fixed(marquee->ScrollX()) +
                   " (text " + Fixed(marquee->TextWidth()) + ", window " + Fixed(marquee->ScrollWidth()) + ")");
        }
        const int busy = BusyTouchPoints();
        if (busy != m_touchPoints) {
            m_touchPoints = busy;
            Report("touch points " + std::to_string(busy) + " busy of " +
                   std::to_string(touchPoints->InfoList().size()));
        }
        const auto& opened = engine::UrlOpener::OpenedHistory();
        // Catches up on all entries added since the last frame, not just the newest. This relies
        // on the history growing at its end, because the index is never moved back.
        for (; m_openedSeen < opened.size(); ++m_openedSeen) {
            Report("link opened \"" + opened[m_openedSeen] + "\"");
        }
        const auto& refused = engine::UrlOpener::RefusedHistory();
        for (; m_refusedSeen < refused.size(); ++m_refusedSeen) {
            Report("link refused \"" + refused[m_refusedSeen] + "\"");
        }
        // The remembered value starts as false, so a menu that is visible from the start gives one
        // "menu shown" line on the first update, and a hidden one gives none.
        if (menu->PreShowable() != m_menuShown) {
            m_menuShown = menu->PreShowable();
            Report(std::string("menu ") + (m_menuShown ? "shown" : "hidden"));
        }
    }

private:
    // One queued toast being followed. The label is kept here so that the End line can still name
    // the toast when its handle is empty; last is the mode most recently reported.
    struct Toast {
        engine::Handle<UIPopUpBase> toast;
        std::string label;
        UIPopUpBase::Mode last;
    };
    // Shared by ReportState and OnLateUpdate, so both count busy entries the same way.
    int BusyTouchPoints() const
    {
        int n = 0;
        for (const auto& info : touchPoints->InfoList()) {
            n += info.m_IsBusy ? 1 : 0;
        }
        return n;
    }

    static inline engine::Handle<WidgetSampleA> s_current;
    std::vector<Toast> m_toasts;
    UITextLineScroll::Mode m_marqueeMode = UITextLineScroll::Mode::None;
    int m_touchPoints = 0;
    size_t m_openedSeen = 0;
    size_t m_refusedSeen = 0;
    bool m_menuShown = false;
};

// Creates the template under parent, then places it. The template must be registered by then, as
// the result is dereferenced directly.
engine::SceneObject* At(const char* templateName, engine::SceneObject& parent, engine::Vector2 position)
{
    engine::SceneObject* o = engine::Instantiate(templateName, &parent.GetTransform());
    engine::ui::RectTransform::Of(*o).SetAnchoredPosition(position);
    return o;
}

void BuildScene()
{
    engine::SceneObject* canvasObject = engine::CreateObject("WidgetCanvas");
    engine::ui::RectTransform::Of(*canvasObject);
    canvasObject->AddComponent<engine::ui::Canvas>();

    // The component sits on an object of its own outside the canvases, and the handles are
    // assigned from here on as each widget is created.
    auto* sample = engine::CreateObject("WidgetSampleA")->AddComponent<WidgetSampleA>();
    sample->tabs = At("DialogTabStrip", *canvasObject, {-450, 150})->GetComponent<DialogTabController>();
    sample->menu = At("UICommonMenu", *canvasObject, {600, 250})->GetComponent<UICommonMenu>();
    sample->marquee = At("UITextLineScroll", *canvasObject, {600, -100})->GetComponent<UITextLineScroll>();
    sample->list = At("UIScrollList", *canvasObject, {-450, -380})->GetComponent<engine::ui::ScrollRect>();
    sample->link = At("UIHyperLinkText", *canvasObject, {600, -250})->GetComponent<UIHyperLinkOnRichText>();
    engine::SceneObject* point = At("MoveTargetPoint", *canvasObject, {-800, -450});
    sample->point = point->GetComponent<MoveTarget>();
    // A bare object that only marks the end point of the "shot" action. It lies opposite the
    // start: the point begins at (-800, -450) and the target is at (800, 450).
    engine::SceneObject* target = engine::CreateObject("PointTarget", &canvasObject->GetTransform());
    engine::ui::RectTransform::Of(*target).SetAnchoredPosition({800, 450});
    sample->pointTarget = &target->GetTransform();
    engine::SceneObject* effect = At("ParticleEffect", *canvasObject, {0, -450});
    sample->particles = effect->GetComponent<engine::ParticleSystem>();
    // Keeps the effect still until the "particle" action calls Play.
    sample->particles->Main().playOnAwake = false;
    sample->particleWatch = effect->GetComponent<UtilParticalSystem>();
    // The overlay filters touches only once the tutorial starts it.
    sample->overlay = At("UnmaskOverlay", *canvasObject, {0, 0})->GetComponent<UnmaskRaycastFilter>();

    engine::SceneObject* popUpCanvas = engine::CreateObject("PopUpCanvas");
    engine::ui::RectTransform::Of(*popUpCanvas);
    // The toasts get their own canvas with an explicit sorting order, separate from the widgets'
    // canvas, which keeps its default.
    popUpCanvas->AddComponent<engine::ui::Canvas>()->SetSortingOrder(500);
    auto* popUps = popUpCanvas->AddComponent<UIPopUpManager>();
    // The manager's parent object and default template must be set before QueueToasts first calls
    // CreatePopUp.
    popUps->m_Top = popUpCanvas;
    popUps->m_PopUpDefaultTemplate = "UITrellPopUpNormal";
    sample->popUps = popUps;

    engine::SceneObject* touchCanvas = engine::CreateObject("TouchPointCanvas");
    engine::ui::RectTransform::Of(*touchCanvas);
    auto* touches = touchCanvas->AddComponent<UITouchPointManager>();
    touches->m_Canvas = touchCanvas->AddComponent<engine::ui::Canvas>();
    touches->m_TouchPointTop = touchCanvas;
    touches->m_TouchPointTemplate = "UITouchPoint";
    sample->touchPoints = touches;

    sample->blocker = engine::Instantiate("ScreenRaycast")->GetComponent<ScreenRaycast>();
}

// Accepts the text only if all of it is one int. "-40" passes; "12px" fails because parsing stops
// at the p, "+5" because from_chars takes no plus sign, and an overflowing number through ec.
// After a failure out may still have changed ("12px" leaves 12), so use it only on true.
bool ToInt(const std::string& s, int& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Splits on any run of whitespace, so extra spaces do not create empty words, and a blank line
// gives an empty vector.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream words(line);
    std::vector<std::string> a;
    for (std::string w; words >> w;) {
        a.push_back(w);
    }
    return a;
}

// The sample has three toast texts (UI_WIDGET_SAMPLE_TOAST_1 .. _3).
constexpr int kToastTexts = 3;

} // namespace

// Returns an empty string for a valid line and otherwise the reason for refusing it. It needs no
// open scene, so a line can be checked ahead of running it.
std::string CheckWidgetSampleACommand(const std::string& line)
{
    const std::vector<std::string> a = Words(line);
    if (a.empty()) {
        return "widget-a needs an action";
    }
    const std::string& action = a[0];
    // One row per action. A non-empty usage means exactly one argument is required; the two
    // choices are either both set, for a fixed pair of words, or both null. A new action also
    // needs a branch in RunWidgetSampleACommand and a place in the list of the unknown-action
    // message.
    struct Grammar {
        const char* action;
        const char* usage; // the argument, or "" for none
        const char* choiceA;
        const char* choiceB;
    };
    static constexpr Grammar kGrammar[] = {
        {"open", "", nullptr, nullptr},
        {"toasts", "N", nullptr, nullptr},
        {"marquee", "long|short", "long", "short"},
        {"menu", "show|hide", "show", "hide"},
        {"touch-points", "show|hide", "show", "hide"},
        {"overlay", "on|off", "on", "off"},
        {"block", "on|off", "on", "off"},
        {"scroll", "Y", nullptr, nullptr},
        {"shot", "", nullptr, nullptr},
        {"particle", "", nullptr, nullptr},
        {"state", "", nullptr, nullptr},
    };
    const Grammar* g = nullptr;
    for (const Grammar& each : kGrammar) {
        if (action == each.action) {
            g = &each;
        }
    }
    if (g == nullptr) {
        return "unknown widget-a action " + os::QuotedExcerpt(action) +
            " (open, toasts, marquee, menu, touch-points, overlay, block, scroll, shot, particle, state)";
    }
    const std::string usage = std::string("widget-a ") + g->action + (*g->usage ? std::string(" ") + g->usage : "");
    // The action itself counts as a word, so "shot" wants 1 and "scroll 120" wants 2. "shot now"
    // is refused with "expected 'widget-a shot'".
    const size_t wanted = *g->usage ? 2 : 1;
    if (a.size() != wanted) {
        return "expected '" + usage + "'";
    }
    if (wanted == 1) {
        return {};
    }
    const std::string& arg = a[1];
    int n = 0;
    if (g->choiceA != nullptr) {
        // The part of usage after its last space is cut off for the message: "widget-a marquee
        // long|short" becomes "widget-a marquee takes long or short, not ...".
        return arg == g->choiceA || arg == g->choiceB ? std::string()
                                                      : usage.substr(0, usage.rfind(' ')) + " takes " + g->choiceA +
                " or " + g->choiceB + ", not " + os::QuotedExcerpt(arg);
    }
    // ToInt must come first in the condition because it fills n for the range test. "1" to "3"
    // pass; "0", "4" and "two" get the message.
    if (action == "toasts" && !(ToInt(arg, n) && n >= 1 && n <= kToastTexts)) {
        return "widget-a toasts takes a count from 1 to " + std::to_string(kToastTexts) +
            " (the sample has three toast texts), not " + os::QuotedExcerpt(arg);
    }
    // Any int is accepted, negative ones included; the range is not limited to the length of the
    // list.
    if (action == "scroll" && !ToInt(arg, n)) {
        return "widget-a scroll takes a whole number of pixels, not " + os::QuotedExcerpt(arg);
    }
    return {};
}

void RegisterWidgetSampleA(engine::Engine& eng)
{
    // The templates are registered ahead of the scene, whose builder instantiates them by name
    // when it runs.
    RegisterWidgetTemplates(eng);
    eng.RegisterScene("WidgetSampleA", [](engine::Scene&) { BuildScene(); });
}

// Replaces the previous reporter; passing an empty function turns reporting off.
void SetWidgetSampleAReporter(std::function<void(const std::string&)> report) { Reporter() = std::move(report); }

// Returns true once the action has been started, which can be well before its effect is reported.
// On false, error holds the reason; on true, error is left as it was.
bool RunWidgetSampleACommand(const std::string& line, std::string& error)
{
    if (std::string why = CheckWidgetSampleACommand(line); !why.empty()) {
        error = why;
        return false;
    }
    const std::vector<std::string> a = Words(line);
    const std::string action = a.empty() ? std::string() : a[0];
    const std::string arg = a.size() > 1 ? a[1] : std::string();
    // Handled before the lookup of the component, since this is the one action that must work
    // while the scene is not open.
    if (action == "open") {
        engine::Engine* eng = engine::Engine::Current();
        // Without an engine or an active scene, the name of the scene being left is passed as an
        // empty string.
        const std::string from = eng != nullptr && eng->ActiveScene() ? eng->ActiveScene()->Name() : std::string();
        QX::ZLScene::SceneController::ChangeScene("WidgetSampleA", from, std::string(), std::string(), std::string());
        return true;
    }
    WidgetSampleA* s = WidgetSampleA::Current();
    if (s == nullptr) {
        error = "the scene \"WidgetSampleA\" is not open (widget-a open)";
        return false;
    }
    int n = 0;
    // Sets value to true for the first word and false for the second. The check above already
    // refuses other words, so the error path is a second guard.
    auto onOff = [&](const char* on, const char* off, bool& value) {
        if (arg == on || arg == off) {
            value = arg == on;
            return true;
        }
        error = "widget-a " + action + " takes " + on + " or " + off;
        return false;
    };
    bool on = false;
    if (action == "toasts" && ToInt(arg, n)) {
        s->QueueToasts(n);
    } else if (action == "marquee" && (arg == "long" || arg == "short")) {
        s->marquee->StartMessage(arg == "long" ? "UI_WIDGET_SAMPLE_MARQUEE" : "UI_WIDGET_SAMPLE_MARQUEE_SHORT");
    } else if (action == "menu") {
        // The words are swapped compared with the other switches because SetAllDisable takes the
        // opposite sense: "hide" gives true and disables, "show" gives false.
        if (!onOff("hide", "show", on)) {
            return false;
        }
        s->menu->SetAllDisable(on);
    } else if (action == "touch-points") {
        if (!onOff("show", "hide", on)) {
            return false;
        }
        s->touchPoints->SetIsVisible(on);
    } else if (action == "overlay") {
        if (!onOff("on", "off", on)) {
            return false;
        }
        if (on) {
            // The overlay's single target is the button of the second tab, so the tab strip must
            // have at least two entries.
            std::vector<engine::SceneObject*> targets{
                &s->tabs->m_TabInfoTbl[1].m_ButtonInfo.m_TouchButton->GetSceneObject()};
            s->overlay->Startup(&targets);
        } else {
            s->overlay->End();
        }
        // The count is read after Startup or End has run, so it shows what the overlay holds as a
        // result.
        Report(std::string("overlay ") + (on ? "on, targets " : "ended, targets ") +
               std::to_string(s->overlay->Targets().size()));
    } else if (action == "block") {
        if (!onOff("on", "off", on)) {
            return false;
        }
        s->blocker->CanvasObj()->SetActive(on);
        Report(std::string("blocker ") + (on ? "on" : "off"));
    } else if (action == "scroll" && ToInt(arg, n)) {
        // An absolute position, not a step: "scroll 120" puts the content at (0, 120), and
        // repeating it moves nothing further.
        s->list->Content()->SetAnchoredPosition({0, static_cast<float>(n)});
    } else if (action == "shot") {
        s->Shot();
    } else if (action == "particle") {
        s->particles->Play();
        Report("particle effect playing");
    } else if (action == "state") {
        s->ReportState();
    } else {
        // The check has already refused unknown actions, so this is reached by an action that has
        // a row in kGrammar but no branch here.
        error = "unknown widget-a action " + os::QuotedExcerpt(line);
        return false;
    }
    return true;
}
