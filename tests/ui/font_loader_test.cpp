// Font loads: one requester per address, failures, release, and the boot gate.
#include <gtest/gtest.h>

#include "tests/ui/ui_test_fixture.h"

using namespace QX::ZLMess;
using engine::catalogue::Catalogue;

namespace {

class FontLoaderTest : public uitest::UiTest {
protected:
    FontLoaderTest()
    {
        Catalogue::RegisterAssetType<engine::ui::FontAsset>("RichTextFont");
        Catalogue::AddDocument("Fonts/A", {}, "RichTextFont", {{"name", "A"}});
        loader = engine::CreateObject("FontLoader")->AddComponent<FontLoader>();
    }
    FontAssetData* Font(const std::string& address)
    {
        auto* f = engine::CreateObject("Font")->AddComponent<FontAssetData>();
        f->m_fontPath = address;
        return f;
    }
    FontLoader* loader = nullptr;
};

TEST_F(FontLoaderTest, OnlyTheFirstOfTwoObjectsWithOneAddressGetsTheFont)
{
    auto* first = Font("Fonts/A");
    auto* second = Font("Fonts/A");
    eng.StepFrames(3);
    ASSERT_NE(first->fontAsset(), nullptr);
    EXPECT_EQ(first->fontAsset()->m_Name, "A");
    EXPECT_EQ(second->fontAsset(), nullptr);
    EXPECT_TRUE(loader->FindState(FontLoader::State::Loaded));

    bool success = true;
    FontLoader::State reported = FontLoader::State::None;
    loader->LoadFontRoutine("Fonts/A", [&](bool ok, auto, FontLoader::State s) {
        success = ok;
        reported = s;
    });
    EXPECT_FALSE(success);
    EXPECT_EQ(reported, FontLoader::State::Loaded);
}

TEST_F(FontLoaderTest, AFailedFontEndsTheBootWaitAndIsNotRetriedUntilReleased)
{
    EXPECT_TRUE(loader->isBootWait());  // nothing tracked
    Catalogue::FailAddress("Fonts/A");
    Font("Fonts/A");
    eng.Step();
    EXPECT_TRUE(loader->isBootWait());
    EXPECT_EQ(FontLoader::GetBootWaitState(0.0f), FontLoader::BootWaitState::Waiting);
    eng.StepFrames(2);
    EXPECT_FALSE(loader->isBootWait());
    EXPECT_TRUE(loader->FindState(FontLoader::State::Failed));
    EXPECT_EQ(FontLoader::GetBootWaitState(0.0f), FontLoader::BootWaitState::FontFailed);

    Catalogue::ClearFailures();
    FontLoader::State reported = FontLoader::State::None;
    loader->LoadFontRoutine("Fonts/A", [&](bool, auto, FontLoader::State s) { reported = s; });
    EXPECT_EQ(reported, FontLoader::State::Failed);
    loader->Release("Fonts/A");
    bool loaded = false;
    loader->LoadFontRoutine("Fonts/A", [&](bool ok, auto, FontLoader::State) { loaded = ok; });
    eng.StepFrames(2);
    EXPECT_TRUE(loaded);
}

TEST_F(FontLoaderTest, DestroyingAFontObjectReleasesItsFont)
{
    auto* font = Font("Fonts/A");
    eng.StepFrames(3);
    ASSERT_NE(font->fontAsset(), nullptr);
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 1u);
    engine::Destroy(&font->GetSceneObject());
    eng.Step();
    EXPECT_FALSE(loader->FindState(FontLoader::State::Loaded));
    EXPECT_TRUE(loader->m_FontState.empty());
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u);
}

// The boot gate never hangs: it ends, as an error, without fonts or loader,
// and after the time-out.
TEST_F(FontLoaderTest, TheBootGateEndsWithAnErrorStateWhenNoFontComes)
{
    EXPECT_EQ(FontLoader::GetBootWaitState(0.0f), FontLoader::BootWaitState::NoFontRequested);
    Catalogue::SetLatencyFrames(100000);
    Font("Fonts/A");
    eng.Step();
    EXPECT_EQ(FontLoader::GetBootWaitState(1.0f), FontLoader::BootWaitState::Waiting);
    EXPECT_EQ(FontLoader::GetBootWaitState(FontLoader::kBootWaitTimeoutSec), FontLoader::BootWaitState::TimedOut);
    engine::Destroy(&loader->GetSceneObject());
    EXPECT_EQ(FontLoader::GetBootWaitState(0.0f), FontLoader::BootWaitState::NoLoader);
}

TEST_F(FontLoaderTest, AnAssetThatIsNotAFontFails)
{
    Catalogue::RegisterAssetType("Other", [](const nlohmann::json&) {
        return engine::catalogue::FactoryResult::Ok(std::make_shared<engine::DataAsset>());
    });
    Catalogue::AddDocument("Fonts/NotAFont", {}, "Other", nlohmann::json::object());
    auto* font = Font("Fonts/NotAFont");
    eng.StepFrames(3);
    EXPECT_EQ(font->fontAsset(), nullptr);
    EXPECT_TRUE(loader->FindState(FontLoader::State::Failed));
}

} // namespace
