#pragma once
// The app-wide touch tracker. One instance lives in the resident scene; code
// reaches it through InputTouchManager::Instance() and polls it from its own
// per-frame step. It raises no events.
//
//   if (auto* touch = QX::ZLInput::InputTouchManager::Instance(); touch && touch->IsAnyTouchDown()) { ... }
//
// Sections:
//   1. Records: Dir, TouchPosInfo, TouchInfo (a finger slot), MultiLongTouch
//   2. InputTouchManager: constants and settings
//   3. Queries of the last update (touches, positions, long touches, corners)
//   4. Swipe axes and flicks
//   5. The per-frame pass (private)
//
// The tracker runs early in the update phase (ExecutionOrder), so every other
// per-frame step of a frame reads that frame's touches. Handlers of the UI
// pointer events run before the update phase and therefore still see the
// previous update.
//
// Positions are in screen pixels with the origin at the bottom-left corner,
// y up, as the platform reports them. Times are seconds of real time since
// start-up (engine::Time::RealtimeSinceStartup), unaffected by the time scale.
//
// Main thread only. The per-frame pass allocates nothing once the slots are
// built: the rings and the finger id list are made once and overwritten.
#include <array>
#include <deque>
#include <vector>

#include "core/singleton.h"
#include "platform/engine/input.h"
#include "platform/engine/math.h"

namespace QX::ZLInput {

class InputTouchManager : public QX::SimpleSingletonComponent<InputTouchManager> {
public:
    // -----------------------------------------------------------------------
    // 1. Records
    // -----------------------------------------------------------------------

    // Finger slots built at start-up.
    static constexpr int MULTITOUCH_MAX = 6;
    // Position samples kept per finger. One sample is taken per frame, so this
    // is a count of samples, not of seconds.
    static constexpr int KEEP_POSITION_SEC = 90;
    // Frames an N-finger long touch must last.
    static constexpr int LONGTOUCH_COUNT_THRESHOLD = 60;
    // Platform touches read per frame at most.
    static constexpr int FingerIdListMax = 10;

    enum class Dir {
        Right = 0,
        Left = 1,
        Up = 2,
        Down = 3,
        None = 4
    };

    // One sample of a finger's history.
    class TouchPosInfo {
    public:
        // Real time of the update that took the sample, in seconds.
        float m_Time = 0.0f;
        // Screen pixels, as the platform reported them.
        engine::Vector2 m_Position;
    };

    // One finger slot. Readers skip slots whose m_IsBusy is clear.
    class TouchInfo {
    public:
        TouchInfo();

        // The slot tracks a finger; stays set through the frame of the lift.
        bool m_IsBusy = false;
        int m_FingerId = 0;
        // The finger went down / was lifted in this frame.
        bool m_IsTouchDown = false;
        bool m_IsTouchUp = false;
        // The finger touches the screen.
        bool m_IsTouch = false;
        // The swipe anchor: the touch-down position, then dragged behind the
        // finger by the swipe axes.
        engine::Vector2 m_BeginPosition;
        // Last swipe direction per axis; None at touch-down.
        Dir m_HorizontalDir = Dir::None;
        Dir m_VerticalDir = Dir::None;
        // The history ring: next write, valid samples, capacity, oldest sample.
        int m_PosInfoTopIndex = 0;
        int m_PosInfoEntryNum = 0;
        int m_PosInfoMax = KEEP_POSITION_SEC;
        int m_PosInfoBeginIndex = 0;
        std::vector<TouchPosInfo> m_PositionList;
        // The platform's record last reported for this finger.
        engine::Touch m_Touch;
        // Real time at which the slot was taken (the touch's start), seconds.
        float m_Time = 0.0f;
        // Swipe value per axis in [-1, 1], and whether a direction was found.
        float m_Horizontal = 0.0f;
        bool m_IsCheckHorizontal = false;
        float m_Vertical = 0.0f;
        bool m_IsCheckVertical = false;
        // Current flick per axis.
        Dir m_FlickHorizontal = Dir::None;
        Dir m_FlickVertical = Dir::None;

        // Number of valid samples (0 to m_PosInfoMax).
        int GetPosInfoCount() const { return m_PosInfoEntryNum; }
        // The sample at logical index `index`, 0 the oldest and
        // GetPosInfoCount() - 1 the newest; nullptr outside that range.
        const TouchPosInfo* GetPosInfoData(int index) const;
        // The newest sample's position, or (0, 0) with an empty history.
        engine::Vector2 GetRecentPosition() const;

