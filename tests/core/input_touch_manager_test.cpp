// The touch tracker driven by scripted platform touches, one frame at a time.
#include "core/input_touch_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "tests/support/touch_script.h"

namespace {

using QX::ZLInput::InputTouchManager;
using TouchInfo = InputTouchManager::TouchInfo;
using engine::Vector2;
using vesktest::TouchPlayer;
using vesktest::TouchScript;

// A live engine with the tracker in a resident scene, on a screen of the
// given size (the tracker reads it once, when it is created).
struct Rig {
    explicit Rig(int width = 1920, int height = 1080, std::string objectName = "InputTouchManager")
    {
        eng.CreateScene("GlobalReference");
        engine::Screen::SetResolution(width, height);
        tracker = engine::CreateObject(std::move(objectName))->AddComponent<InputTouchManager>();
    }
    // The query is set through a static call and would outlast this rig, so it is cleared here to
    // keep one test's UI layout out of the next.
    ~Rig() { engine::Input::SetPointerOverUiQuery(nullptr); }

    // at() throws on an index outside the list, so a wrong slot number fails the test instead of
    // reading stray memory. The reference is to the live slot and shows later frames as well.
    const TouchInfo& Slot(size_t index) const { return tracker->TouchInfoList().at(index); }
    // A lifted slot counts too, because it stays busy until the frame after its lift.
    int BusySlots() const
    {
        int n = 0;
        for (const TouchInfo& info : tracker->TouchInfoList()) {
            n += info.m_IsBusy ? 1 : 0;
        }
        return n;
    }

