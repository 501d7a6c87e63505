// The bundle load-log panel and the toast: without a panel a report is not
// kept, with a hidden one it is; the log view's lines; a second panel
// destroys itself; two toasts slide and vanish on their own timers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/bundles/content_bundle_bucket.h"
#include "debug/content_bundle_debug_panel.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"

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

// The panel's test buttons: made in order from the template under the
// button container; the blocking load reports each listed bundle in the log
// view; the catalogue loads by name put copies under the viewer's node and
// the release button takes them away.
class BundlePanelButtonsTest : public BundlePanelTest {
protected:
    ContentBundleDebugPanel* panel = nullptr;
    engine::SceneObject* buttons = nullptr;
    void SetUp() override
    {
        BundlePanelTest::SetUp();
        engine::catalogue::Templates::ResetForTesting();
        eng.RegisterTemplate("PanelButton", [](engine::SceneObject& root) {
            root.AddComponent<engine::ui::Button>();
            engine::CreateObject("Label", &root.GetTransform())->AddComponent<engine::ui::RichTextLabel>();
        });
        for (const char* model : {"RoomFurnitureTable", "RoomFornitureSofa"}) {
            eng.RegisterTemplate(model, [](engine::SceneObject&) {});
        }
        buttons = eng.CreateObject("Buttons");
        engine::SceneObject* node = eng.CreateObject("Panel");
        panel = node->AddComponent<ContentBundleDebugPanel>();
        panel->m_buttonTemplate = "PanelButton";
        panel->m_buttonContainer = buttons;
        panel->m_textContianer = eng.CreateObject("Texts");
        panel->m_textField = eng.CreateObject("Text")->AddComponent<engine::ui::RichTextLabel>();
        eng.Step(kPanelDt);
    }
    void TearDown() override
    {
        engine::catalogue::Templates::ResetForTesting();
        BundlePanelTest::TearDown();
    }
    void Click(size_t index)
    {
        ASSERT_LT(index, static_cast<size_t>(buttons->GetTransform().ChildCount()));
        buttons->GetTransform()
            .GetChild(static_cast<int>(index))
            ->GetSceneObject()
            .GetComponent<engine::ui::Button>()
            ->onClick.Invoke();
    }
};

TEST_F(BundlePanelButtonsTest, TheButtonsAreMadeInOrderFromTheTemplate)
{
    ASSERT_EQ(buttons->GetTransform().ChildCount(), 17);
    const auto& labels = ContentBundleDebugPanel::ButtonLabels();
    for (int i = 0; i < 17; ++i) {
        engine::SceneObject& b = buttons->GetTransform().GetChild(i)->GetSceneObject();
        EXPECT_EQ(b.Name(), labels[static_cast<size_t>(i)]);
        EXPECT_EQ(b.GetComponentInChildren<engine::ui::RichTextLabel>()->Text(), labels[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(labels[8], "すべてのCacheされたAssetをクリアする");
    EXPECT_EQ(labels[16], "Addressableアセットから生成したものを削除する");
    EXPECT_EQ(ContentBundleDebugPanel::AddButton("x", "", buttons, {}), nullptr);
    EXPECT_EQ(ContentBundleDebugPanel::AddButton("x", "PanelButton", nullptr, {}), nullptr);
}

TEST_F(BundlePanelButtonsTest, TheBlockingLoadReportsEachListedBundleInTheLogView)
{
    Click(2);
    ASSERT_EQ(ContentBundleDebugging::Lines().size(), 2u);
    Click(9);
    eng.Step(kPanelDt);
    const std::string shown = panel->m_textField->Text();
    EXPECT_THAT(shown, HasSubstr("> コンテンツバンドル\"test_assets\"の同期読み込み完了 結果:失敗"));
    EXPECT_THAT(shown, HasSubstr("<scene_assets>"));
    // The unload button walks its list and loads nothing.
    Click(4);
    EXPECT_EQ(ContentBundleDebugging::Lines().size(), 2u);
}

TEST_F(BundlePanelButtonsTest, CatalogueLoadsByNameGoUnderTheViewerAndTheReleaseTakesThemAway)
{
    ASSERT_NE(panel->ViewAnchor(), nullptr);
    Click(15);
    for (int i = 0; i < 5; ++i) {
        eng.Step(kPanelDt);
    }
    EXPECT_EQ(panel->ViewAnchor()->GetTransform().ChildCount(), 2);
    EXPECT_EQ(engine::catalogue::Templates::HeldTemplateCount(), 2);
    Click(16);
    eng.Step(kPanelDt);
    EXPECT_EQ(panel->ViewAnchor()->GetTransform().ChildCount(), 0);
    EXPECT_EQ(engine::catalogue::Templates::HeldTemplateCount(), 0);
}

} // namespace