        // Writes a sample over the oldest one once the ring is full.
        void AddPosition(engine::Vector2 position, float time);
        // Empties the history (the sample objects stay for reuse).
        void ClearPosition();
    };

    // One N-finger long-touch counter.
    class MultiLongTouch {
    public:
        explicit MultiLongTouch(int touchCount)
            : m_TouchCount(touchCount)
        {
        }

        // Once per frame, with the platform's touch count and the debug count.
        void Update(int touchCount, int debugTouchCount);
        void Clear();

        int m_TouchCount = 0;
        // Consecutive frames with exactly N touches.
        int m_Counter = 0;
        bool m_IsTouch = false;
        bool m_IsTouchDown = false;
        bool m_IsTouchUp = false;
    };

    // -----------------------------------------------------------------------
    // 2. Constants and settings
    // -----------------------------------------------------------------------

    // The reference screen that scaled distances are measured on.
    static constexpr float SCREEN_WIDTH_SIZE = 1920.0f;
    static constexpr float SCREEN_HEIGHT_SIZE = 1080.0f;

    // Runs before the other per-frame steps of a frame.
    int ExecutionOrder() const override { return -1000; }

    // Rest window of the swipe axes and flicks, seconds (default 0.2).
    float CheckNotMovePastSec() const { return m_CheckNotMovePastSec; }
    void SetCheckNotMovePastSec(float seconds) { m_CheckNotMovePastSec = seconds; }
    // Full-scale swipe distance per axis, scaled units (default 128).
    float MaxHorizontalPoint() const { return m_MaxHorizontalPoint; }
    void SetMaxHorizontalPoint(float points) { m_MaxHorizontalPoint = points; }
    float MaxVerticalPoint() const { return m_MaxVerticalPoint; }
    void SetMaxVerticalPoint(float points) { m_MaxVerticalPoint = points; }
    // Smallest per-frame move that counts as movement, raw pixels (default 0.1).
    float ZeroMoveThreshold() const { return m_ZeroMoveThreshold; }
    void SetZeroMoveThreshold(float pixels) { m_ZeroMoveThreshold = pixels; }
    // Flick windows, seconds (defaults 0.2 and 0.4).
    float CheckPastSecForFlickHorizontal() const { return m_CheckPastSecForFlickHorizontal; }
    void SetCheckPastSecForFlickHorizontal(float seconds) { m_CheckPastSecForFlickHorizontal = seconds; }
    float CheckPastSecForFlickVertical() const { return m_CheckPastSecForFlickVertical; }
    void SetCheckPastSecForFlickVertical(float seconds) { m_CheckPastSecForFlickVertical = seconds; }
    // Flick distances, scaled units (defaults 128 and 96); a flick must exceed them.
    float FlickHorizontalThreshold() const { return m_FlickHorizontalThreshold; }
    void SetFlickHorizontalThreshold(float points) { m_FlickHorizontalThreshold = points; }
    float FlickVerticalThreshold() const { return m_FlickVerticalThreshold; }
    void SetFlickVerticalThreshold(float points) { m_FlickVerticalThreshold = points; }
    // Scale distances to the 1920 x 1080 reference screen (default on).
    bool UseScale() const { return m_UseScale; }
    void SetUseScale(bool use) { m_UseScale = use; }
    // Compute the touch-without-button flags (default off).
    bool UseTouchWithoutButton() const { return m_UseTouchWithoutButton; }
    void SetUseTouchWithoutButton(bool use) { m_UseTouchWithoutButton = use; }
    // Half-width of the down-cut cone, degrees (default 40). Values below 0
    // or above 90 are ignored.
    float VerticalDownCutDegreeRange() const { return m_VerticalDownCutDegreeRange; }
    void SetVerticalDownCutDegreeRange(float degrees);
    // Off: the slots and flags are not updated and keep their last values.
    bool IsSupportTouch() const { return m_IsSupportTouch; }
    void SetIsSupportTouch(bool support) { m_IsSupportTouch = support; }
    // Off: Horizontal, Vertical and VerticalDownCutRange read 0.
    bool IsScreenTouchGamePlayPossible() const { return m_IsScreenTouchGamePlayPossible; }
    void SetIsScreenTouchGamePlayPossible(bool possible) { m_IsScreenTouchGamePlayPossible = possible; }
    // 1920 / screen width and 1080 / screen height, from the screen size at
    // start-up; not recomputed when the screen changes.
    float AspectRatioWidth() const { return m_AspectRatioWidth; }
    float AspectRatioHeight() const { return m_AspectRatioHeight; }
    // Extra distance factors per axis (default 1); 0 or less stores 0.01.
    float PointScaleHorizontal() const { return m_PointScaleHorizontal; }
    void SetPointScaleHorizontal(float scale);
    float PointScaleVertical() const { return m_PointScaleVertical; }
    void SetPointScaleVertical(float scale);

