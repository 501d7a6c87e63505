// The rank heart's digits, the rank-up dialog's timeline on scaled time and
// its rank-cap path, the heart pop-up and the heart flight.
#include <gtest/gtest.h>

#include "tests/ui/data_widget_fixture.h"
#include "ui/dialog_manager.h"
#include "ui/move_target.h"
#include "ui/rank_up_widgets.h"
#include "ui/ui_templates.h"

using namespace uitest;
using QX::ZLDialog::UIDialogManager;

namespace {

// Steps the rank widgets frame by frame and checks what they show, which cues they play and when
// their callbacks fire. The fixture registers the UI templates and builds the resident UI, so
// dialogs open through the dialog manager and widgets come from their templates. Durations are
// measured in frames, 60 to a second: a test steps until a state holds and compares the count with
// the expected seconds. Dialog results collect in one list, which starts empty because gtest
// builds a new fixture object for each test.
class RankWidgetTest : public DataWidgetTest {
protected:
    void SetUp() override
    {
        DataWidgetTest::SetUp();
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        // The manager is looked up after the resident UI is built. A null one ends SetUp here, and
        // gtest then skips the test body.
        manager = UIDialogManager::Instance();
        ASSERT_NE(manager, nullptr);
        // OpenRankUp asks for the first of these names; the second is the notice that appears at
        // the rank cap.
        manager->AddTemplate("UIDialogRankUp", "UIDialogRankUp");
        manager->AddTemplate("UIDialogTrellNormalOK", "UIDialogTrellNormalOK");
        Frames(2);
    }

    // The ranks travel as strings, source first and destination second. The result is null when
    // the manager makes no object or the object lacks the component, so callers assert it before
    // use.
    UIDialogRankUp* OpenRankUp(std::vector<std::string> args)
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogRankUp";
        params->m_StringArgs = std::move(args);
        params->m_ClosedCallback = [this](UIDialogManager::ResultType r) { closed.push_back(r); };
        engine::SceneObject* o = manager->CreateDialog(params);
        return o ? o->GetComponent<UIDialogRankUp>() : nullptr;
    }

    // Steps until `done` holds; the frames it took, or -1.
    int FramesUntil(const std::function<bool()>& done, int max = 2000)
    {
        // A frame is stepped before the check, so a state that already holds still costs one frame
        // and gives 1. Any positive result therefore means success, and the default limit is about
        // 33 s.
        for (int i = 1; i <= max; ++i) {
            Frames(1);
            if (done()) {
                return i;
            }
        }
        return -1;
    }

    UIDialogManager* manager = nullptr;
    std::vector<UIDialogManager::ResultType> closed;
};

// Reads the drawn rank back as text. It picks the images of the group that m_NumTop points to,
// falling back to the one-digit group, and walks them backwards because the ones digit is stored
// first: sprites ending in 2 and 4 come out as "42".
std::string Digits(const UIVeskRankHeart& heart)
{
    const std::vector<engine::Handle<engine::ui::Image>>* images = heart.m_NumTop == heart.m_Num3Top
        ? &heart.m_Num3Images
        : heart.m_NumTop == heart.m_Num2Top ? &heart.m_Num2Images
                                            : &heart.m_Num1Images;
    std::string out;
    for (auto it = images->rbegin(); it != images->rend(); ++it) {
        // The digit is the last character of the sprite name, as in "ui_heart_num_4", so the name
        // must not be empty.
        out += (*it)->Sprite().back();
    }
    return out;
}

// ---------------------------------------------------------------- the rank heart

