/*
 * Builds the debug tools as canvases under one tools object and registers the templates for the
 * menu, its command buttons and the test log-in dialog. BuildDebugScreen lays the tree out, and
 * FinishDebugScreen later turns three of its canvases off. One command table feeds the menu's
 * button templates and the list of command names, so a new row reaches both. A command that shows
 * a panel stores just the panel's object name, and DebugPanelSwitch looks it up under the tools
 * object at the click, so names in the table and in the builders must agree. DescribeDebugScreen
 * walks the same tree by path and reports its state as text.
 */
#include "debug/debug_screen.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>

#include "debug/content_bundle_debug_panel.h"
#include "debug/debug_buttons.h"
#include "debug/debug_dialog.h"
#include "debug/debug_samples.h"
#include "debug/debug_window_log_controller.h"
#include "debug/debug_window_parts.h"
#include "debug/sample_calc_rate.h"
#include "debug/trell_mission_manager.h"
#include "debug/ui_dialog_debug_date_with_diff.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/form_controls.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_standard.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

namespace parts = QX::ZLUI::parts;
using QX::ZLUI::TouchButton;

// ToolsRoot searches by this name, so the object handed to BuildDebugScreen must carry it, or the
// panel buttons find nothing to switch.
constexpr const char* kToolsObject = "DebugTools";
// Ties three places together: the template registered with the engine, the entry in
// DebugDialogTemplates and the menu button's m_DialogName.
constexpr const char* kMenuDialog = "UIDialogDebugMenu";

// The sort orders: the showcase and the panels lie under the dialogs they
// open (the dialog stack sorts from 200 up), the switchable debug canvas and
// the console above everything.
constexpr int kPanelSortingOrder = 150;
// BuildInfoPanel uses this value minus one, 1899, so the menu's canvas sorts above the info text.
constexpr int kDebugCanvasSortingOrder = 1900;
constexpr int kConsoleSortingOrder = 2000;

// Made at the first call and then shared by the buttons built here, including those the templates
// make later.
const std::shared_ptr<engine::AnimatorController>& ScreenPress()
{
    static const auto press = parts::PressController("TouchButtonPress");
    return press;
}

// A labelled touch button at `at` under `parent`.
TouchButton* ScreenTouchButton(engine::SceneObject& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                               const std::string& label)
{
    // The label is inset by 16 across and 8 down: a 200 x 80 button gets a 184 x 72 text. Adding
    // the text to m_ButtonTexts makes it known to the button as one of its own.
    engine::SceneObject* o = parts::Child(parent, name, at, size);
    TouchButton* b = parts::MakeButton(*o, ScreenPress(), "ui_button_base");
    auto* text = parts::Text(*o, "Label", {0, 0}, {size.x - 16, size.y - 8});
    text->SetLabel(label);
    b->m_ButtonTexts.emplace_back(text);
    return b;
}

// The same, its clicks forwarded to the receiver R added to it. The
// object's creation hooks must not have run yet (an inactive tree, or a
// template being built).
template <class R>
R* ScreenButton(engine::SceneObject& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                const std::string& label)
{
    // The forwarder's m_TouchButton is set after AddComponent has returned. A creation hook that
    // ran inside AddComponent would see it unset, hence the precondition above. The receiver is
    // returned so that the caller can fill in its fields before the hooks run.
    TouchButton* b = ScreenTouchButton(parent, name, at, size, label);
    engine::SceneObject& o = b->GetSceneObject();
    R* receiver = o.AddComponent<R>();
    o.AddComponent<QX::ZLUI::UISimpleTouchButton>()->m_TouchButton = b;
    return receiver;
}

// A root canvas of its own with a panel at `at`. The canvas is laid out
// shown; FinishDebugScreen hides it once the tools are up.
engine::SceneObject* ScreenPanel(engine::SceneObject& tools, const char* name, int sortingOrder, engine::Vector2 at,
                                 engine::Vector2 size)
{
    // The result is the canvas object, not the panel: callers add their component to it and look
    // up the child "Panel" for the buttons. Its name is the one DebugPanelSwitch and
    // FinishDebugScreen search for.
    engine::SceneObject* root = engine::CreateObject(name, &tools.GetTransform());
    engine::ui::RectTransform::Of(*root);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    engine::SceneObject* panel = parts::Child(*root, "Panel", at, size);
    // The panel's back takes the touches that miss its buttons.
    panel->AddComponent<engine::ui::Image>()->SetColor({0.1f, 0.1f, 0.2f, 0.85f});
    return root;
}

// A "Close" button on a panel: hides the panel's canvas.
void PanelClose(engine::SceneObject& panel, const char* panelName, engine::Vector2 at)
{
    // panelName is the canvas object's name under the tools object, not that of the "Panel" child
    // the button sits on.
    auto* close = ScreenButton<DebugPanelSwitch>(panel, "ButtonClose", at, {200, 70}, "Close");
    close->m_Panel = panelName;
    close->m_Mode = DebugPanelSwitch::Mode::Hide;
}

