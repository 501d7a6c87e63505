// The edit mode's item strip as a widget: its build runs its modes in
// order and shows the view only after the delay, the scroll position
// centres a row within the ends (and stays at 0 when every row fits), the
// arrows step within the ends, rebuilds and jumps wait for Normal, the grey
// masks and touchability of the rows, and a click on a row (the artist's
// included) reports its item once the click has played.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/input_touch_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/raycast.h"
#include "room/room_item_horizontal_scroll.h"
#include "tests/room/room_scene_fixture.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace room_item_horizontal_scroll_test {

using roomscene::kSmall;
using roomscene::RoomSceneTest;
using Mode = RoomItemHorizontalScroll::Mode;

// The fixture puts one item strip on a canvas in a minimal UI scene, and the tests drive it by
// calling its methods or injecting touches. The strip advances only while frames are stepped, so a
// state read straight after a call is the one that call itself left. Most tests go through Build,
// which sets the strip up, steps until Normal and routes the reported item ids into a shared list.
// The tests of the building phase call Setup directly, because they need the modes that Build
// steps past.
class HorizontalScrollTest : public RoomSceneTest {
protected:
    RoomItemHorizontalScroll* strip = nullptr;
    std::vector<int> clicked;

    void SetUp() override
    {
        RoomSceneTest::SetUp();
        eng.CreateScene("GlobalReference");
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        RegisterRoomItemHorizontalScrollTemplates(eng);
        engine::SceneObject* canvas = engine::CreateObject("StripCanvas");
        // Half of this width is the 640 from which the first test works out the expected view
        // width.
        QX::ZLUI::parts::Root(*canvas, {1280, 720});
        canvas->AddComponent<engine::ui::Canvas>();
        strip = BuildRoomItemHorizontalScroll(*canvas);
        // At 1/60 s a frame this delay lasts about six frames: long enough to observe WaitSelect,
        // and far below the 60 frames Build allows.
        strip->m_WaitSelectSec = 0.1f;
        Frames(1);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(1.0f / 60.0f);
        }
    }
    // `n` room items (ids kSmall + i), built with row `first` centred.
    static std::vector<int> Ids(int n, bool artist = false)
    {
        std::vector<int> ids;
        // The artist's id takes row 0, so with it the room item kSmall + i stands in row i + 1.
        if (artist) {
            ids.push_back(-1);
        }
        for (int i = 0; i < n; ++i) {
            ids.push_back(kSmall + i);
        }
        return ids;
    }
    // `first` is a row index, not an item id: -1 builds without a cursor, even when the artist,
    // whose id is also -1, is in the list.
    void Build(const std::vector<int>& ids, int first)
    {
        strip->Setup(
            ids, [this](int id) { clicked.push_back(id); }, first);
        // Stops after 60 frames, one second, so a strip that never reaches Normal fails the
        // assertion instead of hanging. That assertion leaves only this helper; the calling test
        // runs on.
        for (int i = 0; i < 60 && strip->GetMode() != Mode::Normal; ++i) {
            Frames(1);
        }
        ASSERT_EQ(strip->GetMode(), Mode::Normal);
    }
    // Looks only at the direct children of the scroll content and returns null when no row has the
    // name.
    engine::SceneObject* Row(const std::string& name) const
    {
        for (engine::Transform* child : strip->m_ScrollRect->Content()->GetSceneObject().GetTransform().Children()) {
            if (child->GetSceneObject().Name() == name) {
                return &child->GetSceneObject();
            }
        }
        return nullptr;
    }
    void Tap(engine::SceneObject& o)
    {
        engine::Touch t;
        t.position = engine::ui::ScreenCenterOf(o);
        t.phase = engine::TouchPhase::Began;
        engine::InputInjector::SetTouches({t});
        Frames(1);
        // The release needs a frame of its own after the press. The list is then emptied so that
        // later frames don't see the ended touch again.
        t.phase = engine::TouchPhase::Ended;
        engine::InputInjector::SetTouches({t});
        Frames(1);
        engine::InputInjector::SetTouches({});
    }
    float Row0() const { return strip->OneSize().x; }
};