TEST_F(RankWidgetTest, HeartDrawsTheRankWithTheRightGroup)
{
    struct Case {
        int rank;
        const char* group;
        const char* digits;
    };
    // The rows sit on the edges of the groups: 0 and 7 need one digit, 10 is the first with two,
    // 100 the first with three, and 1000 is drawn as 999.
    const Case cases[] = {{7, "Num1", "7"},     {0, "Num1", "0"},     {42, "Num2", "42"},   {10, "Num2", "10"},
                          {100, "Num3", "100"}, {999, "Num3", "999"}, {1000, "Num3", "999"}};
    auto* heart = MakeWidget<UIVeskRankHeart>("UIVeskRankHeart");
    for (const Case& c : cases) {
        // One heart serves all the rows, so each Setup must also switch off the group that the row
        // before it used; the count of active groups below would be 2 otherwise.
        heart->Setup(c.rank, true);
        EXPECT_EQ(heart->m_NumTop->Name(), c.group) << c.rank;
        EXPECT_EQ(Digits(*heart), c.digits) << c.rank;
        int active = 0;
        for (auto* top : {heart->m_Num1Top.Get(), heart->m_Num2Top.Get(), heart->m_Num3Top.Get()}) {
            active += top->ActiveSelf() ? 1 : 0;
        }
        EXPECT_EQ(active, 1) << c.rank;
    }
    // This relies on the rank 1000 being the last row: the stored number is capped as well as the
    // drawn one.
    EXPECT_EQ(heart->m_RankNumber, 999);
    // Element 0 is the ones digit.
    heart->Setup(42, true);
    EXPECT_EQ(heart->m_Num2Images[0]->Sprite(), "ui_heart_num_2");
    EXPECT_EQ(heart->m_Num2Images[1]->Sprite(), "ui_heart_num_4");
}

TEST_F(RankWidgetTest, HeartVisibility)
{
    auto* heart = MakeWidget<UIVeskRankHeart>("UIVeskRankHeart");
    heart->Initialize();
    EXPECT_FALSE(heart->IsVisibleImage());
    heart->SetVisibleNumbers(false); // before any Setup: nothing to switch
    EXPECT_TRUE(heart->m_Num1Top->ActiveSelf());
    // A false second argument hides both the numbers and the picture. The two setters below then
    // bring them back separately.
    heart->Setup(12, false);
    EXPECT_FALSE(heart->IsVisibleNumbers());
    EXPECT_FALSE(heart->IsVisibleImage());
    heart->SetVisibleNumbers(true);
    heart->SetVisibleImage(true);
    EXPECT_TRUE(heart->IsVisibleNumbers());
    EXPECT_TRUE(heart->IsVisibleImage());
}

// ---------------------------------------------------------------- the rank-up dialog

