// The banner carousel: the show windows at the server time, the copies of a
// short list, paging and auto-advance on scaled time, drags and their
// thresholds, clicks, markers, and a list that empties.
#include <gtest/gtest.h>

#include "core/date_time_utility.h"
#include "tests/ui/data_widget_fixture.h"
#include "ui/snap_banner.h"

namespace snap_banner_test {

using namespace uitest;
using QX::ZLUI::UIBannerMarkerIcon;
using QX::ZLUI::UISnapBannerController;
using QX::ZLUtil::DateTimeUtility;
using Info = UISnapBannerController::Info;
using Mode = UISnapBannerController::Mode;
using Few = UISnapBannerController::FewBannerMode;

// Show windows in the tests are written as offsets from this instant. It lies inside the window
// 1635692400 to 2145812399 that Banner() uses by default, so a banner from Banner() without
// arguments counts as showing.
constexpr int64_t kNow = 1767225600; // 2026-01-01 00:00:00 UTC

// Builds the carousel's object tree by hand and records what the carousel reports: `changes`
// collects the indexes passed to the page callback, `clicks` the indexes passed to the click
// callbacks. Both grow over a whole test, so an expected vector is the full history since the
// first Setup, including the page that Setup itself reports.
class SnapBannerTest : public DataWidgetTest {
protected:
    void SetUp() override
    {
        DataWidgetTest::SetUp();
        // Setup drops banners whose window does not contain the server time, so the time has to be
        // fixed before a test calls Setup.
        DateTimeUtility::SetServerTime(kNow);
        engine::SceneObject* root = engine::CreateObject("Carousel", &canvas->GetTransform());
        // The width is the unit of the positions checked below: pages lie 1200 px apart, a swipe
        // needs a quarter of it (300 px) to change the page, and a drag follows the finger up to
        // 0.9 of it (1080 px).
        engine::ui::RectTransform::Of(*root).SetSizeDelta({1200, 400});
        carousel = root->AddComponent<UISnapBannerController>();
        engine::SceneObject* mask = engine::CreateObject("Mask", &root->GetTransform());
        engine::ui::RectTransform::Of(*mask);
        engine::SceneObject* content = engine::CreateObject("Content", &mask->GetTransform());
        auto& rect = engine::ui::RectTransform::Of(*content);
        // Anchored to the mask's left edge at mid height, so with the content at x 0 a banner at x
        // 600 is in the middle of the 1200 px window.
        rect.SetAnchors({0, 0.5f}, {0, 0.5f});
        rect.SetSizeDelta({0, 0});
        engine::SceneObject* markers = engine::CreateObject("Markers", &root->GetTransform());
        engine::ui::RectTransform::Of(*markers).SetAnchoredPosition({0, -230});
        // The references must be in place before Setup, which creates banners below the content
        // and markers below the marker object. Nothing is built here; each test chooses its own
        // list.
        carousel->m_MaskObject = mask;
        carousel->m_ContentObject = content;
        carousel->m_MarkerObject = markers;
        carousel->m_MarkerTemplate = "UIBannerMarkerIcon";
    }
    void TearDown() override
    {
        // The server time is static and would otherwise outlive this fixture and reach tests that
        // run later.
        DateTimeUtility::ResetForTesting();
        DataWidgetTest::TearDown();
    }