TEST_F(HorizontalScrollTest, TheBuildRunsItsModesInOrderAndShowsTheViewAfterTheDelay)
{
    strip->Setup(Ids(12), {}, 5);
    // The mode is read once before any frame, otherwise FirstPreset1 could be gone by the first
    // look. After that only changes are recorded, so a mode lasting several frames gives one
    // entry.
    std::vector<Mode> seen{strip->GetMode()};
    bool shownBeforeNormal = false;
    int waited = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        if (strip->GetMode() != seen.back()) {
            seen.push_back(strip->GetMode());
        }
        waited += strip->GetMode() == Mode::WaitSelect ? 1 : 0;
        if (strip->GetMode() != Mode::Normal && strip->m_ScrollRect->GetSceneObject().ActiveSelf()) {
            shownBeforeNormal = true;
        }
    }
    EXPECT_EQ(
        seen,
        (std::vector<Mode>{Mode::FirstPreset1, Mode::FirstPreset2, Mode::CreateIcons, Mode::WaitSelect, Mode::Normal}));
    EXPECT_FALSE(shownBeforeNormal) << "the view stays hidden until the delay is over";
    // 0.1 s is six frames; asking for five leaves one for rounding and for the frame in which the
    // mode changes.
    EXPECT_GE(waited, 5) << "0.1 s of frames of 1/60 s";
    EXPECT_TRUE(strip->m_ScrollRect->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(strip->m_LeftButton->GetSceneObject().ActiveSelf()) << "the set-up hides both arrows";
    EXPECT_FALSE(strip->m_RightButton->GetSceneObject().ActiveSelf());
    // The view's width comes from the marker (twice its x, less the margin).
    EXPECT_FLOAT_EQ(strip->ScrollSize().x, 2.0f * 640.0f - strip->m_ScorllSizeMargin);
    ASSERT_EQ(strip->RowCount(), 12);
    EXPECT_EQ(strip->SelectIndex(), 5) << "the first selection gets the cursor";
    EXPECT_TRUE(strip->GetRoomItemHorizontalScrollOne(5)->IsSelect());
    EXPECT_FALSE(strip->GetRoomItemHorizontalScrollOne(4)->IsSelect());
    EXPECT_FLOAT_EQ(strip->ScrollLimitX(), Row0() * 12 - strip->ScrollSize().x);
}

TEST_F(HorizontalScrollTest, RowsStandOneWidthApartFromTheLeftEdgeTheArtistsFirstOnTheFirstBuild)
{
    Build(Ids(3, true), -1);
    const float row = Row0();
    ASSERT_GT(row, 0.0f);
    const char* names[] = {"ScrollItem_Vesk", nullptr, nullptr, nullptr};
    for (int i = 0; i < 4; ++i) {
        // Row 0 is the artist's, hence the - 1: row 1 is named after kSmall itself.
        const std::string name = names[i] != nullptr ? names[i] : "ScrollItem_" + std::to_string(kSmall + i - 1);
        SCOPED_TRACE(name);
        engine::SceneObject* o = Row(name);
        ASSERT_NE(o, nullptr);
        // The position is that of the row's centre, so row 0 stands at half a width and row 1 at
        // one and a half.
        EXPECT_FLOAT_EQ(engine::ui::RectTransform::Of(*o).AnchoredPosition().x, row * static_cast<float>(i) + row / 2);
    }
}