    engine::Engine eng;
    InputTouchManager* tracker = nullptr;
};

// The tracker's per-frame flags, as one value to compare.
struct Flags {
    // With false as the default a test names just the flags it expects to be set, and the
    // defaulted comparison still checks that the others are off.
    bool any = false;
    bool anyDown = false;
    bool anyUp = false;
    // Taken from IsTouchUp, which stays false when one finger lifts while another still touches.
    // anyUp is already true in that case.
    bool lastUp = false;
    bool operator==(const Flags&) const = default;
};

Flags FlagsOf(const InputTouchManager& t)
{
    // The braces fill the fields by position and all of them are bool, so a swapped call would
    // compile and quietly compare the wrong flags. Keep this in the order of the declaration.
    return {t.IsAnyTouch(), t.IsAnyTouchDown(), t.IsAnyTouchUp(), t.IsTouchUp()};
}

// Flags has no printer of its own, so GoogleTest would show a mismatch as bytes. This text is
// added to the failure message instead.
std::string Describe(const Flags& f)
{
    return std::string("any=") + (f.any ? "1" : "0") + " down=" + (f.anyDown ? "1" : "0") +
        " up=" + (f.anyUp ? "1" : "0") + " lastUp=" + (f.lastUp ? "1" : "0");
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

TEST(InputTouchManagerStartUp, BuildsSixEmptySlotsAndSwitchesMultiTouchOff)
{
    Rig rig(2400, 1080, "InputTouchManager(Clone)");
    EXPECT_EQ(InputTouchManager::Instance(), rig.tracker);
    EXPECT_EQ(rig.tracker->GetSceneObject().Name(), "InputTouchManager");
    // Creating the tracker switches multi-touch off, so a test with several fingers has to switch
    // it on after building its Rig.
    EXPECT_FALSE(engine::Input::MultiTouchEnabled());
    ASSERT_EQ(rig.tracker->TouchInfoList().size(), 6u);
    for (const TouchInfo& info : rig.tracker->TouchInfoList()) {
        EXPECT_FALSE(info.m_IsBusy);
        EXPECT_EQ(info.m_PositionList.size(), 90u);
        EXPECT_EQ(info.GetPosInfoCount(), 0);
    }
    // The ratios relate a 1920 by 1080 reference to the real screen: 1920 / 2400 is 0.8 and 1080 /
    // 1080 is 1.0.
    EXPECT_FLOAT_EQ(rig.tracker->AspectRatioWidth(), 0.8f);
    EXPECT_FLOAT_EQ(rig.tracker->AspectRatioHeight(), 1.0f);

    // Taken once: a later change of resolution does not move them.
    engine::Screen::SetResolution(960, 540);
    rig.eng.Step();
    EXPECT_FLOAT_EQ(rig.tracker->AspectRatioWidth(), 0.8f);
}

TEST(InputTouchManagerStartUp, ReadersLaterInTheFrameSeeThisFramesTouches)
{
    // A reader created before the tracker would run first by scene order;
    // the tracker's early execution order puts it ahead anyway.
    class Reader : public engine::Component {
    public:
        std::vector<bool> downs;

    protected:
        // Instance is asked for on each update and not stored at creation, since the tracker does
        // not exist yet when the reader is made.
        void OnUpdate() override { downs.push_back(InputTouchManager::Instance()->IsAnyTouchDown()); }
    };
    engine::Engine eng;
    eng.CreateScene("GlobalReference");
    auto* reader = engine::CreateObject("Reader")->AddComponent<Reader>();
    engine::CreateObject("InputTouchManager")->AddComponent<InputTouchManager>();

    TouchScript script;
    script.Finger(0).Down(2, {100, 100});
    TouchPlayer player(eng, script);
    player.StepTo(3);
    // The finger goes down on frame 2 and is merely held on frame 3. A reader running ahead of the
    // tracker would see each state a frame late and record false, false, true.
    EXPECT_EQ(reader->downs, (std::vector<bool>{false, true, false}));
}

// ---------------------------------------------------------------------------
// A slot's life: down, held, lifted, freed
// ---------------------------------------------------------------------------

TEST(InputTouchManagerTap, EveryWayOfEndingATapLiftsInTheNextFrameAndFreesInTheOneAfter)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*script)(TouchScript&);
        Vector2 liftPos; // GetTouchPos in the lift frame
    };
    const Case cases[] = {
        {"began, then ended next frame",
         [](TouchScript& s) {
             // The ended touch brings a new position, and the lift frame must report that 110 and
             // not the 100 of the frame before.
             s.Finger(0).Down(1, {100, 200}).Up(2, {110, 200});
         },
         {110, 200}},
        {"began, then cancelled next frame",
         [](TouchScript& s) {
             s.Finger(0).Down(1, {100, 200}).Cancel(2);
         },
         {100, 200}},
        {"began, then gone without an end phase",
         [](TouchScript& s) {
             // No touch with this id is reported in frame 2. The tracker has to take the absence
             // as a lift and answer with the last position it knows.
             s.Finger(0).Down(1, {100, 200}).Vanish(2);
         },
         {100, 200}},
        {"began and ended between two updates",
         [](TouchScript& s) {
             // Down and up arrive within one update. The touch still gets a full down frame and is
             // lifted in the next one, so code polling once a frame does not miss a quick tap.
             s.Finger(0).Down(1, {100, 200}).Up(1);
         },
         {100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        TouchScript script;
        c.script(script);
        TouchPlayer player(rig.eng, script);
        const InputTouchManager& t = *rig.tracker;
        const TouchInfo& slot = rig.Slot(0);

        player.Step(); // down
        EXPECT_EQ(FlagsOf(t), (Flags{.any = true, .anyDown = true})) << Describe(FlagsOf(t));
        EXPECT_TRUE(slot.m_IsBusy && slot.m_IsTouch && slot.m_IsTouchDown && !slot.m_IsTouchUp);
        EXPECT_TRUE(t.IsTouchDown());
        EXPECT_EQ(t.GetTouchNum(), 1);
        EXPECT_EQ(t.GetTouchPos(), (Vector2{100, 200}));
        // Comparing addresses shows that the lookup by finger id returns the slot itself and not a
        // copy.
        EXPECT_EQ(t.GetTouchInfo(0), &slot);

        player.Step(); // lifted: still busy, up for one frame, history emptied
        EXPECT_EQ(FlagsOf(t), (Flags{.anyUp = true, .lastUp = true})) << Describe(FlagsOf(t));
        EXPECT_TRUE(slot.m_IsBusy && !slot.m_IsTouch && !slot.m_IsTouchDown && slot.m_IsTouchUp);
        EXPECT_EQ(t.GetTouchNum(), 0);
        // GetTouchPos still has an answer in the lift frame, whereas GetPosition below depends on
        // the history and fails once that is empty. Code reacting to a lift should therefore read
        // this one.
        EXPECT_EQ(t.GetTouchPos(), c.liftPos);
        EXPECT_EQ(slot.GetPosInfoCount(), 0);
        EXPECT_EQ(t.PastTouchInfo(), &slot);
        // Starting from 1, 1 shows that a failed GetPosition sets its argument to zero and does
        // not leave the old value in it.
        Vector2 pos{1, 1};
        EXPECT_FALSE(t.GetPosition(pos));
        EXPECT_EQ(pos, (Vector2{}));

        player.Step(); // freed
        EXPECT_EQ(FlagsOf(t), Flags{}) << Describe(FlagsOf(t));
        EXPECT_FALSE(slot.m_IsBusy);
        EXPECT_EQ(t.GetTouchPos(), (Vector2{}));
        // Once the slot is free, both lookups return null, so a caller has to check the pointer on
        // each frame.
        EXPECT_EQ(t.PastTouchInfo(), nullptr);
        EXPECT_EQ(t.GetTouchInfo(0), nullptr);
        EXPECT_FALSE(t.GetBeginPosition(pos));
    }
}

TEST(InputTouchManagerTap, AHeldFingerKeepsOneSampleAFrameAndAnswersItsPositions)
{
    Rig rig;
    TouchScript script;
    // The finger id is 5, yet this is the first finger down: ids come from the platform and are
    // not slot indices. No move is scripted for frame 2.
    script.Finger(5).Down(1, {300, 400}).MoveTo(3, {310, 420}).MoveTo(4, {330, 380});
    TouchPlayer player(rig.eng, script);
    const InputTouchManager& t = *rig.tracker;

    player.StepTo(4);
    const TouchInfo* info = t.PastTouchInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_FingerId, 5);
    EXPECT_EQ(FlagsOf(t), (Flags{.any = true}));
    EXPECT_FALSE(t.IsTouchDown());
    ASSERT_EQ(info->GetPosInfoCount(), 4);
    // A sample is taken on each update and not just on a move, so the quiet frame 2 repeats the
    // 300 of frame 1.
    const float xs[] = {300, 300, 310, 330};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(info->GetPosInfoData(i)->m_Position.x, xs[i]) << "sample " << i;
    }
    // Sample times are the real time of each update; the slot's is the first.
    EXPECT_FLOAT_EQ(info->GetPosInfoData(0)->m_Time, static_cast<float>(1.0 / 60.0));
    // A step lasts 1/60 of a second, so the sample of frame 4 carries 4/60.
    EXPECT_FLOAT_EQ(info->GetPosInfoData(3)->m_Time, static_cast<float>(4.0 / 60.0));
    EXPECT_EQ(info->m_Time, info->GetPosInfoData(0)->m_Time);
    EXPECT_EQ(info->m_Touch.phase, engine::TouchPhase::Moved);

    Vector2 pos;
    EXPECT_TRUE(t.GetPosition(pos));
    EXPECT_EQ(pos, (Vector2{330, 380}));
    EXPECT_EQ(info->GetRecentPosition(), pos);
    EXPECT_EQ(t.GetTouchPos(), pos);
    // Small moves leave the swipe anchor where the finger went down.
    EXPECT_TRUE(t.GetBeginPosition(pos));
    EXPECT_EQ(pos, (Vector2{300, 400}));
}