// The object at `path` (names joined by '/') under `from`, or null.
engine::SceneObject* ToolsObjectAt(engine::Transform& from, std::string_view path)
{
    // Goes down one name per pass. "DebugWindow/Window/Log" takes three: the first finds
    // "DebugWindow" and leaves "Window/Log", and the last has no slash, so substr takes the whole
    // rest and path becomes empty. A name that isn't found makes `at` null and ends the loop.
    engine::Transform* at = &from;
    while (at != nullptr && !path.empty()) {
        const size_t slash = path.find('/');
        at = at->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // An empty path never enters the loop and leaves `at` on the start. That counts as not found,
    // so a switch with an empty m_Panel can't act on the tools object itself.
    return at != nullptr && at != &from ? &at->GetSceneObject() : nullptr;
}

// Looked up afresh at each call and not kept, so there is no pointer to go stale when the tools
// object or the engine goes away.
engine::SceneObject* ToolsRoot()
{
    const engine::Engine* eng = engine::Engine::Current();
    return eng != nullptr ? eng->FindObject(kToolsObject) : nullptr;
}

// ---- the console's window ------------------------------------------------------------------

void BuildConsoleWindow(engine::SceneObject& tools, QX::ZLDebug::DebugWindowLogController& controller)
{
    using namespace QX::ZLDebug;
    // The "Console" command refers to this object by name, so a rename has to be made in the
    // command table and in DescribeDebugScreen's paths too.
    engine::SceneObject* root = engine::CreateObject("DebugWindow", &tools.GetTransform());
    engine::ui::RectTransform::Of(*root);
    root->AddComponent<engine::ui::Canvas>()->SetSortingOrder(kConsoleSortingOrder);
    engine::SceneObject* window = parts::Child(*root, "Window", {0, 120}, {1200, 640});
    auto* top = window->AddComponent<DebugWindowTop>();
    (void)top;
    // The background takes the touches that miss the window's controls.
    engine::SceneObject* back = parts::Child(*window, "Background", {0, 0}, {0, 0});
    // Kept in a variable because the colour button further down works on this same image.
    auto* backImage = back->AddComponent<engine::ui::Image>();
    backImage->SetColor({0.0f, 0.0f, 0.0f, 0.75f});
    back->AddComponent<DebugWindowFitSize>()->m_Method = DebugWindowFitSize::Method::FitWindowTop;
    // The window reaches from -320 to 320 in height. The handle, 60 high and centred at 290,
    // covers 260 to 320 and so lies flush with the top edge.
    engine::SceneObject* handle = parts::Child(*window, "DragHandle", {0, 290}, {1200, 60});
    handle->AddComponent<engine::ui::Image>()->SetColor({0.3f, 0.3f, 0.5f, 1.0f});
    auto* handleFit = handle->AddComponent<DebugWindowFitSize>();
    handleFit->m_Method = DebugWindowFitSize::Method::FitWindowTop;
    handleFit->m_Kind = DebugWindowFitSize::Kind::Width;
    handle->AddComponent<DebugWindowDragWindow>();
    auto* title = parts::Text(*handle, "Title", {0, 0}, {1100, 50});
    title->SetLabel(std::string("Log"));

    engine::SceneObject* log = parts::Child(*window, "Log", {0, 10}, {1180, 480});
    auto* view = log->AddComponent<DebugWindowLog>();
    // One label serves three users: the log view writes to it through m_Text, and the two font
    // buttons below hold it as well.
    auto* label = log->AddComponent<engine::ui::RichTextLabel>();
    label->SetFontSize(24);
    // The log is read, not touched.
    label->SetRaycastTarget(false);
    view->m_Text = label;

    const engine::Vector2 size{180, 70};
    // Six buttons, 180 wide in steps of 200, run from -500 to 500, so their outer edges at -590
    // and 590 stay inside the window's 600 on either side. Their top edge at -235 lies just under
    // the log's lower edge at -230. A seventh would need a narrower step or a second row.
    float x = -500;
    const float y = -270;
    ScreenButton<DebugWindowButtonClearLog>(*window, "ButtonClear", {x, y}, size, "Clear");
    x += 200;
    ScreenButton<DebugWindowButtonSaveLog>(*window, "ButtonSave", {x, y}, size, "Save");
    x += 200;
    ScreenButton<DebugWindowButtonLogFontSizeDown>(*window, "ButtonFontDown", {x, y}, size, "Font -")->m_Text = label;
    x += 200;
    ScreenButton<DebugWindowButtonLogFontSizeUp>(*window, "ButtonFontUp", {x, y}, size, "Font +")->m_Text = label;
    x += 200;
    ScreenButton<DebugWindowButtonBackgoundColorFlip>(*window, "ButtonColor", {x, y}, size, "Colour")->m_Image =
        backImage;
    x += 200;
    // The callback holds a handle instead of the reference, since the button may outlive the
    // controller. If the controller is gone, Get gives null and the click does nothing.
    engine::Handle<DebugWindowLogController> owner(&controller);
    ScreenButton<DebugWindowClose>(*window, "ButtonClose", {x, y}, size, "Close")->m_CloseCallback = [owner] {
        if (DebugWindowLogController* c = owner.Get()) {
            c->OnCloseWindow();
        }
    };
    // DebugPanelSwitch compares the object it found with this field to tell the console's window
    // from the panels. Without it the switch would work on the window's canvas instead of its
    // active state.
    controller.m_DebugWindowLogObject = root;
}

// ---- the switchable debug canvas and the menu ---------------------------------------------

// Every dialog the menu's commands open, registered with the dialog stack
// before the menu opens (a scene change may have dropped them).
const std::vector<std::string>& DebugDialogTemplates()
{
    // A dialog opened by a new row in Commands has to be named here as well, spelled exactly as
    // its engine template, because the loop in BuildDebugCanvas passes the name for both arguments
    // of AddTemplate.
    static const std::vector<std::string> names{kMenuDialog,
                                                "UIDialogDebugDateWithDiff",
                                                "UIDialogDebugInputParams",
                                                "UIDialogDebugPlayerLevelList",
                                                "UIDialogDebugRoomItemList",
                                                "UIDialogDebugShopList",
                                                "UIDialogDebugCrystalShopList",
                                                "UIDialogDebugInfos",
                                                "UIDialogDebugDialogTest"};
    return names;
}

// The scenes in which the menu's button shows.
const std::vector<std::string>& MenuScenes()
{
    // Scene names for the button's m_EnableScene; a new scene that should offer the menu has to be
    // added by hand.
    static const std::vector<std::string> scenes{"Logo", "Title", "Main", "Room", "Gacha", "Result", "Outfit"};
    return scenes;
}

void BuildDebugCanvas(engine::SceneObject& tools)
{
    using namespace QX::ZLDebug;
    // The button is created after the canvas and its switch, all under one object, so turning this
    // canvas off takes the menu button with it.
    engine::SceneObject* root = engine::CreateObject("DebugCanvas", &tools.GetTransform());
    engine::ui::RectTransform::Of(*root);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->SetSortingOrder(kDebugCanvasSortingOrder);
    // This canvas is the one entry in the switch's table. The console and the panels are shown
    // through DebugPanelSwitch, and the info text through its group's alpha.
    auto* onOff = root->AddComponent<DebugCanvasOnOff>();
    onOff->m_CanvasTbl.emplace_back(canvas);
    onOff->m_DefaultOnOff = false;
    // Left of the top-right corner the switch is held in, at the top edge.
    auto* call = ScreenButton<CallDebugDialog>(*root, "DebugMenuButton", {620, 495}, {200, 80}, "Debug");
    call->m_DialogName = kMenuDialog;
    call->m_EnableScene = MenuScenes();
    call->m_TouchArea = &call->GetSceneObject();
    // The registration runs again at each click, so names the stack already holds are passed to
    // AddTemplate repeatedly. With no dialog stack present the step is skipped.
    call->SetClickEvent(
        [] {
            if (auto* manager = QX::ZLDialog::UIDialogManager::Instance()) {
                for (const std::string& name : DebugDialogTemplates()) {
                    manager->AddTemplate(name, name);
                }
            }
        },
        true);
}

// ---- the showcase, the bench, the missions, the info panel, the bundles ----------------

void BuildShowcase(engine::SceneObject& tools)
{
    // The SampleOption component sits on the canvas object. Closing the panel disables the canvas
    // and leaves the component in place.
    engine::SceneObject* root = ScreenPanel(tools, "DebugShowcase", kPanelSortingOrder, {0, 0}, {1880, 760});
    engine::SceneObject* panel = root->GetTransform().Find("Panel") != nullptr
        ? &root->GetTransform().Find("Panel")->GetSceneObject()
        : nullptr;
    auto* sample = root->AddComponent<SampleOption>();
    // Building from Numbers keeps the buttons in step with the actions Press knows: a number added
    // there gets its button here without further work.
    const std::vector<int>& numbers = SampleOption::Numbers();
    constexpr int kColumns = 9;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const int no = numbers[i];
        const std::string name = no == SampleOption::kReturnButton ? "ButtonReturn"
            : no == SampleOption::kGachaButton                     ? "ButtonGacha"
                                                                   : "Button" + std::to_string(no);
        const std::string label = no == SampleOption::kReturnButton ? "Return"
            : no == SampleOption::kGachaButton                      ? "Gacha"
                                                                    : std::to_string(no);
        // Row-major grid of nine columns. Index 10 is column 1, row 1, and lands at x = -820 + 205
        // = -615, y = 300 - 110 = 190. Five rows, 45 buttons, clear the Close button, whose top is
        // at -285: row 4 ends at -185, but a row 5 would reach -295 and touch it in the ninth
        // column.
        const auto column = static_cast<float>(i % kColumns);
        const auto row = static_cast<float>(i / kColumns);
        // A bare touch button without receiver or forwarder: SampleOption checks the buttons in
        // m_Buttons itself, frame by frame.
        TouchButton* b = ScreenTouchButton(*panel, name.c_str(), {-820 + column * 205, 300 - row * 110}, {190, 90},
                                           label);
        sample->m_Buttons.emplace_back(no, b);
    }
    PanelClose(*panel, "DebugShowcase", {820, -320});
    // Button 21's room item strip, above the panel.
    RoomItemHorizontalScroll* strip = BuildRoomItemHorizontalScroll(*root);
    // The strip's lower edge is at 455 - 70 = 385, just above the panel's top at 380. It hangs
    // under the canvas object, not the panel, and still vanishes with the canvas.
    parts::Place(strip->GetSceneObject(), {0, 455}, {1280, 140});
    sample->m_RoomItemHorizontalScroll = strip;
}