TEST_F(RankWidgetTest, RankUpTimelineRunsOnScaledTime)
{
    // Set before the dialog opens, because the end of this test reads the level-up event from the
    // cloud log.
    Connection::SetCloudInitializedForTesting(true);
    // The count so far is kept so that the check further down is for one more play, whatever was
    // played before.
    const int cues = QX::ZLUI::UISound::GameSEPlayCount();
    // Half speed tells scaled time from unscaled: 0.8 s would pass in 48 frames if the dialog
    // ignored the scale, and takes 96 when it follows it.
    engine::Time::SetTimeScale(0.5f);
    UIDialogRankUp* d = OpenRankUp({"4", "5"});
    ASSERT_NE(d, nullptr);
    Frames(1);
    EXPECT_FALSE(d->IsOKButtonShown());
    EXPECT_FALSE(d->m_VeskRankHeart->IsVisibleImage());
    EXPECT_FALSE(d->m_DialogNumAtoB->GetSceneObject().ActiveSelf());
    // The heart already holds the destination rank while its picture is hidden.
    EXPECT_EQ(Digits(*d->m_VeskRankHeart), "5");

    // The window has opened: the cue, the effects, the before-after line.
    ASSERT_GT(FramesUntil([d] { return d->EffectObject() != nullptr; }), 0);
    // The wait above stopped on the frame in which the effect first existed, so the cue has played
    // by then. The frame counts below also start from that frame.
    EXPECT_EQ(QX::ZLUI::UISound::GameSEPlayCount(), cues + 1);
    EXPECT_EQ(QX::ZLUI::UISound::LastGameSECue(), "Menu_SE_LankUp");
    EXPECT_NE(d->EffectBGObject(), nullptr);
    EXPECT_TRUE(d->m_DialogNumAtoB->GetSceneObject().ActiveSelf());
    EXPECT_EQ(d->m_DialogNumAtoB->m_NumSrcText->Text(), "UI_OUTGAME_GACHA_BEFORE_USE_ITEM_NUM");
    EXPECT_EQ(d->m_DialogNumAtoB->m_NumSrcText->m_args, std::vector<std::string>{"4"});
    EXPECT_EQ(d->m_DialogNumAtoB->m_NumDstText->m_args, std::vector<std::string>{"5"});
    EXPECT_TRUE(d->m_DialogNumAtoB->m_IconImageTop->ActiveSelf()) << "the rank shows its picture";

    // 0.8 s and 3 s of game time are 1.6 s and 6 s at half speed.
    const int heart = FramesUntil([d] { return d->m_VeskRankHeart->IsVisibleImage(); });
    // 1.6 s at 60 frames a second is 96 frames; the 2 frames of slack cover where a phase end
    // falls within a frame.
    EXPECT_NEAR(heart, 96, 2);
    EXPECT_TRUE(d->m_VeskRankHeart->IsVisibleNumbers());
    EXPECT_FALSE(d->IsOKButtonShown());
    const int ok = FramesUntil([d] { return d->IsOKButtonShown(); });
    // The second wait began when the first ended, so the two are added to measure the 6 s from the
    // start of the effects: 360 frames.
    EXPECT_NEAR(heart + ok, 360, 2);
    EXPECT_EQ(d->GetSelectMode(), UIDialogRankUp::SelectMode::Wait);

    // A handle is kept because it can still be asked, after the dialog has gone, whether its
    // object exists; a raw pointer could not.
    engine::Handle<engine::SceneObject> effect(d->EffectObject());
    Frames(2);
    ASSERT_TRUE(driver().Tap("DialogCanvas/UIDialogRankUp(Clone)/Frame/Layout/UIDialogButtonOK"));
    ASSERT_GT(FramesUntil([this] { return !closed.empty(); }, 300), 0);
    EXPECT_EQ(closed, std::vector<UIDialogManager::ResultType>{UIDialogManager::ResultType::OK});
    Frames(2);
    EXPECT_FALSE(effect.IsValid()) << "the effects go with the dialog";

    const auto& log = vesktest::CloudStore().Events();
    ASSERT_FALSE(log.empty());
    // The newest event is the one of this dialog. It carries the destination rank, 5, not the rank
    // left behind.
    EXPECT_EQ(log.back().name, Connection::KPI_EVENT_LEVEL_UP);
    EXPECT_EQ(log.back().numbers.at(Connection::KPI_PARAM_LEVEL), 5);
}

TEST_F(RankWidgetTest, RankUpToTheCapShowsOKOnlyAfterTheNotice)
{
    // The cap has to be in place before the dialog opens with a destination rank equal to it,
    // which sends it down the notice path.
    Connection::SetVeskRunkMaxForTesting(20);
    UIDialogRankUp* d = OpenRankUp({"19", "20"});
    ASSERT_NE(d, nullptr);
    ASSERT_GT(FramesUntil([d] { return d->GetSelectMode() == UIDialogRankUp::SelectMode::OtherShow; }), 0);
    ASSERT_NE(manager->FrontDialog(), nullptr);
    EXPECT_EQ(manager->FrontDialog()->Name(), "UIDialogTrellNormalOK(Clone)");
    auto* notice = manager->FrontDialog()->GetComponent<QX::ZLDialog::UIDialogNormalOK>();
    EXPECT_EQ(*notice->m_TitleMessageText->label(), "UI_OUTGAME_RANKUP_LEVEL_CAP_HEADER");
    EXPECT_EQ(*notice->m_MessageText->label(), "UI_OUTGAME_RANKUP_LEVEL_CAP");
    Frames(120);
    EXPECT_FALSE(d->IsOKButtonShown()) << "the OK button waits for the notice";
    ASSERT_TRUE(driver().Tap("DialogCanvas/UIDialogTrellNormalOK(Clone)/ButtonOK"));
    ASSERT_GT(FramesUntil([d] { return d->IsOKButtonShown(); }, 300), 0);
    EXPECT_EQ(d->GetSelectMode(), UIDialogRankUp::SelectMode::Wait);
    // Closing the notice reports nothing here, since the callback belongs to the rank-up dialog,
    // which is still open.
    EXPECT_TRUE(closed.empty());
}