TEST(InputTouchManagerTap, TheNinetyFirstSampleOverwritesTheOldest)
{
    Rig rig;
    TouchScript script;
    // x = frame - 1, so each sample tells which frame took it.
    script.Finger(0).Down(1, {0, 50}).GlideTo(101, {100, 50});
    TouchPlayer player(rig.eng, script);
    const TouchInfo& slot = rig.Slot(0);

    struct Case {
        int frame;
        int count;
        float oldestX;
        float newestX;
    };
    // The ring holds 90 samples. Frame 90 fills the last place; frame 91 drops x = 0, so the
    // oldest becomes 1 and the newest 90. At frame 100 the samples run from 10 to 99.
    const Case cases[] = {{89, 89, 0, 88}, {90, 90, 0, 89}, {91, 90, 1, 90}, {100, 90, 10, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        player.StepTo(c.frame);
        // An ASSERT, because too small a count would make the reads below go through a null
        // sample.
        ASSERT_EQ(slot.GetPosInfoCount(), c.count);
        // Index 0 means the oldest sample kept, not the first place in the ring, so it moves on
        // with each overwrite.
        EXPECT_EQ(slot.GetPosInfoData(0)->m_Position.x, c.oldestX);
        EXPECT_EQ(slot.GetPosInfoData(c.count - 1)->m_Position.x, c.newestX);
        EXPECT_EQ(slot.GetRecentPosition().x, c.newestX);
    }
}

TEST(InputTouchManagerTap, SampleIndicesOutsideTheHistoryGiveNoSample)
{
    Rig rig;
    TouchScript script;
    script.Finger(0).Down(1, {0, 0}).GlideTo(120, {119, 0});
    TouchPlayer player(rig.eng, script);
    const TouchInfo& slot = rig.Slot(0);

    EXPECT_EQ(slot.GetPosInfoData(0), nullptr); // nothing recorded yet
    EXPECT_EQ(slot.GetRecentPosition(), (Vector2{}));
    player.StepTo(3);
    // After three frames the valid indices are 0 to 2. 3 is the first one past the newest, and 90
    // is one past the capacity.
    for (int index : {-1, 3, 4, 90}) {
        EXPECT_EQ(slot.GetPosInfoData(index), nullptr) << index;
    }
    // Once the ring has wrapped, an index past the newest would leave the
    // ring: it must still give nothing.
    player.StepTo(120);
    ASSERT_EQ(slot.GetPosInfoCount(), 90);
    for (int index : {90, 150, 200}) {
        EXPECT_EQ(slot.GetPosInfoData(index), nullptr) << index;
    }
    // Frame 120 took x = 119 and is the newest of the 90 samples, hence index 89.
    EXPECT_EQ(slot.GetPosInfoData(89)->m_Position.x, 119.0f);
}

TEST(InputTouchManagerTap, AFingerIdReportedRightAfterItsLiftIsANewTouch)
{
    Rig rig;
    TouchScript script;
    script.Finger(0).Down(1, {100, 100}).Up(2);
    // Frame 3 is when the slot of the first touch would be freed. The same id is back in that very
    // frame, so the tracker must end the old touch and start a new one in a single update.
    script.Finger(0).Down(3, {800, 600}).MoveTo(4, {820, 600});
    TouchPlayer player(rig.eng, script);
    const InputTouchManager& t = *rig.tracker;

    player.StepTo(3);
    EXPECT_EQ(FlagsOf(t), (Flags{.any = true, .anyDown = true})) << Describe(FlagsOf(t));
    // One busy slot shows that the old touch is gone and does not run on beside the new one.
    EXPECT_EQ(rig.BusySlots(), 1);
    const TouchInfo* info = t.GetTouchInfo(0);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->m_IsTouchDown);
    EXPECT_EQ(info->m_BeginPosition, (Vector2{800, 600}));
    // A single sample means that nothing of the first touch is left in the history.
    EXPECT_EQ(info->GetPosInfoCount(), 1);
    EXPECT_FLOAT_EQ(info->m_Time, static_cast<float>(3.0 / 60.0));

    player.Step();
    EXPECT_EQ(FlagsOf(t), (Flags{.any = true}));
    EXPECT_EQ(rig.BusySlots(), 1);
}

