// The course select: which course starts selected, the item list up to its
// first 0, the slot areas, the slots' counts, the hand-over of the course
// and the two slots (-1 for an empty one), the power check (equal passes,
// short opens the power shortage and the dialog stays), the get-more routes;
// and the power gauge's table.
#include <gtest/gtest.h>

#include "platform/ui/raycast.h"
#include "tests/run_entry/course_select_fixture.h"
#include "ui/touch_button.h"

namespace {

using namespace courseselecttest;

// Every Open hooks the dialog's two outputs to this object: handed gets the course and slot items
// from the setting callback, and results gets the way each dialog closed. Both lists grow across
// several Open calls in one test, so a test that opens twice has to clear them or count on.
class CourseSelectTest : public CourseSelectFixture {
protected:
    // Points at the dialog of the latest Open. The dialog stack creates the object, so a test that
    // closes one dialog and needs another calls Open again instead of reusing the pointer.
    UIDialogCourseSelect* dialog = nullptr;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> handed;
    std::vector<UIDialogManager::ResultType> results;

    // The course list and the callback are set after the dialog is created but before the first
    // frame is stepped, because OpenDialog steps nothing and UntilSelectable runs the frames. A
    // failed assertion in here ends only this helper, not the test that called it.
    void Open(std::vector<int32_t> courses = {10001, 10002})
    {
        dialog = OpenDialog<UIDialogCourseSelect>("UIDialogCourseSelect", {},
                                                  [this](UIDialogManager::ResultType r) { results.push_back(r); });
        ASSERT_NE(dialog, nullptr);
        auto extra = std::make_shared<UIDialogCourseSelect::DialogParamsExtra>();
        extra->m_CourseIdTable = std::move(courses);
        extra->m_SettingFunc = [this](int32_t id, std::vector<int32_t> items) { handed.emplace_back(id, items); };
        dialog->SetParamsExtra(extra);
        UntilSelectable(dialog);
    }
    // An empty selector is reported as 0, which no offered item uses, so a gap in the list makes
    // the comparison fail instead of crashing the test.
    std::vector<int> SelectorIds() const
    {
        std::vector<int> ids;
        for (const auto& s : dialog->Selectors()) {
            ids.push_back(s ? s->ItemId() : 0);
        }
        return ids;
    }
    // The item is looked up by id because its index differs between courses: kNoteGain is at index
    // 1 in course 10001 and at index 0 in 10002. A negative index means the course does not offer
    // the item.
    void ClickItem(int itemId)
    {
        int index = dialog->SearchCourseItemSelectFromItemId(itemId);
        ASSERT_GE(index, 0);
        dialog->Selector(index)->OnIconClick();
    }
};

// The stored course is written before each Open, as the selection is read when the dialog starts.
// 30000 is not among the offered courses, so index 0 is expected for it, the same as for 10001.
TEST_F(CourseSelectTest, TheLastSelectedCourseIsSelectedAndAnUnknownOneFallsBackToTheFirst)
{
    struct Case {
        int last;
        int expectedIndex;
    };
    for (Case c : {Case{10002, 1}, Case{10001, 0}, Case{30000, 0}}) {
        SCOPED_TRACE(c.last);
        M::SetCourseId(c.last);
        Open();
        EXPECT_EQ(dialog->SelectCourseIndex(), c.expectedIndex);
        dialog->SelectCancel();
        // One second of frames lets the cancelled dialog leave before the next case opens its own.
        Frames(60);
    }
}

// No course was stored, so 10001 is selected. Its row lists kPower1, kNoteGain, kBarrier, 0,
// kContinue, which leaves three selectors. The area comes from the parallel ItemPlaced array {1,
// 1, 2, 0, 2}, whose third entry gives kBarrier area 2.
TEST_F(CourseSelectTest, TheItemListStopsAtTheFirstZero)
{
    SetPower(12);
    Open();
    EXPECT_EQ(SelectorIds(), (std::vector<int>{kPower1, kNoteGain, kBarrier}));
    EXPECT_EQ(dialog->Selector(2)->SetArea(), 2);
}

TEST_F(CourseSelectTest, ItemsGoToTheSlotOfTheirAreaAndTheDecisionHandsBothSlotsOver)
{
    SetPower(12);
    M::AddGameItem(kNoteGain, 2);
    M::AddGameItem(kBarrier, 1);
    Open();
    ClickItem(kNoteGain); // area 1: slot 0
    ClickItem(kBarrier);  // area 2: slot 1
    EXPECT_EQ(dialog->SelectItemIds(), (std::array<int32_t, 2>{kNoteGain, kBarrier}));
    auto* noteGain = dialog->Selector(dialog->SearchCourseItemSelectFromItemId(kNoteGain));
    EXPECT_TRUE(noteGain->IsVisibleCheckIcon());
    // The cell shows what would be left after the run: 2 held minus the 1 in the slot. The blue
    // number marks such a reduced count.
    EXPECT_EQ(noteGain->GetNum(), 1);
    EXPECT_TRUE(noteGain->IsNumBlue());
    dialog->PressDecide();
    // The hand-over is checked after a single frame, while the closing result is read only after
    // 60 more, once the dialog has finished closing.
    Frames(1);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].first, 10001);
    EXPECT_EQ(handed[0].second, (std::vector<int32_t>{kNoteGain, kBarrier}));
    EXPECT_EQ(M::GetPreSelectCourceId(), 10001);
    // Nothing is charged here.
    EXPECT_EQ(M::GetGameItemNum(kNoteGain), 2);
    EXPECT_EQ(M::GetAllPower(), 12);
    Frames(60);
    EXPECT_EQ(results, (std::vector<UIDialogManager::ResultType>{UIDialogManager::ResultType::Yes}));
}

