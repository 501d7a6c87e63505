// Font loads: one requester per address, failures, release (also of a load
// still running), and the boot gate.
#include <gtest/gtest.h>

#include "tests/ui/ui_test_fixture.h"

using namespace QX::ZLMess;
using engine::catalogue::Catalogue;

namespace {

// Sets up a catalogue with one font document and a loader for the tests to share. A font object
// made by Font() asks the loader for its address when it starts, in a later frame, and the loader
// keeps one state per address. Tests therefore create objects first, step the engine, and then
// read the loader's state and the catalogue's counts.
class FontLoaderTest : public uitest::UiTest {
protected:
    FontLoaderTest()
    {
        Catalogue::RegisterAssetType<engine::ui::FontAsset>("RichTextFont");
        Catalogue::AddDocument("Fonts/A", {}, "RichTextFont", {{"name", "A"}});
        loader = engine::CreateObject("FontLoader")->AddComponent<FontLoader>();
    }
    // The address is set after the component is added, which is early enough because the request
    // is made at the component's start. Nothing is loaded until the engine is stepped.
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

    // Starts as true so that the expected false can only come from the callback. No frame is
    // stepped before the checks, so a refused request must answer within the call itself.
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
    // With nothing tracked the loader still says "wait": no font yet is not the same as fonts
    // finished.
    EXPECT_TRUE(loader->isBootWait()); // nothing tracked
    Catalogue::FailAddress("Fonts/A");
    Font("Fonts/A");
    eng.Step();
    // One step only starts the load. The failure arrives in the next frames, and until then the
    // gate has to stay closed.
    EXPECT_TRUE(loader->isBootWait());
    EXPECT_EQ(FontLoader::GetBootWaitState(0.0f), FontLoader::BootWaitState::Waiting);
    eng.StepFrames(2);
    EXPECT_FALSE(loader->isBootWait());
    EXPECT_TRUE(loader->FindState(FontLoader::State::Failed));
    EXPECT_EQ(FontLoader::GetBootWaitState(0.0f), FontLoader::BootWaitState::FontFailed);

    // The address could load now, yet the loader answers at once with the remembered failure.
    // Release drops that entry, and only then does a new request reach the catalogue.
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
    // The step lets the destruction take effect. Both sides are then checked: the loader has
    // forgotten the address, and the catalogue holds no asset.
    eng.Step();
    EXPECT_FALSE(loader->FindState(FontLoader::State::Loaded));
    EXPECT_TRUE(loader->m_FontState.empty());
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u);
}

// A font object destroyed while its font loads gives the address back: what
// the load fetches goes straight back to the catalogue, and a later object
// with that address loads the font, whether it asks before or after the
// abandoned load arrives.
struct AbandonedLoadCase {
    const char* name;
    int framesBeforeSecond; // after the first object is destroyed
};
// GoogleTest finds this overload by its name and prints the case name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const AbandonedLoadCase& c, std::ostream* os) { *os << c.name; }
class FontLoaderAbandonedTest : public FontLoaderTest, public ::testing::WithParamInterface<AbandonedLoadCase> {};

TEST_P(FontLoaderAbandonedTest, AFontObjectDestroyedWhileLoadingLeavesTheAddressFree)
{
    // Four frames of latency against a single step guarantee that the load is still running when
    // the first object is destroyed.
    Catalogue::SetLatencyFrames(4);
    auto* first = Font("Fonts/A");
    eng.Step(); // its start: the load begins
    ASSERT_TRUE(loader->FindState(FontLoader::State::Loading));
    engine::Destroy(&first->GetSceneObject());
    eng.Step();
    EXPECT_TRUE(loader->m_FontState.empty());
    // With 0 frames the second object asks while the abandoned load is still on its way; 8 frames
    // exceed the latency of 4, so by then it has arrived.
    eng.StepFrames(GetParam().framesBeforeSecond);

    auto* second = Font("Fonts/A");
    eng.StepFrames(8);
    ASSERT_NE(second->fontAsset(), nullptr);
    EXPECT_EQ(second->fontAsset()->m_Name, "A");
    EXPECT_TRUE(loader->FindState(FontLoader::State::Loaded));
    // Nothing pending and exactly one loaded asset show that the abandoned fetch was given back
    // and not added to the second object's.
    EXPECT_EQ(Catalogue::PendingOperationCount(), 0u);
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 1u);
    // Only the second object's copy was held: giving it back frees the font.
    engine::Destroy(&second->GetSceneObject());
    eng.Step();
    EXPECT_TRUE(loader->m_FontState.empty());
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontLoaderAbandonedTest,
                         ::testing::Values(AbandonedLoadCase{"SecondAsksWhileTheFirstLoadRuns", 0},
                                           AbandonedLoadCase{"SecondAsksAfterTheFirstLoadArrived", 8}),
                         [](const ::testing::TestParamInfo<AbandonedLoadCase>& info) {
                             // GoogleTest builds the test name from this, so each case name must
                             // be unique and hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(FontLoaderTest, AnAbandonedLoadGivesWhatItFetchedBack)
{
    Catalogue::SetLatencyFrames(4);
    auto* font = Font("Fonts/A");
    eng.Step();
    engine::Destroy(&font->GetSceneObject());
    // Runs well past the latency of 4, so the fetch arrives with nobody left to take it.
    eng.StepFrames(8);
    EXPECT_EQ(Catalogue::PendingOperationCount(), 0u);
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u);
    EXPECT_TRUE(loader->m_FontState.empty());
    EXPECT_TRUE(loader->isBootWait());
}

// The boot gate never hangs: it ends, as an error, without fonts or loader,
// and after the time-out.
TEST_F(FontLoaderTest, TheBootGateEndsWithAnErrorStateWhenNoFontComes)
{
    // The argument is the time waited so far, in seconds. With no font tracked the gate reports an
    // error at once, although isBootWait() on its own would still say to wait.
    EXPECT_EQ(FontLoader::GetBootWaitState(0.0f), FontLoader::BootWaitState::NoFontRequested);
    // A latency far beyond the frames stepped here keeps the load running, so only the time-out
    // can end the wait. Reaching the limit exactly already counts as timed out.
    Catalogue::SetLatencyFrames(100000);
    Font("Fonts/A");
    eng.Step();
    EXPECT_EQ(FontLoader::GetBootWaitState(1.0f), FontLoader::BootWaitState::Waiting);
    EXPECT_EQ(FontLoader::GetBootWaitState(FontLoader::kBootWaitTimeoutSec), FontLoader::BootWaitState::TimedOut);
    engine::Destroy(&loader->GetSceneObject());
    // The state is asked through a static function, so it can still answer after the loader is
    // destroyed.
    EXPECT_EQ(FontLoader::GetBootWaitState(0.0f), FontLoader::BootWaitState::NoLoader);
}

TEST_F(FontLoaderTest, AnAssetThatIsNotAFontFails)
{
    // The factory succeeds but returns a plain DataAsset. The fetch itself is fine, so the failure
    // must come from the check that the result is a font.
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