TEST(InputTouchManagerTap, NothingIsUpdatedWhileTouchSupportIsOff)
{
    Rig rig;
    TouchScript script;
    script.Finger(0).Down(1, {100, 100}).MoveTo(2, {150, 100}).MoveTo(4, {200, 100}).Up(6);
    TouchPlayer player(rig.eng, script);
    InputTouchManager& t = *rig.tracker;

    player.Step();
    // Switched off after the down frame, so what stands below is the state of frame 1.
    t.SetIsSupportTouch(false);
    player.StepTo(3);
    // The down frame's flags and samples stand as the last full update left them.
    EXPECT_EQ(FlagsOf(t), (Flags{.any = true, .anyDown = true}));
    EXPECT_EQ(rig.Slot(0).GetPosInfoCount(), 1);
    EXPECT_EQ(t.GetTouchPos(), (Vector2{100, 100}));

    t.SetIsSupportTouch(true);
    player.Step();
    EXPECT_EQ(FlagsOf(t), (Flags{.any = true}));
    // Frames 2 and 3 took no sample, so the one of frame 4 is the second. The move to 150 is never
    // seen, and the position goes straight from 100 to 200.
    EXPECT_EQ(rig.Slot(0).GetPosInfoCount(), 2);
    EXPECT_EQ(t.GetTouchPos(), (Vector2{200, 100}));
}

// ---------------------------------------------------------------------------
// Several fingers
// ---------------------------------------------------------------------------

TEST(InputTouchManagerFingers, WithMultiTouchOffOnlyTheFirstReportedFingerIsTracked)
{
    Rig rig;
    TouchScript script;
    script.Finger(0).Down(1, {100, 100});
    script.Finger(1).Down(1, {900, 500});
    TouchPlayer player(rig.eng, script);

    player.StepTo(2);
    EXPECT_EQ(rig.tracker->GetTouchNum(), 1);
    // The argument is a finger id. Finger 1 is in the script but is not reported while multi-touch
    // is off, so it has no slot and the lookup gives null.
    EXPECT_NE(rig.tracker->GetTouchInfo(0), nullptr);
    EXPECT_EQ(rig.tracker->GetTouchInfo(1), nullptr);
}