// The vector keeps both positions even when one slot is unused, so the receiver can tell the slot
// from the index: kBarrier belongs to area 2 and stays at position 1.
TEST_F(CourseSelectTest, AnEmptySlotIsHandedOverAsMinusOne)
{
    SetPower(12);
    M::AddGameItem(kBarrier, 1);
    Open();
    ClickItem(kBarrier);
    dialog->PressDecide();
    Frames(1);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (std::pair<int32_t, std::vector<int32_t>>{10001, {-1, kBarrier}}));
}

// kPower1 and kNoteGain both have area 1 in course 10001 and compete for slot 0. The replaced item
// loses its check icon and its count returns from 2 to the 3 held.
TEST_F(CourseSelectTest, ASecondItemOfAnAreaReplacesTheFirstAndAnItemNotHeldIsOnlyHighlighted)
{
    SetPower(12);
    M::AddGameItem(kPower1, 3);
    M::AddGameItem(kNoteGain, 2);
    Open();
    ClickItem(kPower1);
    ClickItem(kNoteGain);
    EXPECT_EQ(dialog->SelectItemIds()[0], kNoteGain);
    auto* power = dialog->Selector(dialog->SearchCourseItemSelectFromItemId(kPower1));
    EXPECT_FALSE(power->IsVisibleCheckIcon());
    EXPECT_EQ(power->GetNum(), 3);
    EXPECT_FALSE(power->IsNumBlue());
    // Slot click empties the slot again.
    ClickItem(kBarrier); // none held
    // With none held, the click still moves the highlight and the name text to kBarrier at index
    // 2, but slot 1 stays at -1.
    EXPECT_EQ(dialog->SelectItemIndex(), 2);
    EXPECT_EQ(dialog->SelectItemIds()[1], -1);
    EXPECT_EQ(dialog->m_ItemName->label(), std::optional<std::string>("ITEM_NAME_B"));
    dialog->m_UICourseItemSelectTbl[0]->Click();
    EXPECT_EQ(dialog->SelectItemIds()[0], -1);
    EXPECT_FALSE(dialog->m_UICourseItemSelectTbl[0]->IsIconShown());
}