    Info Banner(int64_t start = 1635692400, int64_t end = 2145812399)
    {
        Info info("UISnapBanner");
        info.m_ShowStartTime = start;
        info.m_ShowEndTime = end;
        // Records the index the carousel passes rather than one fixed here, so a test sees which
        // entry of the carousel's list was clicked.
        info.m_OnClickFunc = [this](int index, engine::SceneObject*) { clicks.push_back(index); };
        return info;
    }
    // The list is a local and gone when this returns; from then on the tests work with the entries
    // the carousel holds, read through BannerList(). `first` is the index of the page shown at the
    // start.
    void Build(int count, int first = 0)
    {
        std::vector<Info> list;
        for (int i = 0; i < count; ++i) {
            list.push_back(Banner());
        }
        carousel->Setup(
            &list, [this](int index) { changes.push_back(index); }, first, nullptr);
    }
    // Collects all selected markers instead of stopping at the first, so comparing with a
    // one-element vector also fails when two markers are lit or none is.
    std::vector<int> SelectedMarkers() const
    {
        std::vector<int> out;
        for (const auto& m : carousel->MarkerIconList()) {
            if (m->IsSelected()) {
                out.push_back(m->m_MyIndex);
            }
        }
        return out;
    }
    // Steps a frame before it tests the condition, so the result is at least 1 even if the
    // condition already held, and -1 means it did not come true within `max` frames. The default
    // of 2000 leaves ample room for the 240-frame countdown.
    int FramesUntil(const std::function<bool()>& done, int max = 2000)
    {
        for (int i = 1; i <= max; ++i) {
            Frames(1);
            if (done()) {
                return i;
            }
        }
        return -1;
    }
    // Drags finger 0 from x0 to x1 across the banner's middle in `steps` frames.
    void Drag(float x0, float x1, int steps, bool release = true)
    {
        // The press gets a frame of its own before the first move, so the drag starts from x0.
        driver().TouchDown(0, {x0, 540});
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // Linear steps that end exactly on x1: Drag(1200, 850, 7) moves 50 px a frame. With
            // `release` false the finger stays down, and the caller has to lift it.
            driver().TouchMove(0, {x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(steps), 540});
            Frames(1);
        }
        Frames(1); // the tracker's position reaches the drag a frame late
        if (release) {
            driver().TouchUp(0);
            Frames(1);
        }
    }

    UISnapBannerController* carousel = nullptr;
    std::vector<int> changes;
    std::vector<int> clicks;
};

// ---------------------------------------------------------------- the list