    // -----------------------------------------------------------------------
    // 3. Queries of the last update
    // -----------------------------------------------------------------------

    // Some finger touches.
    bool IsAnyTouch() const { return m_IsAnyTouch; }
    // Some finger went down / was lifted in this frame.
    bool IsAnyTouchDown() const { return m_IsAnyTouchDown; }
    bool IsAnyTouchUp() const { return m_IsAnyTouchUp; }
    // The last touching finger went away in this frame (false while another
    // finger still touches).
    bool IsTouchUp() const { return m_IsTouchUp; }
    // Some finger went down in this frame and every finger that touches went
    // down in this frame.
    bool IsTouchDown() const { return m_IsTouchDown; }
    // The latest touch position of the frame, a finger lifted in this frame
    // included; (0, 0) without one.
    engine::Vector2 GetTouchPos() const { return m_TouchPos; }
    // Busy slots whose finger touches, counted now.
    int GetTouchNum() const;

    // A finger outside every UI element touches / began to / stopped to, in
    // this frame. Always false while UseTouchWithoutButton is off.
    bool IsTouchWithoutButton() const { return m_IsTouchWithoutButton; }
    bool IsTouchWithoutButtonDown() const { return m_IsTouchWithoutButtonDown; }
    bool IsTouchWithoutButtonUp() const { return m_IsTouchWithoutButtonUp; }

    // The finger slots. Slots are never removed, so a reference stays valid
    // for the tracker's life; skip slots whose m_IsBusy is clear.
    const std::deque<TouchInfo>& TouchInfoList() const { return m_TouchInfoList; }
    // The busy slot that was taken first (earliest m_Time, the first in slot
    // order on a tie), or nullptr.
    const TouchInfo* PastTouchInfo() const;
    // The PastTouchInfo slot's newest position. False and (0, 0) without a
    // busy slot or with an empty history (the frame of its lift).
    bool GetPosition(engine::Vector2& pos) const;
    // The PastTouchInfo slot's swipe anchor (not necessarily where it went
    // down). False and (0, 0) without a busy slot.
    bool GetBeginPosition(engine::Vector2& pos) const;
    // The busy slot of that finger, or nullptr.
    const TouchInfo* GetTouchInfo(int fingerId) const;
    // Whether a UI element that takes pointer hits lies under a screen point;
    // false without a UI event system.
    bool IsPointerOverUIObject(engine::Vector2 screenPosition) const;

    // The N-finger long touch for N = 1 to 5: held (60 frames or more), just
    // reached 60 frames, just ended. False for any other count.
    bool IsMultiLongTouch(int touchCount) const;
    bool IsMultiLongTouchDown(int touchCount) const;
    bool IsMultiLongTouchUp(int touchCount) const;
    // Restarts that counter; nothing for another count.
    void ClearMultiLongTouch(int touchCount);

    // The pointer lies in the 256-pixel square of the top-right / top-left
    // corner. The pointer is the platform's first touch while one is
    // reported, else the mouse.
    bool IsRightTopArea() const;
    bool IsLeftTopArea() const;

    // -----------------------------------------------------------------------
    // 4. Swipe axes and flicks
    // -----------------------------------------------------------------------