// kNoteGain is offered by both courses, but with area 1 in 10001 and area 2 in 10002. Its pick has
// to be dropped on the switch, or it would sit in slot 0 of a course that places it in slot 1.
TEST_F(CourseSelectTest, SwitchingCoursesEmptiesTheSlotsAndRebuildsTheList)
{
    SetPower(12);
    M::AddGameItem(kNoteGain, 2);
    Open();
    ClickItem(kNoteGain);
    dialog->m_UICourseSelectButtonTbl[1]->Click();
    Frames(1);
    EXPECT_EQ(dialog->SelectedCourseId(), 10002);
    EXPECT_EQ(dialog->SelectItemIds(), (std::array<int32_t, 2>{-1, -1}));
    EXPECT_EQ(SelectorIds(), (std::vector<int>{kNoteGain, kPower12}));
    EXPECT_TRUE(dialog->m_UICourseSelectButtonTbl[1]->IsSelected());
    EXPECT_FALSE(dialog->m_UICourseSelectButtonTbl[0]->IsSelected());
}

// Course 10002 costs 2, so 2 power is the boundary that passes and 1 is the first value that falls
// short. The stored course stays 10002, which makes the second Open select it again.
TEST_F(CourseSelectTest, PowerEqualToTheCostPassesAndShortPowerOpensTheShortageDialog)
{
    SetPower(2);
    M::SetCourseId(10002); // costs 2
    Open();
    EXPECT_FALSE(dialog->IsPowerEmptyTextShown());
    dialog->PressDecide();
    Frames(1);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].first, 10002);
    Frames(60);

    SetPower(1);
    // The first decision is still recorded, so it is cleared to let the empty check below speak
    // for the second dialog alone.
    handed.clear();
    Open();
    EXPECT_TRUE(dialog->IsPowerEmptyTextShown());
    dialog->PressDecide();
    Frames(2);
    EXPECT_TRUE(handed.empty());
    engine::SceneObject* front = UIDialogManager::Instance()->FrontDialog();
    ASSERT_NE(front, nullptr);
    auto* shortage = front->GetComponent<UIDialogPowerEmpty>();
    ASSERT_NE(shortage, nullptr);
    // The shortage dialog receives the cost of the selected course, not the missing amount, which
    // would be 1 here.
    EXPECT_EQ(shortage->Cost(), 2);
    // Closing it leaves the course select open with its choices.
    UntilSelectable(shortage);
    shortage->PressOK();
    Frames(60);
    EXPECT_TRUE(dialog != nullptr && dialog->GetSelectMode() == UIDialogCourseSelect::SelectMode::Normal);
    EXPECT_EQ(dialog->SelectedCourseId(), 10002);
    EXPECT_TRUE(results.size() == 1); // only the first dialog has closed
}

TEST_F(CourseSelectTest, CancelHandsNothingOver)
{
    SetPower(12);
    Open();
    dialog->PressCancel();
    Frames(60);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(results, (std::vector<UIDialogManager::ResultType>{UIDialogManager::ResultType::No}));
}

// One kNoteGain is held and put in its slot before the video is watched, so the test also covers a
// grant that arrives for an item already chosen.
TEST_F(CourseSelectTest, AVideoGrantsOneItemAndSpendsTheLastVideoUseButNotInTheFrameOfAnIconClick)
{
    SetPower(12);
    M::AddGameItem(kNoteGain, 1);
    vesktest::InstallAdFront(device::AdEnding::Watched);
    Open();
    ClickItem(kNoteGain);
    auto* selector = dialog->Selector(dialog->SearchCourseItemSelectFromItemId(kNoteGain));
    ASSERT_TRUE(selector->IsBuyButtonEnabled());
    // A get-more press in the frame of the icon click is not taken.
    selector->ClickBuy();
    // No frame was stepped between the icon click and this first press, so it is dropped for good:
    // ten more frames do not bring it back. The second press comes in a later frame and is taken.
    Frames(10);
    EXPECT_TRUE(opened.empty());
    selector->ClickBuy();
    Frames(10);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0],
              (std::pair<std::string, std::vector<std::string>>{"UIDialogItemGet", {"801002001", "1", "1"}}));
    // The row's gain of 120 plays no part in how many are granted: the held count goes from 1 to
    // 2.
    EXPECT_EQ(M::GetGameItemNum(kNoteGain), 2);
    CloseFrontStandIn();
    Frames(2);
    EXPECT_EQ(dialog->GetSelectMode(), UIDialogCourseSelect::SelectMode::Normal);
    EXPECT_FALSE(selector->IsBuyButtonEnabled()); // one video use a day
    // Still in its slot: the count shown is what is left after the run.
    EXPECT_EQ(selector->GetNum(), 1);
    EXPECT_TRUE(selector->IsNumBlue());
}