// Sets up the weighted-pick test: its data first, then the two buttons and the label it writes its
// results to.
void BuildBench(engine::SceneObject& tools)
{
    engine::SceneObject* root = ScreenPanel(tools, "DebugBench", kPanelSortingOrder, {0, 0}, {1400, 800});
    engine::SceneObject* panel = &root->GetTransform().Find("Panel")->GetSceneObject();
    auto* bench = root->AddComponent<SampleCalcRate>();
    // The list set next is written through the pointer and not replaced, so SampleCalcRate must
    // already own a list when AddComponent returns. The second values of its three entries, 60, 30
    // and 10, add up to 100.
    bench->m_LoopMax = 10000;
    *bench->m_RandomList = {UtilCalcRate::Info(1, 60), UtilCalcRate::Info(2, 30), UtilCalcRate::Info(3, 10)};
    // The bench receives the touch buttons themselves, with no receiver in between, unlike the
    // Close button on the same panel.
    bench->m_TouchButton1 = ScreenTouchButton(*panel, "Button1", {-400, 330}, {360, 80}, "Loop");
    bench->m_TouchButton2 = ScreenTouchButton(*panel, "Button2", {0, 330}, {360, 80}, "Draw");
    engine::SceneObject* log = parts::Child(*panel, "Log", {0, -20}, {1300, 560});
    auto* text = log->AddComponent<engine::ui::RichTextLabel>();
    text->SetFontSize(24);
    text->SetRaycastTarget(false);
    bench->m_LogText = text;
    PanelClose(*panel, "DebugBench", {500, 330});
}

