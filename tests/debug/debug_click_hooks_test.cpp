// The click listeners a debug dialog puts on its buttons.
#include <gtest/gtest.h>

#include "debug/debug_click_hooks.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "ui/touch_button.h"

namespace {

// Hooks a counting owner to a button through the helper under test and clicks by invoking the
// button's event directly, so no touch input is involved. Each test then takes away a different
// part: the listeners, the owner, or the button itself.
class ClickCounter : public engine::Component {
public:
    int clicks = 0;
    void OnClick() { ++clicks; }
};

struct HookFixture {
    engine::Engine eng;
    QX::ZLUI::TouchButton* button = nullptr;
    ClickCounter* owner = nullptr;
    DebugClickHooks<ClickCounter> hooks;

    HookFixture()
    {
        eng.CreateScene("Debug");
        button = eng.CreateObject("Button")->AddComponent<QX::ZLUI::TouchButton>();
        owner = eng.CreateObject("Dialog")->AddComponent<ClickCounter>();
        hooks.Hook(*owner, engine::Handle<QX::ZLUI::TouchButton>(button), &ClickCounter::OnClick);
        eng.StepFrames(1);
    }
    void Click() { button->onClicked.Invoke(&button->GetSceneObject(), nullptr); }
};

TEST(DebugClickHooksTest, EachClickReachesTheOwnerUntilTheListenersAreRemoved)
{
    HookFixture f;
    // Taken after the fixture has hooked its listener, so the number includes any others the
    // button has. One less after RemoveAll means that only the hook's own listener went.
    const size_t listening = f.button->onClicked.Count();
    f.Click();
    f.Click();
    EXPECT_EQ(f.owner->clicks, 2);
    f.hooks.RemoveAll();
    EXPECT_EQ(f.button->onClicked.Count(), listening - 1);
    f.Click();
    EXPECT_EQ(f.owner->clicks, 2);
}

TEST(DebugClickHooksTest, AClickAfterTheOwnerIsGoneDoesNothing)
{
    HookFixture f;
    engine::Destroy(&f.owner->GetSceneObject());
    f.eng.StepFrames(1);
    // The owner's memory is freed: the listener must not reach it.
    f.Click();
    SUCCEED();
}

TEST(DebugClickHooksTest, AMissingButtonIsPassedOver)
{
    HookFixture f;
    DebugClickHooks<ClickCounter> more;
    // The empty handle is the missing button. The fixture's own hook is untouched by `more`, so
    // the one click below counts once.
    more.Hook(*f.owner, {}, &ClickCounter::OnClick);
    more.RemoveAll();
    f.Click();
    EXPECT_EQ(f.owner->clicks, 1);
}

} // namespace