TEST_F(SnapBannerTest, OnlyBannersInTheirWindowAreKeptAndShortListsAreCopied)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int64_t, int64_t>> windows;
        Few mode;
        std::vector<int> order; // indexes into the windows
    };
    // Both ends of a window are inclusive, as {kNow, kNow} is kept. One banner becomes three
    // entries, enough for the previous, current and next page. Two become four rather than three,
    // since A, B, A would show A twice in a row when the last page wraps to the first.
    const Case cases[] = {
        {"none in its window", {{kNow + 1, kNow + 9}, {kNow - 9, kNow - 1}}, Few::Normal, {}},
        {"one: three copies", {{kNow, kNow}, {kNow + 1, kNow + 9}}, Few::Only1, {0, 0, 0}},
        {"two: A, B, A, B", {{kNow - 5, kNow}, {kNow - 9, kNow + 9}}, Few::Only2, {0, 1, 0, 1}},
        {"three stay as they are", {{0, kNow}, {kNow, kNow + 1}, {kNow - 1, kNow + 1}}, Few::Normal, {0, 1, 2}},
        {"dropped before copying", {{kNow + 5, kNow + 9}, {0, kNow}, {kNow - 1, kNow + 1}}, Few::Only2, {1, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<Info> list;
        for (size_t i = 0; i < c.windows.size(); ++i) {
            Info info("Banner" + std::to_string(i));
            info.m_ShowStartTime = c.windows[i].first;
            info.m_ShowEndTime = c.windows[i].second;
            list.push_back(info);
        }
        // Passed by reference and filled in with the kind of copying that was done.
        Few mode = Few::Normal;
        const auto out = UISnapBannerController::CreateBannerList(list, kNow, mode);
        std::vector<int> order;
        for (const Info& info : out) {
            // The templates are named "Banner0", "Banner1" and so on, so the last character gives
            // back the window's index. This works for up to ten windows in a case.
            order.push_back(info.m_Template.back() - '0');
        }
        EXPECT_EQ(order, c.order) << c.what;
        EXPECT_EQ(mode, c.mode) << c.what;
    }
}

TEST_F(SnapBannerTest, InfoCopiesLeaveTheCreatedObjectBehind)
{
    Info a = Banner(10, 20);
    // Any live object will do; the copy below must not refer to it. Entries of a short list are
    // copies of one Info, and each needs a created object of its own.
    a.m_Object = canvas;
    const Info b(a);
    EXPECT_EQ(b.m_Template, "UISnapBanner");
    EXPECT_EQ(b.m_ShowStartTime, 10);
    EXPECT_EQ(b.m_ShowEndTime, 20);
    EXPECT_TRUE(static_cast<bool>(b.m_OnClickFunc));
    EXPECT_FALSE(b.m_Object.IsValid());
    const Info fresh("T");
    EXPECT_EQ(fresh.m_ShowStartTime, 1635692400);
    EXPECT_EQ(fresh.m_ShowEndTime, 2145812399);
}

TEST_F(SnapBannerTest, SetupPlacesPreviousCurrentAndNextAndItsMarkers)
{
    // Page 1 of four is current, so entries 0, 1 and 2 get objects and entry 3 gets none until it
    // becomes a neighbour. Positions count from the starting page, not from entry 0: the current
    // page is at 600, its neighbours at 600 - 1200 = -600 and 600 + 1200 = 1800.
    Build(4, 1);
    EXPECT_EQ(carousel->GetMode(), Mode::Normal);
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_FLOAT_EQ(carousel->ContentSize().x, 1200.0f);
    EXPECT_EQ(carousel->m_ContentObject->GetTransform().ChildCount(), 3);
    const auto& list = carousel->BannerList();
    EXPECT_FLOAT_EQ(list[0].m_RectTrans->AnchoredPosition().x, -600.0f);
    EXPECT_FLOAT_EQ(list[1].m_RectTrans->AnchoredPosition().x, 600.0f);
    EXPECT_FLOAT_EQ(list[2].m_RectTrans->AnchoredPosition().x, 1800.0f);
    EXPECT_FALSE(list[3].m_Object.IsValid());
    EXPECT_EQ(carousel->MarkerIconList().size(), 4u);
    EXPECT_EQ(SelectedMarkers(), std::vector<int>{1});
    EXPECT_FLOAT_EQ(engine::ui::RectTransform::Of(*carousel->m_MaskObject).SizeDelta().x, 1200.0f);
}

TEST_F(SnapBannerTest, NothingIsBuiltForANullOrEmptyListOrANegativeIndex)
{
    carousel->Setup(nullptr, nullptr, 0, nullptr);
    const std::vector<Info> empty;
    carousel->Setup(&empty, nullptr, 0, nullptr);
    std::vector<Info> one = {Banner()};
    // A negative start index is refused even though the banner itself is in its window.
    carousel->Setup(&one, nullptr, -1, nullptr);
    std::vector<Info> expired = {Banner(0, kNow - 1)};
    carousel->Setup(&expired, nullptr, 0, nullptr);
    EXPECT_EQ(carousel->GetMode(), Mode::None);
    EXPECT_EQ(carousel->m_ContentObject->GetTransform().ChildCount(), 0);
    // Longer than the 240-frame countdown, so an automatic move would have had time to start.
    Frames(300);
    EXPECT_FALSE(carousel->RequestNext());
}

// An expired list after a working one must not leave the old banners
// clickable with indexes into the empty list.
TEST_F(SnapBannerTest, AListThatEmptiesStopsTheCarousel)
{
    Build(3);
    Frames(2);
    std::vector<Info> expired = {Banner(0, kNow - 1), Banner(0, kNow - 1)};
    carousel->Setup(&expired, nullptr, 0, nullptr);
    EXPECT_TRUE(carousel->BannerList().empty());
    EXPECT_EQ(carousel->GetMode(), Mode::None);
    EXPECT_FALSE(carousel->RequestNext());
    EXPECT_FALSE(carousel->RequestPrev());
    // The children are counted only after some frames, so that objects whose destruction waits for
    // a frame step are gone by then.
    Frames(2);
    EXPECT_EQ(carousel->m_ContentObject->GetTransform().ChildCount(), 0);
    EXPECT_EQ(carousel->m_MarkerObject->GetTransform().ChildCount(), 0);
    // Tries the ways a user or the clock could still reach an old banner: a 600 px swipe, twice
    // the threshold, then a tap, then a wait longer than the countdown.
    Drag(1200, 600, 6);
    driver().Tap("Canvas/Carousel");
    Frames(300);
    EXPECT_TRUE(clicks.empty());
}

// ---------------------------------------------------------------- paging

TEST_F(SnapBannerTest, OneBannerStillMovesEveryFourSecondsWithItsMarkerSelected)
{
    Build(1);
    EXPECT_EQ(carousel->GetFewBannerMode(), Few::Only1);
    EXPECT_EQ(carousel->BannerList().size(), 3u);
    ASSERT_EQ(carousel->MarkerIconList().size(), 1u);
    // The countdown is 4 s, or 240 frames at 60 a second, and the move after it takes 0.5 s, or 30
    // frames. The tolerance of one frame covers float rounding.
    const int first = FramesUntil([this] { return carousel->GetMode() == Mode::MoveNext; });
    EXPECT_NEAR(first, 240, 1);
    const int settled = FramesUntil([this] { return carousel->GetMode() == Mode::Normal; });
    EXPECT_NEAR(settled, 30, 1);
    EXPECT_FLOAT_EQ(carousel->ContentPosition().x, -1200.0f);
    // The countdown starts again at the end of the move.
    const int second = FramesUntil([this] { return carousel->GetMode() == Mode::MoveNext; });
    EXPECT_NEAR(second, 240, 1);
    EXPECT_EQ(SelectedMarkers(), std::vector<int>{0});
    // The callback reports indexes into the copied list, so a single banner gives 0, 1, 2, while
    // its one marker stays selected throughout.
    EXPECT_EQ(changes, (std::vector<int>{0, 1, 2}));
}

TEST_F(SnapBannerTest, TwoBannersAlternateTheirTwoMarkers)
{
    Build(2);
    EXPECT_EQ(carousel->GetFewBannerMode(), Few::Only2);
    ASSERT_EQ(carousel->MarkerIconList().size(), 2u);
    std::vector<std::vector<int>> markers = {SelectedMarkers()};
    for (int page = 0; page < 4; ++page) {
        FramesUntil([this] { return carousel->GetMode() == Mode::MoveNext; });
        // Read as the move begins, not when it ends: the marker changes together with the selected
        // index. The entries are A, B, A, B, so the indexes 0, 1, 2, 3, 0 light the markers 0, 1,
        // 0, 1, 0.
        markers.push_back(SelectedMarkers());
        FramesUntil([this] { return carousel->GetMode() == Mode::Normal; });
    }
    EXPECT_EQ(changes, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(markers, (std::vector<std::vector<int>>{{0}, {1}, {0}, {1}, {0}}));
}

TEST_F(SnapBannerTest, RequestsMoveOnlyWhenIdleAndWrapRound)
{
    Build(3);
    // The selected index wraps from 0 to 2, while the content index goes on to -1. Because the
    // content index does not wrap, the content slides one page the short way instead of back
    // across the list; its x is -(-1) x 1200 = 1200.
    EXPECT_TRUE(carousel->RequestPrev());
    EXPECT_EQ(carousel->SelectIndex(), 2);
    EXPECT_EQ(carousel->ContentIndex(), -1);
    EXPECT_FALSE(carousel->RequestNext()) << "a request during a move changes nothing";
    EXPECT_EQ(carousel->SelectIndex(), 2);
    FramesUntil([this] { return carousel->GetMode() == Mode::Normal; });
    // After the move, entry 2 is current at content index -1, so its previous entry 1 belongs at
    // index -2: 600 - 2 x 1200 = -1800.
    EXPECT_FLOAT_EQ(carousel->ContentPosition().x, 1200.0f);
    // The banner before the new current one was placed for the next move.
    EXPECT_FLOAT_EQ(carousel->BannerList()[1].m_RectTrans->AnchoredPosition().x, -1800.0f);
    EXPECT_TRUE(carousel->RequestNext());
    FramesUntil([this] { return carousel->GetMode() == Mode::Normal; });
    EXPECT_EQ(carousel->SelectIndex(), 0);
    EXPECT_FLOAT_EQ(carousel->ContentPosition().x, 0.0f);
    // The refused request during the first move left no entry here.
    EXPECT_EQ(changes, (std::vector<int>{0, 2, 0}));
}

TEST_F(SnapBannerTest, PagingRunsOnScaledTime)
{
    Build(3);
    engine::Time::SetTimeScale(0.0f);
    // 600 unscaled frames would be enough for two countdowns, so the carousel staying idle shows
    // that stopped time holds it.
    Frames(600);
    EXPECT_EQ(carousel->GetMode(), Mode::Normal);
    engine::Time::SetTimeScale(2.0f);
    // At double speed the 4 s pass in 240 / 2 = 120 frames. That the full 120 are needed shows
    // that no part of the countdown ran while time stood still.
    EXPECT_NEAR(FramesUntil([this] { return carousel->GetMode() == Mode::MoveNext; }), 120, 1);
}

TEST_F(SnapBannerTest, ClickingWhileIdleRestartsTheCountdown)
{
    Build(3);
    // Uses up 150 of the 240 frames. Without a restart at the click, the move would follow after
    // about 90 more.
    Frames(150);
    // The current banner fills the window at the screen's centre.
    driver().TouchDown(0, {960, 540});
    Frames(1);
    driver().TouchUp(0);
    Frames(1);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], 0);
    // The timer counts down from 4 s. The tolerance of 0.05 s is three frames, which allows for
    // the frames around the release.
    EXPECT_NEAR(carousel->Timer(), 4.0f, 0.05f);
    EXPECT_NEAR(FramesUntil([this] { return carousel->GetMode() == Mode::MoveNext; }), 240, 2);
}

