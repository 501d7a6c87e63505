// The bundle load-log panel and the toast: without a panel a report is not
// kept, with a hidden one it is; the log view's lines; a second panel
// destroys itself; two toasts slide and vanish on their own timers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "content/bundles/content_bundle_bucket.h"
#include "debug/content_bundle_debug_panel.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/os/file_system.h"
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

// Placing models: the blocking asset load and the cached-asset list put a
// copy of a model (an asset naming a template) under the viewer, in place of
// the one there; the catalogue loads by reference keep their handles, so
// the release destroys what they made and stops what is still coming.
class BundlePanelModelsTest : public BundlePanelButtonsTest {
protected:
    std::filesystem::path dir;
    ContentBundleBucket* bucket = nullptr;
    void SetUp() override
    {
        BundlePanelButtonsTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("vesk_panel_models_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        os::FileSystem::SetPackageDataPath(dir.string());
        bucket = eng.CreateObject("ContentBundleBucket")->AddComponent<ContentBundleBucket>();
        EncryptionSetting setting;
        setting.m_encryptKey = 0x01020304;
        bucket->m_encryptionSetting = setting;
        bucket->m_saltPrefix = "PANEL-TEST-SALT!";
        std::vector<uint8_t> bytes = ContentBundle::Write({{"TestModel", {"Template", {}}},
                                                           {"TestTable", {"Json", {'{', '}'}}}});
        EncryptionInfoAES::Create("16909060", BundleSalt("PANEL-TEST-SALT!", "test_assets"))
            .info->Cipher(bytes.data(), 0, static_cast<int32_t>(bytes.size()), 0);
        std::ofstream(dir / "entest_assets.pmr", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        eng.RegisterTemplate("TestModel", [](engine::SceneObject&) {});
        eng.Step(kPanelDt);
    }
    void TearDown() override
    {
        os::FileSystem::SetPackageDataPath("");
        std::filesystem::remove_all(dir);
        BundlePanelButtonsTest::TearDown();
    }
    // The names of the viewer's models after the frame's destroys.
    std::vector<std::string> Models()
    {
        eng.Step(kPanelDt);
        std::vector<std::string> names;
        for (engine::Transform* child : panel->ViewAnchor()->GetTransform().Children()) {
            names.push_back(child->GetSceneObject().Name());
        }
        return names;
    }
    void ClickText(const std::string& name)
    {
        engine::Transform* found = panel->m_textContianer->GetTransform().Find(name);
        ASSERT_NE(found, nullptr) << name;
        found->GetSceneObject().GetComponent<engine::ui::Button>()->onClick.Invoke();
    }
};

TEST_F(BundlePanelModelsTest, TheBlockingAssetLoadPutsACopyOfTheModelInPlaceOfTheViewersOne)
{
    using ::testing::ElementsAre;
    Click(5);
    EXPECT_THAT(Models(), ElementsAre("TestModel(Clone)"));
    // The viewer turned and scaled, then the same load again: one copy, the
    // viewer back at one.
    panel->ViewAnchor()->GetTransform().SetLocalScale({3, 3, 3});
    Click(5);
    EXPECT_THAT(Models(), ElementsAre("TestModel(Clone)"));
    EXPECT_EQ(panel->ViewAnchor()->GetTransform().LocalScale().x, 1.0f);
    // An asset that is no model places nothing and leaves the old copy.
    panel->testLoadAssets = {{"TestTable", "test_assets"}};
    Click(5);
    EXPECT_THAT(Models(), ElementsAre("TestModel(Clone)"));
}

TEST_F(BundlePanelModelsTest, ACachedAssetsButtonPutsACopyOfItsModelUnderTheViewer)
{
    using ::testing::ElementsAre;
    bucket->m_assetCaches = std::make_unique<ContentBundleBucket::AssetCentre>();
    panel->TestCacheAssetsFromContentBundles = {"test_assets"};
    Click(0);
    Click(11);
    eng.Step(kPanelDt);
    ClickText("test_assets/TestModel");
    EXPECT_THAT(Models(), ElementsAre("TestModel(Clone)"));
    // Not a model: the viewer is only cleared.
    ClickText("test_assets/TestTable");
    EXPECT_TRUE(Models().empty());
    // Once the cache is cleared the button has nothing to copy.
    Click(8);
    ClickText("test_assets/TestModel");
    EXPECT_TRUE(Models().empty());
}

TEST_F(BundlePanelModelsTest, LoadsByReferenceKeepTheirHandlesAndTheReleaseEndsThemMadeOrComing)
{
    panel->AddressableAssetRefs = {"RoomFurnitureTable"};
    panel->ViewAnchor()->GetTransform().SetPosition({4, 0, 0});
    Click(14);
    for (int i = 0; i < 3; ++i) {
        eng.Step(kPanelDt);
    }
    ASSERT_EQ(panel->ViewAnchor()->GetTransform().ChildCount(), 1);
    EXPECT_EQ(panel->ViewAnchor()->GetTransform().GetChild(0)->Position().x, 0.0f) << "at the origin";
    EXPECT_EQ(panel->KeptHandleCount(), 1u);
    EXPECT_EQ(engine::catalogue::Templates::LiveInstanceCount(), 1);
    Click(16);
    EXPECT_TRUE(Models().empty());
    EXPECT_EQ(engine::catalogue::Templates::LiveInstanceCount(), 0);
    EXPECT_EQ(panel->KeptHandleCount(), 0u);
    // Released before it was made: it never comes.
    engine::catalogue::Templates::SetTemplateLatency(5);
    Click(14);
    Click(16);
    for (int i = 0; i < 10; ++i) {
        eng.Step(kPanelDt);
    }
    EXPECT_EQ(panel->ViewAnchor()->GetTransform().ChildCount(), 0);
    EXPECT_EQ(engine::catalogue::Templates::LiveInstanceCount(), 0);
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