// Selector 0 is kPower1, whose get location is the video. After a skipped video the dialog must
// return to its normal mode, or the player could not go on choosing.
TEST_F(CourseSelectTest, AVideoWithoutRewardGrantsNothing)
{
    SetPower(12);
    vesktest::InstallAdFront(device::AdEnding::Skipped);
    Open();
    dialog->Selector(0)->ClickBuy();
    Frames(5);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(M::GetGameItemNum(kPower1), 0);
    EXPECT_EQ(dialog->GetSelectMode(), UIDialogCourseSelect::SelectMode::Normal);
}

TEST_F(CourseSelectTest, ThePackShopOpensOnThePackThatSellsTheItem)
{
    SetPower(12);
    // Only course 10002 offers kPower12, the item whose get location is the pack shop, so that
    // course has to be selected first.
    M::SetCourseId(10002);
    Open();
    auto* power12 = dialog->Selector(dialog->SearchCourseItemSelectFromItemId(kPower12));
    power12->ClickBuy();
    Frames(2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::pair<std::string, std::vector<std::string>>{"UIDialogShop", {"11"}}));
}

// ---- the layout --------------------------------------------------------------------------------

// A course that offers seven items, as many as the bundled content offers.
class CourseSelectLayoutTest : public CourseSelectTest {
protected:
    // The row is added before the base SetUp because that call copies courseRows into the master
    // table and starts with it. Course 10003 has no 0 in its list, so all seven items are offered.
    void SetUp() override
    {
        courseRows.push_back({10003, 1, 1, 1, "Course/course_normal",
                              json::array({kPower1, kNoteGain, kBarrier, kPower5, kNoteGain15, kPower12, kContinue}),
                              json::array({1, 1, 2, 1, 1, 2, 2})});
        CourseSelectTest::SetUp();
    }
};

// A real touch acts on the front-most object at its point: every button of
// the dialog is that object at its own centre, and every offered item lies
// inside the window.
TEST_F(CourseSelectLayoutTest, EveryButtonIsTheFrontMostObjectAtItsCentre)
{
    SetPower(12);
    M::AddGameItem(kNoteGain, 1);
    M::AddGameItem(kBarrier, 1);
    // 10003 comes first because no course was stored and the selection then falls to index 0.
    Open({10003, 10002});
    ASSERT_EQ(dialog->Selectors().size(), 7u);
    ClickItem(kNoteGain); // both slots show an item
    ClickItem(kBarrier);
    Frames(1);
    std::vector<std::pair<std::string, QX::ZLUI::TouchButton*>> buttons = {
        {"yes", dialog->m_ButtonInfos[0].m_TouchButton.Get()},
        {"no", dialog->m_ButtonInfos[1].m_TouchButton.Get()},
    };
    for (size_t i = 0; i < dialog->m_UICourseSelectButtonTbl.size(); ++i) {
        buttons.emplace_back("course " + std::to_string(i),
                             dialog->m_UICourseSelectButtonTbl[i]->m_ButtonInfo.m_TouchButton.Get());
    }
    for (size_t i = 0; i < 2; ++i) {
        buttons.emplace_back("slot " + std::to_string(i),
                             dialog->m_UICourseItemSelectTbl[i]
                                 ->m_UIGameItemIcon->GetSceneObject()
                                 .GetComponentInChildren<QX::ZLUI::TouchButton>());
    }
    // Both rectangles are in screen coordinates, so they compare directly. The check on each cell
    // covers its left and right edges.
    const engine::Rect window = engine::ui::ScreenRectOf(dialog->GetSceneObject());
    for (const auto& s : dialog->Selectors()) {
        const std::string item = std::to_string(s->ItemId());
        buttons.emplace_back("cell " + item,
                             s->m_UIGameItemIcon->GetSceneObject().GetComponentInChildren<QX::ZLUI::TouchButton>());
        buttons.emplace_back("get more " + item, s->m_ButtonInfo.m_TouchButton.Get());
        const engine::Rect r = engine::ui::ScreenRectOf(s->GetSceneObject());
        EXPECT_TRUE(r.x >= window.x && r.x + r.width <= window.x + window.width) << item << " outside the window";
    }
    // A ray may hit a child of the button, such as its icon or label, so the nearest TouchButton
    // above the hit object is compared. A different one means that something covers the button's
    // centre.
    for (const auto& [name, button] : buttons) {
        ASSERT_NE(button, nullptr) << name;
        engine::SceneObject* hit = engine::ui::RaycastFront(engine::ui::ScreenCenterOf(button->GetSceneObject()));
        ASSERT_NE(hit, nullptr) << name;
        EXPECT_EQ(hit->GetComponentInParent<QX::ZLUI::TouchButton>(true), button)
            << name << ": " << hit->Name() << " is in front";
    }
}