TEST_F(RankWidgetTest, RankArgumentsAreParsedAndCapped)
{
    Connection::SetVeskRunkMaxForTesting(20);
    struct Case {
        std::vector<std::string> args;
        int src, dst;
    };
    // A string counts only if all of it is a number: "5y", " 4" and "5 " give 0, as does a missing
    // argument. Ranks over the cap of 20 come down to it, so 30 and 99 both become 20.
    const Case cases[] = {
        {{"4", "5"}, 4, 5},     {{}, 0, 0},           {{"", "7"}, 0, 7}, {{"x", "5y"}, 0, 0}, {{"3"}, 3, 0},
        {{"30", "99"}, 20, 20}, {{" 4", "5 "}, 0, 0},
    };
    for (const Case& c : cases) {
        UIDialogRankUp* d = OpenRankUp(c.args);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->SrcRank(), c.src);
        EXPECT_EQ(d->DstRank(), c.dst);
        engine::Destroy(&d->GetSceneObject());
        // The dialog is taken off the manager by hand because it is destroyed here without being
        // closed through its button.
        manager->RemoveDialog(&d->GetSceneObject());
        Frames(1);
    }
}

// ---------------------------------------------------------------- the heart pop-up

TEST_F(RankWidgetTest, HeartPopupWithZeroSecondsEndsInItsFirstFrame)
{
    auto* popup = MakeWidget<UIHeartCountCtrl>("UIHeartCountCtrl");
    int ends = 0;
    // The second argument becomes the label's argument, the third is the time in seconds, and the
    // last decides whether the pop-up destroys itself at the end. With false it stays alive after
    // its callback.
    popup->Setup(
        8, 150, 0.0f, [&ends] { ++ends; }, false);
    EXPECT_EQ(QX::ZLUI::UISound::LastGameSECue(), "Menu_SE_Heart_Appearance");
    EXPECT_EQ(*popup->m_ExpText->label(), "UI_OUTGAME_PLUS_HEART");
    EXPECT_EQ(popup->m_ExpText->m_args, std::vector<std::string>{"150"});
    Frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(popup->GetMode(), UIHeartCountCtrl::Mode::End);
    // Further frames show that the callback is not repeated once the mode is End.
    Frames(3);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(popup->IsAlive());
    EXPECT_TRUE(popup->m_UIVeskRankHeart->IsVisibleImage());
}

TEST_F(RankWidgetTest, HeartPopupCountsUnscaledTimeAndMayDestroyItself)
{
    // With scaled time stopped, the pop-up can end only by counting unscaled time.
    engine::Time::SetTimeScale(0.0f);
    auto* popup = MakeWidget<UIHeartCountCtrl>("UIHeartCountCtrl");
    engine::Handle<engine::SceneObject> object(&popup->GetSceneObject());
    int ends = 0;
    popup->Setup(
        3, 20, 1.0f, [&ends] { ++ends; }, true);
    // One second is 60 frames: 58 fall just short of it, and the 4 that follow pass it.
    Frames(58);
    EXPECT_EQ(ends, 0);
    Frames(4);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(object.IsValid());
}

// ---------------------------------------------------------------- the heart flight