TEST(InputTouchManagerFingers, TheEarliestFingerAnswersPositionsAndTheLastOneToLeaveRaisesTouchUp)
{
    Rig rig;
    engine::Input::SetMultiTouchEnabled(true); // a device that reports every finger
    TouchScript script;
    script.Finger(0).Down(1, {100, 100}).MoveTo(2, {120, 100}).Up(3);
    script.Finger(1).Down(2, {900, 500}).MoveTo(4, {910, 500}).Up(5);
    TouchPlayer player(rig.eng, script);
    const InputTouchManager& t = *rig.tracker;
    Vector2 pos;

    player.StepTo(2); // finger 1 goes down while finger 0 is held
    // One finger in its down frame is enough for IsAnyTouchDown, but not for IsTouchDown while
    // another finger is held from before.
    EXPECT_EQ(FlagsOf(t), (Flags{.any = true, .anyDown = true}));
    EXPECT_FALSE(t.IsTouchDown()); // finger 0 touches but went down earlier
    EXPECT_EQ(t.GetTouchNum(), 2);
    EXPECT_EQ(t.GetTouchInfo(1), &rig.Slot(1));
    EXPECT_EQ(t.PastTouchInfo(), &rig.Slot(0));
    // Both samples carry this frame's time: the first slot wins the tie.
    EXPECT_EQ(t.GetTouchPos(), (Vector2{120, 100}));

    player.Step(); // the earliest finger is lifted while the other still touches
    // lastUp stays false, because finger 1 is still on the screen.
    EXPECT_EQ(FlagsOf(t), (Flags{.any = true, .anyUp = true}));
    EXPECT_EQ(t.PastTouchInfo(), &rig.Slot(0));
    EXPECT_FALSE(t.GetPosition(pos)); // its history is already emptied
    // A lifted slot remains the earliest finger until it is freed, so the answer for this frame is
    // finger 0's lift position and not the 900 of the finger still down.
    EXPECT_EQ(t.GetTouchPos(), (Vector2{120, 100}));

    player.Step(); // freed: the other finger is now the earliest
    EXPECT_EQ(t.PastTouchInfo(), &rig.Slot(1));
    EXPECT_TRUE(t.GetPosition(pos));
    EXPECT_EQ(pos, (Vector2{910, 500}));
    EXPECT_EQ(t.GetTouchPos(), (Vector2{910, 500}));

    player.Step();
    // Finger 1 was the last one touching, so this lift sets both up flags.
    EXPECT_EQ(FlagsOf(t), (Flags{.anyUp = true, .lastUp = true}));
}

TEST(InputTouchManagerFingers, FingersGoingDownTogetherMakeTouchDown)
{
    Rig rig;
    engine::Input::SetMultiTouchEnabled(true);
    TouchScript script;
    script.Finger(3).Down(1, {100, 100});
    // Id 7 is larger than the number of slots, so indexing the slots by id would run past the end.
    // The two fingers simply take the first two free slots.
    script.Finger(7).Down(1, {500, 100});
    TouchPlayer player(rig.eng, script);

    player.Step();
    EXPECT_TRUE(rig.tracker->IsTouchDown());
    EXPECT_EQ(rig.tracker->PastTouchInfo()->m_FingerId, 3); // same start time: slot order
    player.Step();
    // The down state lasts a single frame, even though both fingers stay on the screen.
    EXPECT_FALSE(rig.tracker->IsTouchDown());
}

TEST(InputTouchManagerFingers, ASeventhFingerGetsAnAppendedSlotAndTheOthersStayPut)
{
    Rig rig;
    engine::Input::SetMultiTouchEnabled(true);
    TouchScript script;
    // Finger id goes down on frame id + 1, so six fingers fill the six slots by frame 6 and the
    // seventh arrives on frame 7.
    for (int id = 0; id < 7; ++id) {
        script.Finger(id).Down(1 + id, {100.0f * static_cast<float>(id), 100});
    }
    TouchPlayer player(rig.eng, script);
    // Kept to compare after the list has grown. GetTouchInfo and PastTouchInfo hand out slot
    // addresses, which must stay valid when a slot is appended.
    const TouchInfo* first = &rig.Slot(0);

    player.StepTo(6);
    EXPECT_EQ(rig.tracker->TouchInfoList().size(), 6u);
    player.Step();
    ASSERT_EQ(rig.tracker->TouchInfoList().size(), 7u);
    EXPECT_EQ(&rig.Slot(0), first);
    EXPECT_EQ(rig.Slot(6).m_FingerId, 6);
    // An appended slot needs the same 90 places of history as the initial ones.
    EXPECT_EQ(rig.Slot(6).m_PositionList.size(), 90u);
    EXPECT_TRUE(rig.Slot(6).m_IsTouchDown);
    EXPECT_EQ(rig.tracker->GetTouchNum(), 7);
}