TEST_F(HorizontalScrollTest, TheScrollPositionCentresTheRowWithinTheEnds)
{
    struct Case {
        const char* name;
        int rows;
        int index;
        int cursor; // after the jump
    };
    const Case cases[] = {
        {"a row in the middle is centred", 20, 10, 10}, {"the first row: the left end", 20, 0, 0},
        {"the last row: the right end", 20, 19, 19},    {"outside the list: 0, the cursor kept", 20, 25, 3},
        {"three rows fit: never scrolled", 3, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With three rows, 3 < 3 is false and the strip starts without a cursor; the 20-row cases
        // start at row 3, which is the cursor the out-of-list jump must keep.
        Build(Ids(c.rows), 3 < c.rows ? 3 : -1);
        ASSERT_TRUE(strip->SetScrollIndex(c.index));
        EXPECT_EQ(strip->GetMode(), Mode::WaitSelect) << "a jump waits before the strip is shown again";
        const float view = strip->ScrollSize().x;
        const float row = Row0();
        const float limit = row * static_cast<float>(c.rows) - view;
        float expected = 0.0f;
        // Besides giving 0 for the special cases, this keeps the clamp valid: when the rows are
        // narrower than the view, limit is negative and the lower bound -limit would exceed the
        // upper bound 0.
        if (c.index >= 0 && c.index < c.rows && row * static_cast<float>(c.rows) >= view) {
            // Row i's centre lies at row / 2 + row * i, and the content moves left, to negative x,
            // to bring it to view / 2. For row 0 the result is positive and is cut to 0; for row
            // 19 of 20 it falls below -limit and is cut to that.
            expected = std::clamp(view / 2 - row / 2 - row * static_cast<float>(c.index), -limit, 0.0f);
        }
        EXPECT_FLOAT_EQ(strip->ContentX(), expected);
        EXPECT_EQ(strip->SelectIndex(), c.cursor);
        Frames(30);
        EXPECT_FLOAT_EQ(strip->ContentX(), expected) << "held there through the delay";
        EXPECT_EQ(strip->GetMode(), Mode::Normal);
    }
}

TEST_F(HorizontalScrollTest, TheArrowsStepTheContentWithinTheEnds)
{
    Build(Ids(20), 0);
    const float limit = strip->ScrollLimitX();
    // The range has to be longer than one arrow step, or the first step right would already stop
    // at the end and the check against m_ScrollDirPoint would fail.
    ASSERT_GT(limit, 400.0f);
    strip->OnLeftButton();
    EXPECT_FLOAT_EQ(strip->ContentX(), 0.0f) << "never past the left end";
    strip->OnRightButton();
    EXPECT_FLOAT_EQ(strip->ContentX(), -strip->m_ScrollDirPoint);
    for (int i = 0; i < 40; ++i) {
        strip->OnRightButton();
    }
    EXPECT_FLOAT_EQ(strip->ContentX(), -limit) << "never past the right end";
    // One step back is measured from the end itself, which shows that the surplus presses were not
    // stored up.
    strip->OnLeftButton();
    EXPECT_FLOAT_EQ(strip->ContentX(), -limit + strip->m_ScrollDirPoint);
}

TEST_F(HorizontalScrollTest, RebuildsAndJumpsWaitForNormal)
{
    strip->Setup(Ids(4), {}, -1);
    EXPECT_FALSE(strip->Resetup(Ids(6), -1)) << "refused while the strip builds";
    EXPECT_FALSE(strip->SetScrollIndex(1));
    for (int i = 0; i < 60 && strip->GetMode() != Mode::Normal; ++i) {
        Frames(1);
    }
    // Four rows, not six: the refused Resetup was dropped, not queued for later.
    ASSERT_EQ(strip->RowCount(), 4);
    ASSERT_TRUE(strip->Resetup(Ids(6), 2));
    // A rebuild enters at CreateIcons, without the two preset modes of a first set-up, and one
    // frame is enough to have the new rows.
    EXPECT_EQ(strip->GetMode(), Mode::CreateIcons);
    EXPECT_FALSE(strip->SetScrollIndex(1)) << "refused while it rebuilds";
    Frames(1);
    EXPECT_EQ(strip->RowCount(), 6);
    EXPECT_EQ(strip->SelectIndex(), 2);
    EXPECT_EQ(strip->ItemList(), Ids(6));
}

TEST_F(HorizontalScrollTest, GreyMasksAndTouchability)
{
    Build(Ids(4, true), -1);
    // Without a cursor the masks of the others are left alone.
    strip->SetGrayMaskWithoutSelect(true);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(strip->GetRoomItemHorizontalScrollOne(i)->IsGrayMask()) << i;
    }
    strip->SetSelect(2);
    // With a cursor on row 2, the call greys the other rows and also makes them untouchable.
    strip->SetGrayMaskWithoutSelect(true);
    for (int i = 0; i < 5; ++i) {
        const RoomItemHorizontalScrollOne* row = strip->GetRoomItemHorizontalScrollOne(i);
        EXPECT_EQ(row->IsGrayMask(), i != 2) << i;
        EXPECT_EQ(row->IsTouchable(), i == 2) << i;
    }
    strip->SetGrayMaskWithoutSelect(false);
    // Unlike the call above, the two All setters spare no row, not even the one with the cursor.
    strip->SetAllGrayMask(true);
    strip->SetAllTouchable(false);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(strip->GetRoomItemHorizontalScrollOne(i)->IsGrayMask()) << "the artist's row too: " << i;
        EXPECT_FALSE(strip->GetRoomItemHorizontalScrollOne(i)->IsTouchable()) << i;
    }
    strip->SetSelect(9);
    EXPECT_EQ(strip->SelectIndex(), 2) << "past the rows: ignored";
    // -1 is not ignored like 9: it clears the cursor and deselects the row that had it.
    strip->SetSelect(-1);
    EXPECT_EQ(strip->SelectIndex(), -1);
    EXPECT_FALSE(strip->GetRoomItemHorizontalScrollOne(2)->IsSelect());
}

TEST_F(HorizontalScrollTest, AClickReportsItsItemOnceTheClickHasPlayed)
{
    Build(Ids(3, true), -1);
    struct Case {
        const char* name;
        const char* row;
        int id;
        int index;
    };
    const Case cases[] = {
        {"a room item's row", "ScrollItem_106000102", kSmall + 1, 2},
        {"the artist's row", "ScrollItem_Vesk", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list outlives each case, so the first case's id would end the wait below at once.
        clicked.clear();
        engine::SceneObject* row = Row(c.row);
        ASSERT_NE(row, nullptr);
        Tap(*row);
        EXPECT_TRUE(clicked.empty()) << "not before the click animation is back at Idle";
        for (int i = 0; i < 60 && clicked.empty(); ++i) {
            Frames(1);
        }
        EXPECT_EQ(clicked, (std::vector<int>{c.id}));
        EXPECT_EQ(strip->SelectIndex(), c.index);
        EXPECT_TRUE(strip->GetRoomItemHorizontalScrollOne(c.index)->IsSelect());
        // Half a second more, to catch a second report of the same tap.
        Frames(30);
        EXPECT_EQ(clicked.size(), 1u) << "once per tap";
    }
    // An untouchable row takes no click.
    clicked.clear();
    // The index counts the artist's row, so 1 is the first room item, the one tapped next.
    strip->SetTouchable(1, false);
    Tap(*Row("ScrollItem_106000101"));
    Frames(40);
    EXPECT_TRUE(clicked.empty());
}

} // namespace room_item_horizontal_scroll_test