class HeartFlightTest : public RankWidgetTest {
protected:
    // Builds a shower whose begin, target and pool are siblings under one root. The pool sits at
    // the root's origin, so the local position of a point inside the pool can be compared with
    // that of the target.
    UIHeartMoveCtrl* MakeShower()
    {
        engine::SceneObject* root = engine::CreateObject("Shower", &canvas->GetTransform());
        engine::ui::RectTransform::Of(*root);
        auto* ctrl = root->AddComponent<UIHeartMoveCtrl>();
        auto place = [root](const char* name, engine::Vector2 at) {
            engine::SceneObject* o = engine::CreateObject(name, &root->GetTransform());
            engine::ui::RectTransform::Of(*o).SetAnchoredPosition(at);
            return o;
        };
        ctrl->m_MoveBegin = place("Begin", {-300, 0});
        ctrl->m_MoveTarget = place("Target", {300, 200});
        ctrl->m_MovePool = place("Pool", {0, 0});
        ctrl->m_MovePointTemplate = "UIHeartMovePoint";
        return ctrl;
    }
};

TEST_F(HeartFlightTest, PointsStartEveryIntervalAndTheEndWaitsForTheLast)
{
    UIHeartMoveCtrl* ctrl = MakeShower();
    int ends = 0;
    // Total time, flight time and interval, in seconds: 3 / 0.2 gives about 15 points, each in the
    // air for 0.5 s.
    ctrl->Setup(
        3.0f, 0.5f, 0.2f, [&ends] { ++ends; }, 40.0f);
    Frames(1);
    EXPECT_EQ(ctrl->ShotCount(), 1) << "the first point starts in the first frame";
    EXPECT_FALSE(ctrl->IsEndShot());
    const int shooting = FramesUntil([ctrl] { return ctrl->GetMode() != UIHeartMoveCtrl::Mode::Shooting; });
    EXPECT_NEAR(ctrl->ShotCount(), 15, 1);
    // One is added for the frame stepped before the wait began; 3 s are 180 frames.
    EXPECT_NEAR(shooting + 1, 180, 2);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(ctrl->IsEndShot()) << "the last points are still flying";
    const int landed = FramesUntil([&ends] { return ends > 0; });
    EXPECT_GT(landed, 0);
    // A flight of 0.5 s is 30 frames, with 2 to spare.
    EXPECT_LE(landed, 32);
    EXPECT_TRUE(ctrl->IsEndShot());
    EXPECT_EQ(ctrl->GetMode(), UIHeartMoveCtrl::Mode::End);
    Frames(5);
    EXPECT_EQ(ends, 1);
}

TEST_F(HeartFlightTest, APointLandsOnTheTargetAndIsDestroyed)
{
    UIHeartMoveCtrl* ctrl = MakeShower();
    // The interval of 1 s is longer than the 0.05 s of shooting, so a single point starts. Its
    // flight lasts 0.25 s, or 15 frames, and a null callback is accepted.
    ctrl->Setup(0.05f, 0.25f, 1.0f, nullptr, 0.0f);
    Frames(1);
    ASSERT_EQ(ctrl->m_MovePool->GetTransform().ChildCount(), 1);
    engine::Handle<engine::SceneObject> point(&ctrl->m_MovePool->GetTransform().GetChild(0)->GetSceneObject());
    auto* move = point->GetComponent<MoveTarget>();
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->IsShot());
    // Halfway the straight path is at the eased progress (ease-in quad: 1/4).
    Frames(7);
    const engine::Vector3 p = point->GetTransform().LocalPosition();
    const engine::Vector3 target = ctrl->m_MoveTarget->GetTransform().LocalPosition();
    EXPECT_GT(p.x, -300.0f);
    EXPECT_LT(p.x, target.x);
    // 18 frames have now been stepped, past the 15 of the flight, so the point has landed.
    Frames(10);
    EXPECT_FALSE(point.IsValid());
    EXPECT_TRUE(ctrl->IsEndShot());
}

} // namespace