TEST(InputTouchManagerFingers, AFreedSlotIsTakenAgainBeforeTheLaterOnes)
{
    Rig rig;
    engine::Input::SetMultiTouchEnabled(true);
    TouchScript script;
    // Lifted on frame 2 and freed on frame 3, slot 0 is open again when finger 2 goes down on
    // frame 4, although slots 2 to 5 were never used.
    script.Finger(0).Down(1, {100, 100}).Up(2);
    script.Finger(1).Down(1, {200, 100});
    script.Finger(2).Down(4, {300, 100});
    TouchPlayer player(rig.eng, script);

    player.StepTo(4);
    EXPECT_EQ(rig.Slot(0).m_FingerId, 2);
    EXPECT_EQ(rig.Slot(0).m_BeginPosition, (Vector2{300, 100}));
    // The reused slot starts with a fresh history, so the earlier finger's sample does not show
    // through.
    EXPECT_EQ(rig.Slot(0).GetPosInfoCount(), 1);
    // Slot order does not decide the earliest finger, start time does.
    EXPECT_EQ(rig.tracker->PastTouchInfo(), &rig.Slot(1));
}

// ---------------------------------------------------------------------------
// Touch without button
// ---------------------------------------------------------------------------

// The UI covers the left half of the screen.
bool LeftHalfIsUi(Vector2 p) { return p.x < 960.0f; }

TEST(InputTouchManagerWithoutButton, FlagsFollowTheFingerInAndOutOfTheUi)
{
    Rig rig;
    rig.tracker->SetUseTouchWithoutButton(true);
    // The boundary of 960 in the query is half of the Rig's default width of 1920.
    engine::Input::SetPointerOverUiQuery(&LeftHalfIsUi);
    TouchScript script;
    script.Finger(0).Down(1, {1500, 500}).MoveTo(3, {400, 500}).MoveTo(4, {1200, 500}).Up(6);
    script.Finger(0).Down(8, {100, 100}).Up(9); // only ever over the UI
    TouchPlayer player(rig.eng, script);
    const InputTouchManager& t = *rig.tracker;

    struct Expect {
        bool held;
        bool down;
        bool up;
    };
    // Moving over the UI counts as an up, and moving off it as a new down, although the finger
    // stays on the screen from frame 1 to 5. A touch that never leaves the UI, as on frame 8,
    // raises none of the three flags.
    const Expect frames[] = {
        {true, true, false},   // 1: down outside the UI
        {true, false, false},  // 2: held
        {false, false, true},  // 3: moved over the UI
        {true, true, false},   // 4: out again
        {true, false, false},  // 5
        {false, false, true},  // 6: lifted
        {false, false, false}, // 7
        {false, false, false}, // 8: a touch on the UI
        {false, false, false}, // 9
    };
    player.StepTo(9, [&](int frame) {
        // Frames are counted from 1 and the table from 0.
        const Expect& e = frames[frame - 1];
        EXPECT_EQ(t.IsTouchWithoutButton(), e.held) << "frame " << frame;
        EXPECT_EQ(t.IsTouchWithoutButtonDown(), e.down) << "frame " << frame;
        EXPECT_EQ(t.IsTouchWithoutButtonUp(), e.up) << "frame " << frame;
    });
}

TEST(InputTouchManagerWithoutButton, OffMeansAlwaysFalseAndNoUiMeansEveryTouchCounts)
{
    {
        Rig rig; // the setting is off by default
        TouchScript script;
        script.Finger(0).Down(1, {1500, 500}).Up(3);
        TouchPlayer player(rig.eng, script);
        player.StepTo(4, [&](int frame) {
            EXPECT_FALSE(rig.tracker->IsTouchWithoutButton() || rig.tracker->IsTouchWithoutButtonDown() ||
                         rig.tracker->IsTouchWithoutButtonUp())
                << "frame " << frame;
        });
    }
    {
        Rig rig;
        rig.tracker->SetUseTouchWithoutButton(true);
        TouchScript script;
        // No UI query is set here, so a position that LeftHalfIsUi would cover counts as well.
        script.Finger(0).Down(1, {10, 10}).Up(3);
        TouchPlayer player(rig.eng, script);
        player.Step();
        EXPECT_TRUE(rig.tracker->IsTouchWithoutButtonDown());
        // Switched off mid-touch: everything reads false, and no up is raised.
        rig.tracker->SetUseTouchWithoutButton(false);
        player.Step();
        EXPECT_FALSE(rig.tracker->IsTouchWithoutButton());
        EXPECT_FALSE(rig.tracker->IsTouchWithoutButtonUp());
    }
}