    // The frame's aggregated swipe values in [-1, 1] (the greatest value at
    // or above 0 plus the most negative one, so opposite fingers cancel);
    // 0 while IsScreenTouchGamePlayPossible is off.
    float Horizontal() const { return m_IsScreenTouchGamePlayPossible ? m_Horizontal : 0.0f; }
    float Vertical() const { return m_IsScreenTouchGamePlayPossible ? m_Vertical : 0.0f; }
    // Vertical() when it points up, or down within VerticalDownCutDegreeRange
    // of straight down; 0 for a downward swipe outside that cone.
    float VerticalDownCutRange() const { return m_IsScreenTouchGamePlayPossible ? m_VerticalDownCutRange : 0.0f; }
    // The same aggregates computed now from the slots, ignoring the gate.
    float HorizontalDirect() const { return CalcHorizontal(); }
    float VerticalDirect() const { return CalcVertical(); }
    // The fingers' flicks combined, computed now: going over the busy slots
    // in slot order, a slot whose flick differs from the result so far takes
    // over when it started later than the slot that last set it. With one
    // finger this is its flick; None without a finger.
    Dir FlickHorizontal() const;
    Dir FlickVertical() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    // One axis of the gesture computations.
    enum class Axis {
        Horizontal,
        Vertical
    };

    void Initialize();
    TouchInfo& TakeFreeSlot();
    void UpdateInputTouch();
    void UpdateButtonTouch();
    void UpdateDirCalcAbsolute();
    void UpdateFlickTouch();
    void EndUpdateTouchInfo();

    bool IsNotMoveDirection(const TouchInfo& info, Axis axis) const;
    // Returns the direction and writes the value and the dragged anchor.
    Dir CalcDistination(const TouchInfo& info, Axis axis, engine::Vector2& anchor, float& value) const;
    Dir CheckFlick(const TouchInfo& info, Axis axis) const;
    Dir CoUpdateFlick(const TouchInfo& info, Axis axis) const;
    float ScaleDistance(float pixels, Axis axis) const;
    float CalcHorizontal() const;
    float CalcVertical() const;
    float CalcVerticalDownCutRange(float vertical) const;
    const MultiLongTouch* FindMultiLongTouch(int touchCount) const;
    engine::Vector2 PointerPosition() const;

    float m_CheckNotMovePastSec = 0.2f;
    float m_MaxHorizontalPoint = 128.0f;
    float m_MaxVerticalPoint = 128.0f;
    float m_ZeroMoveThreshold = 0.1f;
    float m_CheckPastSecForFlickHorizontal = 0.2f;
    float m_CheckPastSecForFlickVertical = 0.4f;
    float m_FlickHorizontalThreshold = 128.0f;
    float m_FlickVerticalThreshold = 96.0f;
    float m_DebugEdgeArea = 256.0f;
    bool m_UseScale = true;
    bool m_UseTouchWithoutButton = false;
    float m_VerticalDownCutDegreeRange = 40.0f;
    // The long-touch counter whose N equals it counts as if N fingers were
    // down. A debugging aid that nothing sets.
    int m_DebugMultiLongTouchCount = 0;
    bool m_IsSupportTouch = true;
    bool m_IsScreenTouchGamePlayPossible = true;
    bool m_DoneInitialize = false;
    float m_Time = 0.0f;
    bool m_PreAnyTouch = false;
    bool m_IsAnyTouch = false;
    bool m_IsAnyTouchUp = false;
    bool m_IsAnyTouchDown = false;
    bool m_IsTouchUp = false;
    bool m_IsTouchDown = false;
    engine::Vector2 m_TouchPos;
    // A deque, so that appending a slot never moves the others.
    std::deque<TouchInfo> m_TouchInfoList;
    float m_AspectRatioWidth = 1.0f;
    float m_AspectRatioHeight = 1.0f;
    float m_PointScaleHorizontal = 1.0f;
    float m_PointScaleVertical = 1.0f;
    float m_Horizontal = 0.0f;
    float m_Vertical = 0.0f;
    float m_VerticalDownCutRange = 0.0f;
    bool m_IsTouchWithoutButton = false;
    bool m_IsTouchWithoutButtonDown = false;
    bool m_IsTouchWithoutButtonUp = false;
    std::array<MultiLongTouch, 5> m_MultiLongTouch{MultiLongTouch(1), MultiLongTouch(2), MultiLongTouch(3),
                                                   MultiLongTouch(4), MultiLongTouch(5)};
    int m_FingerIdListIndex = 0;
    std::array<int, FingerIdListMax> m_FingerIdList{};
};

} // namespace QX::ZLInput