// The mission prototype's one button: one more for its mission.
class DebugMissionCount : public engine::Component, public QX::ZLUI::IButtonReceiver {
public:
    // May be empty or stale: a click then still counts for the mission, and just the text stays as
    // it was.
    engine::Handle<engine::ui::RichTextLabel> m_Text;
    // Adds one through the manager, then reads the count back from it instead of keeping a count
    // here, so the text shows what the manager holds even if something else has changed it.
    void OnClick() override
    {
        auto* manager = TrellMissionManager::Instance();
        if (manager == nullptr) {
            return;
        }
        manager->IncEventData();
        if (engine::ui::RichTextLabel* text = m_Text.Get()) {
            // Null when the manager has no data for the mission; the text then says a count of 0.
            const TrellMissionManager::TestEventData* data = manager->GetTestEventData(manager->m_IncEventMissionID);
            // After three clicks on a fresh mission 1001 this reads "ID=1001 Count=3". The id
            // comes from m_IncEventMissionID, while the 1001 on the button's face is fixed text,
            // so the two have to be changed together.
            text->SetText("ID=" + std::to_string(manager->m_IncEventMissionID) +
                          " Count=" + std::to_string(data != nullptr ? data->Count : 0));
        }
    }
    void OnDown() override {}
};

// The manager lives on the canvas object and the button has no link to it, reaching it through
// Instance at each click. Closing the panel disables the canvas alone, so the manager's object
// stays active while the panel is hidden.
void BuildMission(engine::SceneObject& tools)
{
    engine::SceneObject* root = ScreenPanel(tools, "DebugMission", kPanelSortingOrder, {0, 0}, {1000, 400});
    engine::SceneObject* panel = &root->GetTransform().Find("Panel")->GetSceneObject();
    root->AddComponent<TrellMissionManager>();
    auto* count = ScreenButton<DebugMissionCount>(*panel, "ButtonCount", {-250, 100}, {400, 80}, "Count 1001");
    engine::SceneObject* textObject = parts::Child(*panel, "Text", {0, -40}, {900, 80});
    auto* text = textObject->AddComponent<engine::ui::RichTextLabel>();
    text->SetRaycastTarget(false);
    count->m_Text = text;
    PanelClose(*panel, "DebugMission", {250, 100});
}

// Hidden by the group's alpha of 0, not by its canvas or object. FinishDebugScreen therefore has
// nothing to do for it, and DescribeDebugScreen reports the alpha instead of shown or hidden.
void BuildInfoPanel(engine::SceneObject& tools)
{
    engine::SceneObject* root = engine::CreateObject("TrellDebugInfo", &tools.GetTransform());
    engine::ui::RectTransform::Of(*root);
    root->AddComponent<engine::ui::Canvas>()->SetSortingOrder(kDebugCanvasSortingOrder - 1);
    root->AddComponent<engine::ui::CanvasGroup>()->SetAlpha(0.0f);
    engine::SceneObject* textObject = parts::Child(*root, "Text", {-700, 480}, {480, 80});
    auto* text = textObject->AddComponent<engine::ui::RichTextLabel>();
    text->SetRaycastTarget(false);
    text->SetText("vesk-debug");
    root->AddComponent<QX::ZLDebug::DebugInfo>()->m_Text = text;
}

