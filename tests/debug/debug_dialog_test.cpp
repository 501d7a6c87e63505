// The debug menu kit: a command whose descriptor keeps the menu open leaves
// it open, any other closes it; OK closes it; the screen
// button shows only in its scenes (hidden in every scene with an empty
// list); the debug toggle reports its id with its state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "core/input_touch_manager.h"
#include "core/scene_controller.h"
#include "debug/debug_dialog.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "tests/master/master_data_fixture.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

using QX::ZLDebug::CallDebugDialog;
using QX::ZLDebug::DebugButtonParam;
using QX::ZLDebug::DebugDialog;
using QX::ZLDebug::IDebugDialogButton;
using QX::ZLDebug::QXDebugParts_Toggle;
using QX::ZLDialog::UIDialogManager;
using ::testing::ElementsAre;

// Builds a debug menu from templates registered in code, opens it through the dialog manager and
// works it by simulated taps or by direct calls. SetUp registers the templates first, then makes
// the scene, the event system, the input manager and the resident UI, and last gives the menu to
// the dialog manager, which Open relies on. Results of closing gather in `closed`, while the
// commands count their decisions in a static. Time moves only in fixed steps of 1/60 second, so
// every wait is a number of frames.
constexpr float kMenuDt = 1.0f / 60.0f;

// A command's action: counts its decisions.
class CountingCommand : public engine::Component, public IDebugDialogButton {
public:
    // Static, so a test can read it without finding the instances made from the templates. Both
    // commands share it and it outlives a test, which is why SetUp sets it back to zero.
    static inline int decided = 0;
    void OnDecide() override { ++decided; }
};

class DebugMenuTest : public testdata::MasterDataFixture {
protected:
    std::vector<UIDialogManager::ResultType> closed;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        // The time scale is global to the engine, so it is set here and not left to whatever ran
        // before; a different scale would change how much time the frame counts below cover.
        engine::Time::SetTimeScale(1.0f);
        CountingCommand::decided = 0;
        Start();
        QX::ZLUI::RegisterUiTemplates(eng);
        namespace parts = QX::ZLUI::parts;
        const auto press = parts::PressController("TouchButtonPress");
        const auto command = [this, press](const char* name, bool keepOpen, float x) {
            // The values are captured by copy because the builder may run after this call has
            // returned, when the parameters are gone.
            eng.RegisterTemplate(name, [press, keepOpen, x](engine::SceneObject& root) {
                // Where the grid's layout would put the command.
                parts::Place(root, {x, 0}, {300, 100});
                parts::MakeButton(root, press, "ui_button_base");
                auto* param = root.AddComponent<DebugButtonParam>();
                // The command's root is also its touch button, so the object a test taps is the
                // one that carries the parameters and the action.
                param->m_TouchButtonGO = &root;
                param->m_DontCloseOnDecide = keepOpen;
                root.AddComponent<CountingCommand>();
            });
        };
        command("CommandKeep", true, -300);
        command("CommandClose", false, 300);
        eng.RegisterTemplate("DebugMenu", [press](engine::SceneObject& root) {
            const auto window = QX::ZLUI::DialogWindowController();
            auto* d = parts::Window<DebugDialog>(root, window, {0, 280}, {1200, 60});
            engine::SceneObject* grid = parts::Child(root, "Grid", {0, 0}, {1200, 400});
            d->m_GridContent = grid;
            // Three slots give two commands, since the empty one is passed over. The remaining
            // indices close up: 0 is CommandKeep and 1 is CommandClose, which is how SelectDecide
            // addresses them.
            d->m_ButtonTemplates = {"CommandKeep", "", "CommandClose"};
            engine::SceneObject* ok = parts::Child(root, "ButtonOK", {0, -300}, {300, 100});
            d->m_ButtonInfoOK.m_TouchButton = parts::MakeButton(*ok, press, "ui_button_base");
        });
        eng.CreateScene("Main");
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        Frames(2);
        UIDialogManager::Instance()->AddTemplate("DebugMenu", "DebugMenu");
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(kMenuDt);
        }
    }
    DebugDialog* Open()
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "DebugMenu";
        params->m_ClosedCallback = [this](UIDialogManager::ResultType r) { closed.push_back(r); };
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        // Forty frames are about 0.67 seconds, so the menu has had time to appear before a test
        // acts on it.
        Frames(40);
        // Null when the manager made no dialog; the tests assert on it before going further.
        return o ? o->GetComponent<DebugDialog>() : nullptr;
    }
    bool IsOpen() { return UIDialogManager::Instance()->IsCreatedDialog("DebugMenu"); }
    void Tap(const std::string& path)
    {
        tools::GameDriver driver(eng);
        // A fatal assertion leaves only this helper: the frames below are skipped, but the calling
        // test goes on to its own checks.
        ASSERT_TRUE(driver.Tap("Main:DialogCanvas/" + path)) << path;
        Frames(60);
    }
};