// ---------------------------------------------------------------------------
// N-finger long touch
// ---------------------------------------------------------------------------

TEST(InputTouchManagerLongTouch, SixtyUpdatesMakeALongTouchThatEndsWithTheTouch)
{
    Rig rig;
    TouchScript script;
    script.Finger(0).Down(1, {100, 100}).Vanish(81); // reported on frames 1..80
    TouchPlayer player(rig.eng, script);
    const InputTouchManager& t = *rig.tracker;

    player.StepTo(82, [&](int frame) {
        // The 60th update with the finger down is frame 60, and the down flag is true for that
        // frame alone. The touch is last reported on frame 80, so the up flag comes on 81 and all
        // three are false again on 82.
        EXPECT_EQ(t.IsMultiLongTouchDown(1), frame == 60) << "frame " << frame;
        EXPECT_EQ(t.IsMultiLongTouch(1), frame >= 60 && frame <= 80) << "frame " << frame;
        EXPECT_EQ(t.IsMultiLongTouchUp(1), frame == 81) << "frame " << frame;
        // One finger advances the one-finger counter and leaves those for two to five fingers
        // alone.
        for (int n : {2, 3, 4, 5}) {
            EXPECT_FALSE(t.IsMultiLongTouch(n));
        }
    });
}

TEST(InputTouchManagerLongTouch, ATouchShorterThanSixtyUpdatesNeverCounts)
{
    Rig rig;
    TouchScript script;
    // Frame 60 has no touch, which must put the count back to zero. If the 59 frames were kept,
    // the second touch would become a long touch on its first frame, 61.
    script.Finger(0).Down(1, {100, 100}).Vanish(60); // 59 frames
    script.Finger(0).Down(61, {100, 100});
    TouchPlayer player(rig.eng, script);
    player.StepTo(119, [&](int frame) {
        EXPECT_FALSE(rig.tracker->IsMultiLongTouch(1) || rig.tracker->IsMultiLongTouchUp(1)) << "frame " << frame;
    });
    // Counting from frame 61, the 60th frame of the second touch is 61 + 59 = 120.
    player.Step(); // the second touch's 60th frame
    EXPECT_TRUE(rig.tracker->IsMultiLongTouchDown(1));
}

TEST(InputTouchManagerLongTouch, ClearingRestartsTheCount)
{
    Rig rig;
    TouchScript script;
    script.Finger(0).Down(1, {100, 100});
    TouchPlayer player(rig.eng, script);
    InputTouchManager& t = *rig.tracker;

    player.StepTo(65);
    ASSERT_TRUE(t.IsMultiLongTouch(1));
    // Clearing ends the long touch at once, although the finger is still down.
    t.ClearMultiLongTouch(1);
    t.ClearMultiLongTouch(9); // no such counter: nothing happens
    EXPECT_FALSE(t.IsMultiLongTouch(1));
    player.StepTo(125, [&](int frame) {
        // Cleared after frame 65, the counter needs frames 66 to 125 to reach sixty again. The
        // cleared long touch raises no up flag on the way.
        EXPECT_EQ(t.IsMultiLongTouchDown(1), frame == 125) << "frame " << frame;
        EXPECT_FALSE(t.IsMultiLongTouchUp(1));
    });
}

TEST(InputTouchManagerLongTouch, CountsOutsideOneToFiveAnswerFalse)
{
    Rig rig;
    TouchScript script;
    script.Finger(0).Down(1, {100, 100});
    TouchPlayer player(rig.eng, script);
    player.StepTo(61);
    // A long touch is under way, so the false answers below come from the finger count asked for
    // and not from a lack of touches.
    ASSERT_TRUE(rig.tracker->IsMultiLongTouch(1));
    // There are counters for 1 to 5 fingers. 0 and 6 lie just outside that range, and must be
    // turned away before they are used to pick a counter.
    for (int n : {-1, 0, 6, 10}) {
        EXPECT_FALSE(rig.tracker->IsMultiLongTouch(n) || rig.tracker->IsMultiLongTouchDown(n) ||
                     rig.tracker->IsMultiLongTouchUp(n))
            << n;
    }
}

