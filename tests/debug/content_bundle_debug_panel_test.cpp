// The bundle load-log panel and the toast: without a panel a report is not
// kept, with a hidden one it is; the log view's lines; a second panel
// destroys itself; two toasts slide and vanish on their own timers.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "content/bundles/content_bundle_bucket.h"
#include "debug/content_bundle_debug_panel.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace {

using QX::ZLContentBundle::ContentBundleDebugPanel;
using ::testing::HasSubstr;

constexpr float kPanelDt = 1.0f / 60.0f;

class BundlePanelTest : public ::testing::Test {
protected:
    engine::Engine eng;
    void SetUp() override
    {
        ContentBundleDebugging::ResetForTesting();
        eng.CreateScene("Debug");
    }
    void TearDown() override { ContentBundleDebugging::ResetForTesting(); }
};

TEST_F(BundlePanelTest, AReportIsKeptOnlyWhileAPanelExistsShownOrHidden)
{
    ContentBundleDebugging::PushString("tables_1", "before");
    EXPECT_TRUE(ContentBundleDebugging::Lines().empty());
    engine::SceneObject* node = eng.CreateObject("Panel");
    auto* panel = node->AddComponent<ContentBundleDebugPanel>();
    node->SetActive(false);
    ContentBundleDebugging::PushString("tables_1", "loaded in 3 ms");
    ASSERT_EQ(ContentBundleDebugging::Lines().size(), 1u);
    EXPECT_THAT(ContentBundleDebugPanel::LogText(), HasSubstr("] \t<tables_1> loaded in 3 ms  \n"));
    EXPECT_EQ(ContentBundleDebugPanel::LogText().rfind("ContentBundle load log\n\n[", 0), 0u);
    EXPECT_EQ(ContentBundleDebugPanel::Instance(), panel);

    // A second panel goes; the first stays registered.
    engine::SceneObject* second = eng.CreateObject("Panel2");
    second->AddComponent<ContentBundleDebugPanel>();
    eng.Step(kPanelDt);
    EXPECT_EQ(ContentBundleDebugPanel::Instance(), panel);
    engine::Destroy(node);
    eng.Step(kPanelDt);
    ContentBundleDebugging::PushString("tables_1", "after");
    EXPECT_EQ(ContentBundleDebugging::Lines().size(), 1u);
}

TEST_F(BundlePanelTest, TwoToastsSlideUpAndVanishOnTheirOwnTimers)
{
    auto* host = eng.CreateObject("Host")->AddComponent<engine::Component>();
    engine::Handle<engine::SceneObject> first = DebugToastUtil::Toast(*host, "first");
    for (int i = 0; i < 15; ++i) {
        eng.Step(kPanelDt);
    }
    engine::Handle<engine::SceneObject> second = DebugToastUtil::Toast(*host, "second");
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(first->Name(), "ToastCanbas");
    for (int i = 0; i < 16; ++i) {
        eng.Step(kPanelDt);
    }
    engine::SceneObject& firstImage = first->GetTransform().Find("Image")->GetSceneObject();
    engine::SceneObject& secondImage = second->GetTransform().Find("Image")->GetSceneObject();
    EXPECT_NEAR(engine::ui::RectTransform::Of(firstImage).AnchoredPosition().y, -300.0f, 0.01f) << "arrived";
    EXPECT_LT(engine::ui::RectTransform::Of(secondImage).AnchoredPosition().y, -300.0f) << "still sliding";
    // 2.5 s later the first has gone, the second not yet.
    for (int i = 0; i < 150; ++i) {
        eng.Step(kPanelDt);
    }
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_NE(second.Get(), nullptr);
    for (int i = 0; i < 30; ++i) {
        eng.Step(kPanelDt);
    }
    EXPECT_EQ(second.Get(), nullptr);
}

} // namespace