TEST_F(DebugMenuTest, ACommandThatKeepsTheMenuOpenLeavesItOpenAndAnyOtherClosesIt)
{
    DebugDialog* d = Open();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->InfoList().size(), 2u) << "the empty template slot makes no command";
    // The menu and its commands are instances of templates and carry the "(Clone)" suffix in their
    // paths. ButtonOK is built inside the menu's template and keeps its plain name.
    Tap("DebugMenu(Clone)/Grid/CommandKeep(Clone)");
    EXPECT_EQ(CountingCommand::decided, 0) << "a press runs the command's own action, not the menu's decision";
    EXPECT_TRUE(IsOpen());
    Tap("DebugMenu(Clone)/Grid/CommandClose(Clone)");
    EXPECT_FALSE(IsOpen());
    // One result after two taps: the first command closed nothing, and the second closed the menu
    // once.
    EXPECT_EQ(closed.size(), 1u);
}

TEST_F(DebugMenuTest, ADecisionRunsTheCommandAndClosesUnlessItKeepsTheMenuOpen)
{
    DebugDialog* d = Open();
    ASSERT_NE(d, nullptr);
    // Goes past the touch button straight to the menu's decision, which does run OnDecide: the
    // count reaches 1 here and 2 after the second command, although only the second closes the
    // menu.
    d->SelectDecide(0);
    Frames(60);
    EXPECT_EQ(CountingCommand::decided, 1);
    EXPECT_TRUE(IsOpen());
    d->SelectDecide(1);
    Frames(60);
    EXPECT_EQ(CountingCommand::decided, 2);
    EXPECT_FALSE(IsOpen());
}

TEST_F(DebugMenuTest, TheOkButtonClosesTheMenu)
{
    ASSERT_NE(Open(), nullptr);
    Tap("DebugMenu(Clone)/ButtonOK");
    EXPECT_FALSE(IsOpen());
}

TEST_F(DebugMenuTest, TheScreenButtonShowsOnlyInItsScenes)
{
    engine::SceneObject* listed = engine::CreateObject("CallListed");
    auto* withScenes = listed->AddComponent<CallDebugDialog>();
    // The button hides its own object here, so the component sits on an inactive object after
    // "Run". The last case, "Title", shows that it still hears the event then and comes back.
    withScenes->m_TouchArea = listed;
    withScenes->m_EnableScene = {"Title", "Main"};
    engine::SceneObject* unlisted = engine::CreateObject("CallNone");
    auto* none = unlisted->AddComponent<CallDebugDialog>();
    none->m_TouchArea = unlisted;
    const struct {
        const char* scene;
        bool shown;
    } cases[] = {{"Main", true}, {"Run", false}, {"Title", true}};
    for (const auto& c : cases) {
        // The event is raised by hand with the scene's name; no scene is loaded.
        QX::ZLScene::SceneController::loadedSceneEvent.Invoke(c.scene, "");
        EXPECT_EQ(listed->ActiveSelf(), c.shown) << c.scene;
        EXPECT_FALSE(unlisted->ActiveSelf()) << c.scene;
    }
}

TEST_F(DebugMenuTest, TheToggleReportsItsIdWithItsState)
{
    engine::SceneObject* o = engine::CreateObject("Toggle");
    o->AddComponent<engine::ui::Toggle>();
    auto* toggle = o->AddComponent<QXDebugParts_Toggle>();
    std::vector<std::pair<int, bool>> changes;
    toggle->Initialize("101", 101, true, [&changes](int uid, bool on) { changes.emplace_back(uid, on); });
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(changes.empty()) << "the state set up is no change";
    // Switched on the engine's own toggle and not through the debug part, so the recorded change
    // proves that the part listens to it.
    o->GetComponent<engine::ui::Toggle>()->SetIsOn(false);
    EXPECT_THAT(changes, ElementsAre(std::make_pair(101, false)));
    // The label takes the colour; without a label nothing happens.
    toggle->SetColor({1, 1, 0, 1});
    auto* label = engine::CreateObject("Label", &o->GetTransform())->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
    toggle->m_Text = label;
    toggle->SetColor({1, 1, 0, 1});
    // Blue tells the yellow that was set from plain white, which has green at 1 as well.
    EXPECT_EQ(label->GetColor().b, 0.0f);
    EXPECT_EQ(label->GetColor().g, 1.0f);
}

} // namespace