TEST(InputTouchManagerLongTouch, TwoFingersReachTheTwoFingerCounterOnlyWhenTheDeviceReportsBoth)
{
    for (bool multiTouch : {false, true}) {
        SCOPED_TRACE(multiTouch ? "multi-touch on" : "multi-touch off");
        Rig rig;
        engine::Input::SetMultiTouchEnabled(multiTouch);
        TouchScript script;
        script.Finger(0).Down(1, {100, 100});
        script.Finger(1).Down(1, {500, 100});
        TouchPlayer player(rig.eng, script);
        player.StepTo(60);
        // The counter picked is the one for the exact number of fingers reported. With both
        // fingers reported the one-finger counter stays off, and with one reported the two-finger
        // counter does.
        EXPECT_EQ(rig.tracker->IsMultiLongTouchDown(2), multiTouch);
        EXPECT_EQ(rig.tracker->IsMultiLongTouchDown(1), !multiTouch);
    }
}

TEST(InputTouchManagerLongTouch, KeepsCountingWhileTouchSupportIsOff)
{
    Rig rig;
    rig.tracker->SetIsSupportTouch(false);
    TouchScript script;
    script.Finger(0).Down(1, {100, 100});
    TouchPlayer player(rig.eng, script);
    player.StepTo(60);
    // The long-touch counters work from the reported touches and not from the slots, so they reach
    // sixty here while IsAnyTouch stays false.
    EXPECT_TRUE(rig.tracker->IsMultiLongTouchDown(1));
    EXPECT_FALSE(rig.tracker->IsAnyTouch());
}

// ---------------------------------------------------------------------------
// Debug corners
// ---------------------------------------------------------------------------

TEST(InputTouchManagerCorners, TheTopCornerSquaresAreHalfOpen)
{
    struct Case {
        Vector2 pointer;
        bool right;
        bool left;
    };
    // Each square is 256 pixels on a side. On 1920 by 1080 the right one covers x from 1664 up to
    // but not including 1920, the left one x from 0 up to 256, and both cover y from 824 up to
    // 1080. y grows upwards, so the top squares have the large values.
    const Case cases[] = {
        {{1664, 824}, true, false}, // the right square's lower-left corner is inside
        {{1919.5f, 1079.5f}, true, false}, {{1663.5f, 900}, false, false}, {{1700, 823.5f}, false, false},
        {{1920, 900}, false, false}, // the screen's edges are outside
        {{1700, 1080}, false, false},      {{0, 824}, false, true},        {{255.5f, 1079}, false, true},
        {{256, 900}, false, false},        {{-1, 900}, false, false},      {{960, 1000}, false, false},
    };
    for (bool byTouch : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (byTouch ? "touch " : "mouse ") << c.pointer.x << "," << c.pointer.y);
            // A new Rig for each case keeps a finger tracked in one case from being still held in
            // the next.
            Rig rig;
            if (byTouch) {
                // The touch decides even when the mouse lies in a corner.
                engine::InputInjector::SetMousePosition({1900, 1070});
                engine::InputInjector::SetTouches({engine::Touch{.fingerId = 0, .position = c.pointer}});
            } else {
                engine::InputInjector::SetMousePosition(c.pointer);
            }
            rig.eng.Step();
            EXPECT_EQ(rig.tracker->IsRightTopArea(), c.right);
            EXPECT_EQ(rig.tracker->IsLeftTopArea(), c.left);
        }
    }
}

TEST(InputTouchManagerCorners, TheCornersFollowTheScreenSize)
{
    // The squares keep their 256 pixels and move with the edges. On 1280 by 720 the right one
    // starts at x = 1280 - 256 = 1024 and both start at y = 720 - 256 = 464, so 463 is outside and
    // 464 inside.
    Rig rig(1280, 720);
    engine::InputInjector::SetMousePosition({1100, 600});
    rig.eng.Step();
    EXPECT_TRUE(rig.tracker->IsRightTopArea());
    engine::InputInjector::SetMousePosition({100, 463});
    rig.eng.Step();
    EXPECT_FALSE(rig.tracker->IsLeftTopArea());
    engine::InputInjector::SetMousePosition({100, 464});
    rig.eng.Step();
    EXPECT_TRUE(rig.tracker->IsLeftTopArea());
}

} // namespace