// ---------------------------------------------------------------- drags

TEST_F(SnapBannerTest, ASwipeOfAQuarterWidthChangesThePage)
{
    Build(3);
    Drag(1200, 850, 7); // 350 px to the left: more than 300
    EXPECT_EQ(carousel->GetMode(), Mode::MoveNext);
    EXPECT_EQ(carousel->SelectIndex(), 1);
    // The move continues from where the finger left the content.
    EXPECT_GT(carousel->Timer(), 0.2f);
    const float x = carousel->ContentPosition().x;
    EXPECT_LT(x, -200.0f);
    FramesUntil([this] { return carousel->GetMode() == Mode::Normal; });
    EXPECT_FLOAT_EQ(carousel->ContentPosition().x, -1200.0f);
}

TEST_F(SnapBannerTest, ASwipeToTheRightGoesBack)
{
    Build(3);
    // 400 px to the right is past the 300 px threshold. From page 0 the previous page is the last
    // one, index 2, and the content ends one width to the right.
    Drag(700, 1100, 8);
    EXPECT_EQ(carousel->GetMode(), Mode::MovePrev);
    EXPECT_EQ(carousel->SelectIndex(), 2);
    FramesUntil([this] { return carousel->GetMode() == Mode::Normal; });
    EXPECT_FLOAT_EQ(carousel->ContentPosition().x, 1200.0f);
}