// Laid out by hand instead of through ScreenPanel, as it has its own size and colour.
// FinishDebugScreen leaves this canvas alone. The button column spans -930 to -190 and the texts
// -150 to 910, inside the panel's 940 on either side.
void BuildBundlePanel(engine::SceneObject& tools)
{
    using QX::ZLContentBundle::ContentBundleDebugPanel;
    engine::SceneObject* root = engine::CreateObject("ContentBundleDebugging", &tools.GetTransform());
    engine::ui::RectTransform::Of(*root);
    root->AddComponent<engine::ui::Canvas>()->SetSortingOrder(kPanelSortingOrder);
    engine::SceneObject* panel = parts::Child(*root, "Panel", {0, 0}, {1880, 1040});
    panel->AddComponent<engine::ui::Image>()->SetColor({0.1f, 0.2f, 0.1f, 0.85f});
    engine::SceneObject* buttons = parts::Child(*panel, "Buttons", {-560, 0}, {740, 1000});
    engine::SceneObject* texts = parts::Child(*panel, "Texts", {380, -40}, {1060, 900});
    engine::SceneObject* field = parts::Child(*texts, "TextField", {0, 0}, {1060, 900});
    auto* fieldText = field->AddComponent<engine::ui::RichTextLabel>();
    fieldText->SetFontSize(22);
    fieldText->SetRaycastTarget(false);
    engine::SceneObject* info = parts::Child(*panel, "Info", {380, 470}, {1060, 80});
    auto* infoText = info->AddComponent<engine::ui::RichTextLabel>();
    infoText->SetFontSize(22);
    // Needed for the Close button: the info text spans x from -150 to 910 and the button 720 to
    // 920 at the same height, so a text that took touches would compete with it.
    infoText->SetRaycastTarget(false);
    auto* close = ScreenButton<DebugPanelSwitch>(*panel, "Close", {820, 470}, {200, 70}, "Close");
    close->m_Panel = "ContentBundleDebugging";
    close->m_Mode = DebugPanelSwitch::Mode::Hide;
    auto* bundles = root->AddComponent<ContentBundleDebugPanel>();
    // Must match the template name registered in RegisterDebugScreenTemplates, which has to have
    // run before a button is made from it.
    bundles->m_buttonTemplate = "DebugBundleButton";
    bundles->m_buttonContainer = buttons;
    bundles->m_textContianer = texts;
    bundles->m_textField = fieldText;
    bundles->m_debuggingInfoText = infoText;
}

} // namespace

// ---- DebugPanelSwitch ---------------------------------------------------------------------

void DebugPanelSwitch::OnClick()
{
    // Resolved at the click, so the switch can be built before its panel exists. If the tools
    // object or the panel is missing, the click has no effect.
    engine::SceneObject* tools = ToolsRoot();
    engine::SceneObject* found = tools != nullptr ? ToolsObjectAt(tools->GetTransform(), m_Panel) : nullptr;
    if (found == nullptr) {
        return;
    }
    engine::SceneObject& panel = *found;
    // The console's window shows by its object; the panels by their canvas.
    if (panel.GetComponent<QX::ZLDebug::DebugWindowLogController>() == nullptr &&
        tools->GetComponent<QX::ZLDebug::DebugWindowLogController>() != nullptr &&
        tools->GetComponent<QX::ZLDebug::DebugWindowLogController>()->m_DebugWindowLogObject.Get() == &panel) {
        // Show gives true whatever the state, Hide fails both tests and gives false, and Flip
        // gives the opposite of the present state. ActiveSelf is the window's own flag, the one
        // SetActive changes, so an inactive parent doesn't upset Flip.
        const bool on = m_Mode == Mode::Show || (m_Mode == Mode::Flip && !panel.ActiveSelf());
        panel.SetActive(on);
        return;
    }
    // Disabling the canvas and not the object leaves the panel's components active, such as the
    // mission manager. An object without a canvas is left as it is.
    if (auto* canvas = panel.GetComponent<engine::ui::Canvas>()) {
        const bool on = m_Mode == Mode::Show || (m_Mode == Mode::Flip && !canvas->Enabled());
        canvas->SetEnabled(on);
    }
}

// ---- the menu's commands ------------------------------------------------------------------

namespace {

// One button of the menu. Both strings are kept as plain pointers and copied along into the
// template builders, so they must be literals or live as long.
struct MenuCommand {
    // Has to be unique: "DebugCommand" plus this becomes the template's name, so "Clock" is
    // registered as "DebugCommandClock". DebugMenuCommands hands out the same string.
    const char* name;
    const char* label;
    // Adds the command's receiver(s) to its object.
    std::function<void(engine::SceneObject&)> build;
};

// Button can be any component with an m_DialogName. The lambda keeps the pointer and not a copy of
// the text, so the name must outlive the table.
template <class Button>
std::function<void(engine::SceneObject&)> OpensDialog(const char* dialog)
{
    return [dialog](engine::SceneObject& o) { o.AddComponent<Button>()->m_DialogName = dialog; };
}

// panel is a path below the tools object and, like the dialog names, a pointer that has to stay
// valid. It isn't checked here; a misspelt one shows up as a button that does nothing.
std::function<void(engine::SceneObject&)> ShowsPanel(const char* panel, DebugPanelSwitch::Mode mode)
{
    return [panel, mode](engine::SceneObject& o) {
        auto* s = o.AddComponent<DebugPanelSwitch>();
        s->m_Panel = panel;
        s->m_Mode = mode;
    };
}

// For receivers that need no settings; they are added with their defaults.
template <class Receiver>
std::function<void(engine::SceneObject&)> Runs()
{
    return [](engine::SceneObject& o) { o.AddComponent<Receiver>(); };
}

// The order of the rows is the order in the menu's grid, filled from left to right, four to a row.
// A row inserted in the middle moves the buttons after it.
const std::vector<MenuCommand>& Commands()
{
    using namespace QX::ZLDebug;
    using Open = QX::ZLUI::UICreateDialogButton;
    static const std::vector<MenuCommand> commands{
        {"Clock", "Clock", OpensDialog<UICreateDialogButtonDateWithDiff>("UIDialogDebugDateWithDiff")},
        {"Cheat", "Cheat", OpensDialog<Open>("UIDialogDebugInputParams")},
        {"Ranks", "Ranks", OpensDialog<Open>("UIDialogDebugPlayerLevelList")},
        {"Rooms", "Room items", OpensDialog<Open>("UIDialogDebugRoomItemList")},
        {"Packs", "Packs", OpensDialog<Open>("UIDialogDebugShopList")},
        {"Crystals", "Crystal shop", OpensDialog<Open>("UIDialogDebugCrystalShopList")},
        {"Infos", "Infos", OpensDialog<Open>("UIDialogDebugInfos")},
        {"DialogTest", "Dialog test",
         [](engine::SceneObject& o) {
             // Two receivers on one button, so that a single click reaches both: one opens the
             // dialog, the other does its own part.
             o.AddComponent<Open>()->m_DialogName = "UIDialogDebugDialogTest";
             o.AddComponent<TrellDebugDialogOnClick>();
         }},
        {"Layout", "Delete layout", Runs<DebugDeleteRoomPlacement>()},
        {"DeleteSave", "Delete save", Runs<DebugDeleteSaveData>()},
        {"DeleteSaveSafe", "Delete save, keep account", Runs<DebugDeleteSaveDataSafeAccount>()},
        {"Login", "Log in", Runs<DebugLogin>()},
        {"Info", "Info panel", Runs<DebugShowInfo>()},
        {"Review", "Store review", Runs<DebugStoreReview>()},
        {"Console", "Console", ShowsPanel("DebugWindow", DebugPanelSwitch::Mode::Show)},
        {"Showcase", "Showcase", ShowsPanel("DebugShowcase", DebugPanelSwitch::Mode::Show)},
        {"Bench", "Pick bench", ShowsPanel("DebugBench", DebugPanelSwitch::Mode::Show)},
        {"Mission", "Missions", ShowsPanel("DebugMission", DebugPanelSwitch::Mode::Show)},
        {"Bundles", "Bundles", ShowsPanel("ContentBundleDebugging", DebugPanelSwitch::Mode::Flip)},
    };
    return commands;
}

} // namespace