// ---- the power gauge --------------------------------------------------------------------------

struct GaugeCase {
    // The power left is now minus cost, held at 0 from below: 8 - 2 gives 6, and 3 - 4 gives 0.
    int now, max, cost;
    const char* label;
    // The text arguments are the power left and the maximum. The power left is not cut at the
    // maximum, so 15 of 12 is shown as it is.
    std::vector<std::string> args;
    // Power left divided by max, limited to 1: 6 / 12 gives 0.5, and 15 / 12 gives 1.
    float rate;
    bool barShown;
    // True only when the power left exceeds max; exactly 12 of 12 keeps the ordinary colour.
    bool over;
};

class PowerGaugeTest : public CourseSelectFixture, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(PowerGaugeTest, TextBarAndColourFollowThePowerLeft)
{
    const GaugeCase& c = GetParam();
    // The gauge is taken from a directly instantiated shortage dialog. The dialog stack is not
    // needed, and no frame is stepped, so Setup has to apply everything at once.
    engine::SceneObject* o = engine::Instantiate("UIDialogPowerEmpty");
    auto* gauge = o->GetComponent<UIDialogPowerEmpty>()->m_UIPowerGauge.Get();
    ASSERT_NE(gauge, nullptr);
    gauge->Setup(c.now, c.max, c.cost);
    EXPECT_EQ(gauge->m_MessageKey, c.label);
    EXPECT_EQ(gauge->TextArgs(), c.args);
    EXPECT_FLOAT_EQ(gauge->m_Rate, c.rate);
    EXPECT_EQ(gauge->IsBarShown(), c.barShown);
    EXPECT_EQ(gauge->IsOverColor(), c.over);
    // The full bar is 400 wide, so a rate of 0.25 gives 100.
    EXPECT_FLOAT_EQ(gauge->m_BarRectTransform->SizeDelta().x, 400.0f * c.rate);
}

constexpr const char* kNormal = "UI_OUTGAME_MAIN_RUNSETTING_BEFORE_POWER_BAR";
constexpr const char* kWarning = "UI_OUTGAME_MAIN_RUNSETTING_BEFORE_POWER_BAR_WARNING";

// The warning text depends on cost exceeding the power, not on an empty bar: 12 - 12 leaves 0 and
// hides the bar but keeps the normal text, while 3 - 4 also shows 0 with the warning.
INSTANTIATE_TEST_SUITE_P(Table, PowerGaugeTest,
                         ::testing::Values(GaugeCase{3, 12, 4, kWarning, {"0", "12"}, 0.0f, false, false},
                                           GaugeCase{15, 12, 0, kNormal, {"15", "12"}, 1.0f, true, true},
                                           GaugeCase{8, 12, 2, kNormal, {"6", "12"}, 0.5f, true, false},
                                           GaugeCase{5, 12, 7, kWarning, {"0", "12"}, 0.0f, false, false},
                                           GaugeCase{3, 12, 0, kNormal, {"3", "12"}, 0.25f, true, false},
                                           GaugeCase{12, 12, 12, kNormal, {"0", "12"}, 0.0f, false, false},
                                           GaugeCase{12, 12, 0, kNormal, {"12", "12"}, 1.0f, true, false}));

} // namespace