TEST_F(SnapBannerTest, AShortSwipeReturnsToThePage)
{
    Build(3);
    // The finger stays down so that the displacement can be read before the release starts the
    // return.
    Drag(1200, 960, 6, false); // 240 px: below the threshold
    ASSERT_EQ(carousel->GetMode(), Mode::Drag);
    // The displacement as a fraction of the width. If the content followed all 240 px, s would be
    // 0.2 and the return would take 0.8 x 0.2 = 0.16 s, or 9.6 frames.
    const float s = -carousel->ContentPosition().x / 1200.0f;
    EXPECT_GT(s, 0.1f);
    driver().TouchUp(0);
    // (1 - s) x 0.2 s, counted from the release frame.
    const int frames = FramesUntil([this] { return carousel->GetMode() == Mode::Normal; });
    EXPECT_NEAR(frames, (1.0f - s) * 0.2f * 60.0f, 1.0f);
    EXPECT_FLOAT_EQ(carousel->ContentPosition().x, 0.0f);
    EXPECT_EQ(carousel->SelectIndex(), 0);
    // Only the report from Setup: returning to the same page is not a change.
    EXPECT_EQ(changes, std::vector<int>{0});
}

TEST_F(SnapBannerTest, ADragFartherThanTheLimitStopsMovingTheContent)
{
    Build(3);
    // The drag reads the touch tracker, which the pointer events see one
    // update late: each position is held for a second, 1 px step.
    auto moveTo = [this](float x) {
        driver().TouchMove(0, {x, 540});
        Frames(1);
        // The extra pixel makes another pointer event, and by then the tracker holds x, so the
        // content is placed for x and not for the position before it.
        driver().TouchMove(0, {x - 1.0f, 540});
        Frames(1);
    };
    driver().TouchDown(0, {1500, 540});
    Frames(1);
    // 1500 - 1000 = 500 px to the left, still within the limit of 1080.
    moveTo(1000);
    EXPECT_EQ(carousel->GetMode(), Mode::Drag);
    EXPECT_NEAR(carousel->ContentPosition().x, -500.0f, 1.0f);
    // The content keeps its last accepted position; it is not clamped to -1080.
    moveTo(300); // 1200 px from the start: beyond 0.9 widths
    EXPECT_NEAR(carousel->ContentPosition().x, -500.0f, 1.0f);
    // The offset is measured from where the finger went down, 1500 - 900 = 600, so the stretch
    // beyond the limit leaves no lasting error.
    moveTo(900); // back within the limit
    EXPECT_NEAR(carousel->ContentPosition().x, -600.0f, 1.0f);
    driver().TouchUp(0);
    Frames(1);
    EXPECT_EQ(carousel->GetMode(), Mode::MoveNext);
}