// The names in menu order, collected once at the first call. The reference stays valid for the
// rest of the run.
const std::vector<std::string>& DebugMenuCommands()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const MenuCommand& c : Commands()) {
            out.emplace_back(c.name);
        }
        return out;
    }();
    return names;
}

// Registers one template per command, then the menu that is given their names, then the log-in
// dialog, the bundle button and the missions' templates.
void RegisterDebugScreenTemplates(engine::Engine& eng)
{
    using namespace QX::ZLDebug;
    constexpr int kColumns = 4;
    const std::vector<MenuCommand>& commands = Commands();
    std::vector<std::string> templates;
    for (size_t i = 0; i < commands.size(); ++i) {
        const MenuCommand& c = commands[i];
        const std::string name = std::string("DebugCommand") + c.name;
        templates.push_back(name);
        // Index 5, "Crystals", is column 1, row 1: x = -465 + 310 = -155 and y = 230 - 95 = 135.
        // The grid takes 20 commands. A 21st would start a row at y = -245 with its lower edge at
        // -287.5, which runs into the OK button, whose top is at -260.
        const engine::Vector2 cell{-465 + static_cast<float>(i % kColumns) * 310,
                                   230 - static_cast<float>(i / kColumns) * 95};
        // Captured by value because the builder runs after this loop has ended; a reference to
        // cell would dangle by then.
        eng.RegisterTemplate(name, [c, cell](engine::SceneObject& root) {
            parts::Place(root, cell, {300, 85});
            TouchButton* b = parts::MakeButton(root, ScreenPress(), "ui_button_base");
            auto* text = parts::Text(root, "Label", {0, 0}, {290, 75});
            // Fixed text is wrapped in a std::string, as elsewhere here, whereas the Yes and No
            // buttons below pass their text keys as bare literals.
            text->SetLabel(std::string(c.label));
            b->m_ButtonTexts.emplace_back(text);
            // The receivers go on before the forwarder, the same order ScreenButton keeps.
            c.build(root);
            // The forward first: it takes over the button's click listeners,
            // and the menu's descriptor listens after it.
            root.AddComponent<QX::ZLUI::UISimpleTouchButton>()->m_TouchButton = b;
            auto* param = root.AddComponent<DebugButtonParam>();
            param->m_TouchButtonGO = &root;
        });
    }
    // Takes its own copy of the name list, since the local one is gone when the menu is first
    // made.
    eng.RegisterTemplate(kMenuDialog, [templates](engine::SceneObject& root) {
        const auto window = QX::ZLUI::DialogWindowController();
        auto* d = parts::Window<DebugDialog>(root, window, {0, 320}, {1200, 60});
        d->m_TitleMessageText->SetLabel(std::string("Debug"));
        d->m_GridContent = parts::Child(root, "Grid", {0, 0}, {1260, 560});
        // The dialog is handed names, not objects, so each must be exactly the one registered in
        // the loop above.
        d->m_ButtonTemplates = templates;
        d->m_ButtonInfoOK = parts::PlainButton(root, "ButtonOK", {0, -300}, ScreenPress(),
                                               "UI_OUTGAME_COMMON_OK_BUTTON",
                                               {.size = {300, 80}, .labelSize = {280, 70}});
    });
    // The test-account log-in: the accounts' dropdown "Account", Yes and No.
    eng.RegisterTemplate("UIDialogTrellLogin", [](engine::SceneObject& root) {
        const auto window = QX::ZLUI::DialogWindowController();
        parts::Window<QX::ZLDialog::UIDialogNormalYN>(root, window, {0, 120}, {1200, 160});
        auto* yn = root.GetComponent<QX::ZLDialog::UIDialogNormalYN>();
        engine::SceneObject* account = parts::Child(root, "Account", {0, -60}, {800, 70});
        auto* dropdown = account->AddComponent<engine::ui::Dropdown>();
        dropdown->m_Image = account->AddComponent<engine::ui::Image>();
        dropdown->m_Image->SetSprite("ui_dropdown");
        // Sits beside the Yes/No dialog on the same root and gets the dropdown directly, so it
        // needn't search for it by name.
        root.AddComponent<QX::ZLDebug::DebugLoginDialog>()->dropdown = dropdown;
        // Slot 0 is Yes and slot 1 is No. The buttons must be in their slots before the labels are
        // set, because m_Message comes with the button.
        yn->m_ButtonInfos[0] = parts::StateButton(root, "ButtonYes", {-240, -250}, ScreenPress());
        yn->m_ButtonInfos[1] = parts::StateButton(root, "ButtonNo", {240, -250}, ScreenPress());
        yn->m_ButtonInfos[0].m_Message->SetLabel("UI_OUTGAME_COMMON_YES_BUTTON");
        yn->m_ButtonInfos[1].m_Message->SetLabel("UI_OUTGAME_COMMON_NO_BUTTON");
    });
    // The content-bundle panel's button: a plain button with a child label.
    eng.RegisterTemplate("DebugBundleButton", [](engine::SceneObject& root) {
        parts::Place(root, {0, 0}, {720, 52});
        root.AddComponent<engine::ui::Image>()->SetSprite("ui_button_base");
        root.AddComponent<engine::ui::Button>();
        engine::SceneObject* label = parts::Child(root, "Label", {0, 0}, {700, 48});
        auto* text = label->AddComponent<engine::ui::RichTextLabel>();
        text->SetFontSize(20);
        text->SetRaycastTarget(false);
        // The builder leaves its root inactive, unlike the two dialogs and the command buttons
        // above, so a button made from it has to be activated before it shows.
        root.SetActive(false);
    });
    RegisterTrellMissionTemplates(eng);
}

