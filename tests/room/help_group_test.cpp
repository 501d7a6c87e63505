// The room screen's help tips: the 5 s cycle with each tip fully shown for
// 3 s, the wrap after the last, a restart that goes on with the next tip at
// once, and the music tip left out while the make-over chapter is due.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/os/random.h"
#include "room/help_group.h"
#include "room/room_tutorial_link.h"

namespace {

constexpr float kHelpDt = 1.0f / 60.0f;

class HelpTutorial : public RoomTutorialLink {
public:
    bool makeOverDue = false;
    bool isTutorialRunning() override { return false; }
    bool isTutorialRoomtoMakeOver() override { return makeOverDue; }
    bool isTutorialRoomAppreciation() override { return false; }
    bool isTutorialRoomEdit() override { return false; }
    void StartRoomChapter(BigStep, std::function<void()>) override {}
    void RoomItemSetState(RoomItemFrameState) override {}
    void RoomItemDrag(bool) override {}
};

class HelpGroupTest : public ::testing::Test {
protected:
    engine::Engine eng;
    HelpTutorial tutorial;
    HelpGroup* help = nullptr;
    std::vector<engine::ui::CanvasGroup*> tips;
    engine::ui::CanvasGroup* music = nullptr;

    void SetUp() override
    {
        RoomTutorialLink::Install(&tutorial);
        eng.CreateScene("Room");
        os::Random::Seed(3);
    }
    void TearDown() override { RoomTutorialLink::Install(nullptr); }

    // Two tips and the music tip, started.
    void Make()
    {
        engine::SceneObject* root = engine::CreateObject("HelpGroup");
        help = root->AddComponent<HelpGroup>();
        help->m_CanvasGroup = root->AddComponent<engine::ui::CanvasGroup>();
        for (int i = 0; i < 2; ++i) {
            auto* tip = engine::CreateObject("Tip" + std::to_string(i), &root->GetTransform())
                            ->AddComponent<engine::ui::CanvasGroup>();
            tips.push_back(tip);
            help->m_Texts.emplace_back(tip);
        }
        music = engine::CreateObject("BGMTip", &root->GetTransform())->AddComponent<engine::ui::CanvasGroup>();
        // Authored hidden, as every tip panel.
        music->SetAlpha(0.0f);
        help->m_BGMText = music;
        eng.Step(kHelpDt);
    }
    engine::ui::CanvasGroup* Tip(int i) const { return i < 2 ? tips[static_cast<size_t>(i)] : music; }
};

TEST_F(HelpGroupTest, EachTipIsFullyShownFor3SecondsOfEach5SecondCycleAndTheRotationWraps)
{
    Make();
    ASSERT_EQ(help->TipCount(), 3) << "the music tip joins";
    const int first = help->CurrentNo();
    // Frames at full alpha, and the order of the tips shown.
    std::vector<int> fullFrames(3, 0);
    std::vector<int> order{first};
    // Past the first tip's fade-in, then four whole cycles.
    for (int f = 0; f < 60 + 4 * 300; ++f) {
        eng.Step(kHelpDt);
        if (help->CurrentNo() != order.back()) {
            order.push_back(help->CurrentNo());
        }
        int shown = 0;
        for (int i = 0; i < 3; ++i) {
            if (Tip(i)->Alpha() >= 1.0f) {
                ++fullFrames[static_cast<size_t>(i)];
                ++shown;
            }
        }
        EXPECT_LE(shown, 1) << "one tip at a time, frame " << f;
    }
    ASSERT_EQ(order.size(), 5u);
    for (size_t i = 1; i < order.size(); ++i) {
        EXPECT_EQ(order[i], (order[i - 1] + 1) % 3) << "the next tip, wrapping after the last";
    }
    // The second and third changes: each tip that came and went in full
    // stood 3 s (180 frames) at full alpha.
    const int middle = order[2];
    EXPECT_NEAR(fullFrames[static_cast<size_t>(middle)], 180, 3);
}

TEST_F(HelpGroupTest, AfterEndingTheNextTipShowsAtOnceWithoutAFadeOut)
{
    Make();
    for (int f = 0; f < 120; ++f) {
        eng.Step(kHelpDt);
    }
    const int before = help->CurrentNo();
    help->EndHelpGroup();
    EXPECT_EQ(help->m_CanvasGroup->Alpha(), 0.0f);
    help->StartHelpGroup();
    EXPECT_EQ(help->m_CanvasGroup->Alpha(), 1.0f);
    EXPECT_EQ(help->CurrentNo(), (before + 1) % 3);
    EXPECT_EQ(Tip(before)->Alpha(), 0.0f) << "the old tip is hidden at once";
    for (int f = 0; f < 61; ++f) {
        eng.Step(kHelpDt);
    }
    EXPECT_EQ(Tip(help->CurrentNo())->Alpha(), 1.0f) << "faded in over 1 s";
}

TEST_F(HelpGroupTest, TheMusicTipIsLeftOutWhileTheMakeOverChapterIsDue)
{
    tutorial.makeOverDue = true;
    Make();
    EXPECT_EQ(help->TipCount(), 2);
    for (int f = 0; f < 60 * 12; ++f) {
        eng.Step(kHelpDt);
        EXPECT_EQ(music->Alpha(), 0.0f);
    }
}

} // namespace