TEST_F(SnapBannerTest, NoAutomaticMoveDuringADrag)
{
    Build(3);
    // Only 40 frames of the countdown are left when the drag begins, and the finger is then held
    // for 300, so a countdown that ran on during the drag would start a move.
    Frames(200);
    Drag(1200, 1100, 5, false);
    ASSERT_EQ(carousel->GetMode(), Mode::Drag);
    Frames(300);
    EXPECT_EQ(carousel->GetMode(), Mode::Drag);
    EXPECT_TRUE(clicks.empty()) << "a drag is not a click";
    driver().TouchUp(0);
    Frames(1);
    // The finger moved 100 px, less than the 300 needed, so the page comes back instead of
    // changing.
    EXPECT_EQ(carousel->GetMode(), Mode::Return);
}

// ---------------------------------------------------------------- the banner button and marker

TEST_F(SnapBannerTest, BannerButtonLoadsItsPictureByAddress)
{
    // Registers the address as a sprite so that the load can succeed. "Banner/Missing" further
    // down is not registered and therefore fails.
    engine::catalogue::Catalogue::AddDocument("Banner/Event01", {}, "Sprite", json::object());
    auto* banner = MakeWidget<QX::ZLUI::UISnapBannerButton>("UISnapBanner");
    banner->LoadSprite("Banner/Event01");
    // The image stays hidden until the picture has arrived, which takes some frames.
    EXPECT_FALSE(banner->GetImage()->GetSceneObject().ActiveSelf());
    Frames(4);
    EXPECT_TRUE(banner->GetImage()->GetSceneObject().ActiveSelf());
    EXPECT_EQ(banner->GetImage()->Sprite(), "Banner/Event01");
    banner->LoadSprite("Banner/Missing");
    Frames(4);
    EXPECT_EQ(banner->GetImage()->Sprite(), "Banner/Event01") << "a failure keeps the picture";
    banner->SetText("UI_BANNER_TEXT", {"3"});
    EXPECT_TRUE(banner->m_Text->GetSceneObject().ActiveSelf());
    // The banner owns the sprite it loaded. Destroying it has to release the asset, or the count
    // below would stay above 0.
    engine::Destroy(&banner->GetSceneObject());
    Frames(1);
    EXPECT_EQ(engine::catalogue::Catalogue::LoadedAssetCount(), 0u);
}

TEST_F(SnapBannerTest, MarkerLooks)
{
    auto* marker = MakeWidget<UIBannerMarkerIcon>("UIBannerMarkerIcon");
    // Setup stores the index and applies the look at once. A look is a sprite and a tint together:
    // full brightness when selected, half when not, checked here on the red channel.
    marker->Setup(2, true);
    EXPECT_EQ(marker->m_MyIndex, 2);
    EXPECT_EQ(marker->m_Image->Sprite(), "ui_banner_marker_on");
    EXPECT_EQ(marker->m_Image->GetColor().r, 1.0f);
    marker->SetIcon(false);
    EXPECT_EQ(marker->m_Image->Sprite(), "ui_banner_marker_off");
    EXPECT_EQ(marker->m_Image->GetColor().r, 0.5f);
}

} // namespace snap_banner_test