// A separate step because the tools have to come up with these canvases enabled. Names that aren't
// found are skipped, and a second call changes nothing. The names must match those given to
// ScreenPanel.
void FinishDebugScreen(engine::SceneObject& tools)
{
    for (const char* name : {"DebugShowcase", "DebugBench", "DebugMission"}) {
        engine::SceneObject* panel = ToolsObjectAt(tools.GetTransform(), name);
        if (auto* canvas = panel != nullptr ? panel->GetComponent<engine::ui::Canvas>() : nullptr) {
            canvas->SetEnabled(false);
        }
    }
}

// Expects a tools object that is still inactive, as ScreenButton requires. Call it once per
// object: nothing here looks for canvases built earlier. Without a log controller no console is
// built, and the "Console" command then finds no window.
void BuildDebugScreen(engine::SceneObject& tools)
{
    auto* controller = tools.GetComponent<QX::ZLDebug::DebugWindowLogController>();
    if (controller != nullptr) {
        BuildConsoleWindow(tools, *controller);
    }
    BuildDebugCanvas(tools);
    BuildShowcase(tools);
    BuildBench(tools);
    BuildMission(tools);
    BuildInfoPanel(tools);
    BuildBundlePanel(tools);
}

namespace {

// %g drops trailing zeros and rounds to six significant digits: 24.0f gives "24" and 0.85f gives
// "0.85", not the float's longer expansion. The result is well within 32 characters for any float.
std::string ScreenNumber(float value)
{
    char out[32];
    std::snprintf(out, sizeof out, "%g", static_cast<double>(value));
    return out;
}

// Takes null and calls it not shown. Activity and the canvas are both tested because a panel can
// be hidden by either: its own canvas switched off, or an inactive object above it.
bool CanvasShown(engine::SceneObject* o)
{
    const auto* canvas = o != nullptr ? o->GetComponent<engine::ui::Canvas>() : nullptr;
    return o != nullptr && o->ActiveInHierarchy() && canvas != nullptr && canvas->Enabled();
}

// The line break is left out: "a\nb" gives "a". Text without a break comes back whole, and empty
// text stays empty.
std::string FirstLine(const std::string& text)
{
    const size_t nl = text.find('\n');
    return nl == std::string::npos ? text : text.substr(0, nl);
}

} // namespace

// The lines for the debug canvas and for the panels are there at every call; the other five appear
// when their object or component is found. The result thus has two to seven lines, and a reader
// should go by how a line begins, not by its index.
std::vector<std::string> DescribeDebugScreen(engine::SceneObject& tools)
{
    using namespace QX::ZLDebug;
    std::vector<std::string> lines;
    engine::Transform& t = tools.GetTransform();
    const auto find = [&t](const char* path) { return ToolsObjectAt(t, path); };
    if (engine::SceneObject* window = find("DebugWindow/Window")) {
        const engine::Vector2 at = engine::ui::RectTransform::Of(*window).AnchoredPosition();
        const auto* log = find("DebugWindow/Window/Log");
        const auto* label = log != nullptr ? log->GetComponent<engine::ui::RichTextLabel>() : nullptr;
        const auto* back = find("DebugWindow/Window/Background");
        const auto* image = back != nullptr ? back->GetComponent<engine::ui::Image>() : nullptr;
        const engine::Color c = image != nullptr ? image->GetColor() : engine::Color{};
        const auto* top = window->GetComponent<DebugWindowTop>();
        // Fresh from BuildConsoleWindow the window reads "at (0, 120), font 24, background (0, 0,
        // 0, 0.75)". Activity is tested here and not the canvas, since the console is shown and
        // hidden by its object. A missing label, image or window component gives zeros or a
        // default colour.
        lines.push_back(std::string("console window ") + (window->ActiveInHierarchy() ? "shown" : "hidden") + " at (" +
                        ScreenNumber(at.x) + ", " + ScreenNumber(at.y) + "), font " +
                        ScreenNumber(label != nullptr ? label->FontSize() : 0) + ", background (" + ScreenNumber(c.r) +
                        ", " + ScreenNumber(c.g) + ", " + ScreenNumber(c.b) + ", " + ScreenNumber(c.a) + "), sorted " +
                        std::to_string(top != nullptr ? top->GetSortingOrder() : 0) + ", " +
                        std::to_string(DebugWindowLogController::LogList().size()) + " entries");
    }
    engine::SceneObject* canvas = find("DebugCanvas");
    engine::SceneObject* menuButton = find("DebugCanvas/DebugMenuButton");
    // The two states are independent: the button's object can be active, and so "shown", while its
    // canvas is off and nothing is visible.
    lines.push_back(std::string("debug canvas ") + (CanvasShown(canvas) ? "on" : "off") + ", menu button " +
                    (menuButton != nullptr && menuButton->ActiveInHierarchy() ? "shown" : "hidden"));
    // The comma after each name leads on to the info panel's part, as in "panels: DebugShowcase
    // hidden, DebugBench hidden, ... TrellDebugInfo alpha 0". A panel that doesn't exist reads as
    // hidden too.
    std::string panels = "panels:";
    for (const char* name : {"DebugShowcase", "DebugBench", "DebugMission", "ContentBundleDebugging"}) {
        panels += std::string(" ") + name + (CanvasShown(find(name)) ? " shown" : " hidden") + ",";
    }
    const auto* info = find("TrellDebugInfo");
    const auto* group = info != nullptr ? info->GetComponent<engine::ui::CanvasGroup>() : nullptr;
    // A missing group also gives 0, the same as an invisible one.
    panels += " TrellDebugInfo alpha " + ScreenNumber(group != nullptr ? group->Alpha() : 0);
    lines.push_back(panels);
    if (engine::SceneObject* bench = find("DebugBench")) {
        if (const auto* rate = bench->GetComponent<SampleCalcRate>()) {
            const auto* text = rate->m_LogText.Get();
            // Just the first line of the log, which keeps the report to one line per tool; without
            // a label the part after the colon is empty.
            lines.push_back("bench log: " + FirstLine(text != nullptr ? text->Text() : std::string()));
        }
    }
    if (const auto* missions = TrellMissionManager::Instance()) {
        // Undoes the const added in the line above, because GetTestEventData is called on a
        // non-const manager. Instance itself hands out a non-const pointer, so the cast is well
        // defined.
        auto* m = const_cast<TrellMissionManager*>(missions);
        const auto* data = m->GetTestEventData(m->m_IncEventMissionID);
        lines.push_back("missions: " + std::to_string(m->m_IncEventMissionID) + " count " +
                        std::to_string(data != nullptr ? data->Count : 0) + ", " +
                        std::to_string(m->m_CompleteMessages.size()) + " completed");
    }
    if (const auto* showcase = find("DebugShowcase")) {
        const auto* sample = showcase->GetComponent<SampleOption>();
        // Null when the component is missing or the strip is gone, and then the line is left out.
        if (const RoomItemHorizontalScroll* strip = sample != nullptr ? sample->m_RoomItemHorizontalScroll.Get()
                                                                      : nullptr) {
            lines.push_back("showcase strip: " + std::to_string(strip->RowCount()) + " rows, " +
                            (strip->GetMode() == RoomItemHorizontalScroll::Mode::Normal ? "built" : "not built") +
                            ", cursor on row " + std::to_string(strip->SelectIndex()) + ", scrolled to " +
                            ScreenNumber(strip->ContentX()));
        }
    }
    if (engine::SceneObject* buttons = find("ContentBundleDebugging/Panel/Buttons")) {
        const auto* bundles = find("ContentBundleDebugging");
        const auto* panel = bundles != nullptr
            ? bundles->GetComponent<QX::ZLContentBundle::ContentBundleDebugPanel>()
            : nullptr;
        // Null while there is no viewer, which the line below reports as "none". Otherwise it
        // reads like "scale 1, 2 models", with the x scale standing for the whole.
        const engine::SceneObject* viewer = panel != nullptr ? panel->ViewAnchor() : nullptr;
        lines.push_back("bundle panel: " + std::to_string(buttons->GetTransform().ChildCount()) + " buttons, viewer " +
                        (viewer != nullptr ? "scale " + ScreenNumber(viewer->GetTransform().LocalScale().x) + ", " +
                                 std::to_string(viewer->GetTransform().ChildCount()) + " models"
                                           : std::string("none")));
    }
    return lines;
}
