/*
 * Follows fingers on the screen and turns them into swipe axes, flick directions, touch flags and
 * long-touch flags. Each update assigns the reported touches to slots, adds a timed position to
 * each slot's history ring, works out directions per slot, and finally merges the slots into the
 * values for the whole frame. The steps share the slot list and m_Time, so their order in OnUpdate
 * matters: the last step empties the histories that the flick step reads. A lifted finger keeps
 * its slot for the rest of that update, so that its up flag can be seen, and the slot is freed in
 * the next one. The queries at the end only read what the last update left, apart from the corner
 * tests, which ask the engine directly.
 */
#include "core/input_touch_manager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

// Sections:
//   1. Records: the history ring and the long-touch counter
//   2. Settings with checked setters
//   3. Start-up
//   4. The per-frame pass: reading the touches, touch without button, end of update
//   5. Swipe axes
//   6. Flicks
//   7. Queries

namespace QX::ZLInput {

namespace {

using Dir = InputTouchManager::Dir;

// Degrees per radian, as the down-cut cone is written.
constexpr float kRadToDeg = 57.29578f;

// A canceled touch counts as a lift like an ended one; otherwise its slot would stay held while
// the touch is still being reported.
bool IsLiftPhase(engine::TouchPhase phase)
{
    return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
}

} // namespace

// ===========================================================================
// 1. Records
// ===========================================================================

InputTouchManager::TouchInfo::TouchInfo()
    : m_PositionList(static_cast<size_t>(KEEP_POSITION_SEC))
{
}

// Index 0 is the oldest sample and m_PosInfoEntryNum - 1 the newest, wherever they lie in the
// ring. If m_PosInfoMax were 10 and the oldest sample lay at 7, index 5 would be 12, wrapped to 2.
// One subtraction is enough because both parts are below the maximum.
const InputTouchManager::TouchPosInfo* InputTouchManager::TouchInfo::GetPosInfoData(int index) const
{
    // Past the newest sample the ring holds stale or unwritten samples, and
    // far enough past it the ring index would leave the ring altogether.
    if (index < 0 || index >= m_PosInfoEntryNum) {
        return nullptr;
    }
    int ring = index + m_PosInfoBeginIndex;
    if (ring >= m_PosInfoMax) {
        ring -= m_PosInfoMax;
    }
    return &m_PositionList[static_cast<size_t>(ring)];
}

engine::Vector2 InputTouchManager::TouchInfo::GetRecentPosition() const
{
    // With an empty history the index is -1, which GetPosInfoData answers with null, so the result
    // is the default vector.
    const TouchPosInfo* newest = GetPosInfoData(m_PosInfoEntryNum - 1);
    return newest != nullptr ? newest->m_Position : engine::Vector2{};
}

// m_PosInfoTopIndex is the next place to write. Until the ring is full only the count grows and
// the oldest sample stays in place; after that the count stands still and both indices move on
// together. Samples must come in time order, because the readers take the last one as the newest.
void InputTouchManager::TouchInfo::AddPosition(engine::Vector2 position, float time)
{
    TouchPosInfo& sample = m_PositionList[static_cast<size_t>(m_PosInfoTopIndex)];
    sample.m_Position = position;
    sample.m_Time = time;
    m_PosInfoTopIndex = m_PosInfoTopIndex + 1 >= m_PosInfoMax ? 0 : m_PosInfoTopIndex + 1;
    if (m_PosInfoEntryNum < m_PosInfoMax) {
        ++m_PosInfoEntryNum;
    } else {
        // Full: the write above went over the oldest sample.
        m_PosInfoBeginIndex = m_PosInfoBeginIndex + 1 >= m_PosInfoMax ? 0 : m_PosInfoBeginIndex + 1;
    }
}

// Only the indices are reset. The old samples stay in memory but cannot be reached while the count
// is 0.
void InputTouchManager::TouchInfo::ClearPosition()
{
    m_PosInfoTopIndex = 0;
    m_PosInfoEntryNum = 0;
    m_PosInfoBeginIndex = 0;
}

// Counts updates, not seconds, during which the number of touches equals m_TouchCount; the debug
// count can stand in for real touches. The down flag is set for the single update in which the
// counter reaches the threshold.
void InputTouchManager::MultiLongTouch::Update(int touchCount, int debugTouchCount)
{
    m_IsTouchDown = false;
    m_IsTouchUp = false;
    if (touchCount == m_TouchCount || debugTouchCount == m_TouchCount) {
        ++m_Counter;
        if (m_Counter >= LONGTOUCH_COUNT_THRESHOLD) {
            if (!m_IsTouch) {
                m_IsTouchDown = true;
            }
            m_IsTouch = true;
        }
    } else {
        // The up flag comes only after a long touch was reached; a shorter touch ends without it.
        // An extra finger breaks the match as much as a lifted one does.
        if (m_IsTouch) {
            m_IsTouchUp = true;
        }
        m_IsTouch = false;
        m_Counter = 0;
    }
}

void InputTouchManager::MultiLongTouch::Clear()
{
    m_Counter = 0;
    m_IsTouch = false;
    m_IsTouchDown = false;
    m_IsTouchUp = false;
}

// ===========================================================================
// 2. Settings
// ===========================================================================

void InputTouchManager::SetVerticalDownCutDegreeRange(float degrees)
{
    // A value outside 0 to 90 is ignored and the old range stays, unlike the point scales below,
    // which are replaced by a small positive number.
    if (degrees < 0.0f || degrees > 90.0f) {
        return;
    }
    m_VerticalDownCutDegreeRange = degrees;
}

// A factor of 0 would make every distance 0 and the anchor drag divide by it.
void InputTouchManager::SetPointScaleHorizontal(float scale) { m_PointScaleHorizontal = scale <= 0.0f ? 0.01f : scale; }
void InputTouchManager::SetPointScaleVertical(float scale) { m_PointScaleVertical = scale <= 0.0f ? 0.01f : scale; }

// ===========================================================================
// 3. Start-up
// ===========================================================================

void InputTouchManager::OnCreate()
{
    // A losing second instance is destroyed by the base; it still sets itself
    // up, which is harmless since it never receives an update.
    SimpleSingletonComponent::OnCreate();

    // The resident scene may build the tracker from a template; the object
    // keeps the plain name so that it can be found by it.
    std::string name = GetSceneObject().Name();
    constexpr std::string_view kClone = "(Clone)";
    // The search goes on at the place of the cut, so "Name(Clone)(Clone)" becomes "Name".
    for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at)) {
        name.erase(at, kClone.size());
    }
    GetSceneObject().SetName(std::move(name));

    Initialize();
}

void InputTouchManager::Initialize()
{
    // The screens follow one finger: with multi-touch off the device reports
    // only the first, so of the long-touch counters only N = 1 is reached by
    // real touches.
    engine::Input::SetMultiTouchEnabled(false);

    m_TouchInfoList.clear();
    // MULTITOUCH_MAX is a starting size and not a limit, since TakeFreeSlot adds slots when all
    // are busy.
    for (int i = 0; i < MULTITOUCH_MAX; ++i) {
        m_TouchInfoList.emplace_back();
    }

    m_IsTouchWithoutButton = false;
    m_IsTouchWithoutButtonDown = false;
    m_IsTouchWithoutButtonUp = false;
    m_IsTouchUp = false;
    m_IsTouchDown = false;
    m_PreAnyTouch = false;
    m_IsAnyTouch = false;
    m_IsAnyTouchUp = false;
    m_IsAnyTouchDown = false;
    m_TouchPos = engine::Vector2{};

    // Factors from device pixels to the reference screen size. A screen twice as wide as
    // SCREEN_WIDTH_SIZE gives 0.5, so a swipe over the same share of the screen counts the same on
    // each device. The cast keeps the division in floating point.
    m_AspectRatioWidth = SCREEN_WIDTH_SIZE / static_cast<float>(engine::Screen::Width());
    m_AspectRatioHeight = SCREEN_HEIGHT_SIZE / static_cast<float>(engine::Screen::Height());

    m_DoneInitialize = true;
}

// ===========================================================================
// 4. The per-frame pass
// ===========================================================================

void InputTouchManager::OnUpdate()
{
    if (!m_DoneInitialize) {
        return;
    }
    const int touchCount = engine::Input::TouchCount();
    // The long-touch counters need only the number of touches, so they run before the support
    // check and work even when m_IsSupportTouch is off.
    for (MultiLongTouch& counter : m_MultiLongTouch) {
        counter.Update(touchCount, m_DebugMultiLongTouchCount);
    }
    // Taken once, before the slots are read, so that all samples of this update carry the same
    // time and the flick window is measured against it.
    m_Time = static_cast<float>(engine::Time::RealtimeSinceStartup());
    if (!m_IsSupportTouch) {
        return;
    }
    // The slots must be current before the three steps after it read them. EndUpdateTouchInfo
    // comes last because it merges the axis values found by UpdateDirCalcAbsolute and empties the
    // lifted histories that UpdateFlickTouch still needs.
    UpdateInputTouch();
    UpdateButtonTouch();
    UpdateDirCalcAbsolute();
    UpdateFlickTouch();
    EndUpdateTouchInfo();
}

// Does not mark the slot as busy; the caller has to, or the next call could hand out the same slot
// again. A reused slot still holds its former finger's data until the caller resets it.
InputTouchManager::TouchInfo& InputTouchManager::TakeFreeSlot()
{
    for (TouchInfo& info : m_TouchInfoList) {
        if (!info.m_IsBusy) {
            return info;
        }
    }
    return m_TouchInfoList.emplace_back();
}

// A slot goes through down, held, lifted and free. In the update of the touch-down m_IsTouch and
// m_IsTouchDown are both set; in the update of the lift only m_IsTouchUp is, and the slot stays
// busy until the next update. The first loop handles the fingers reported now, the second the
// slots whose finger was not among them.
void InputTouchManager::UpdateInputTouch()
{
    m_FingerIdListIndex = 0;
    for (const engine::Touch& touch : engine::Input::Touches()) {
        // Touches beyond the limit are not read. If one of them already has a slot, the second
        // loop treats its finger as gone.
        if (m_FingerIdListIndex >= FingerIdListMax) {
            break;
        }
        TouchInfo* slot = nullptr;
        for (TouchInfo& info : m_TouchInfoList) {
            // Finger ids are compared only on busy slots, because a freed slot keeps its old id.
            if (info.m_IsBusy && info.m_FingerId == touch.fingerId) {
                slot = &info;
                break;
            }
        }
        // A slot whose finger was lifted in the last update is done with: the
        // platform reuses finger ids, and a finger reported again right after
        // its lift is a new touch that must go down like any other.
        if (slot != nullptr && slot->m_IsTouchUp) {
            slot->m_IsBusy = false;
            slot = nullptr;
        }

        if (slot != nullptr) {
            if (IsLiftPhase(touch.phase)) {
                slot->m_IsTouchDown = false;
                slot->m_IsTouch = false;
                slot->m_IsTouchUp = true;
            } else {
                slot->m_IsTouch = true;
                slot->m_IsTouchDown = false;
                slot->m_IsTouchUp = false;
            }
        } else {
            // The phase is not looked at: a touch that began and ended between
            // two updates still goes down in this one and is lifted in the next.
            slot = &TakeFreeSlot();
            slot->m_FingerId = touch.fingerId;
            slot->m_IsTouch = true;
            slot->m_IsTouchDown = true;
            slot->m_IsTouchUp = false;
            slot->m_Time = m_Time;
            slot->m_HorizontalDir = Dir::None;
            slot->m_VerticalDir = Dir::None;
            // Must come before AddPosition below; otherwise the former finger's path would run on
            // into the new one and could read as a flick. The axis values need no reset here,
            // since UpdateDirCalcAbsolute zeroes them in the update of the lift.
            slot->ClearPosition();
            slot->m_BeginPosition = touch.position;
            slot->m_IsBusy = true;
        }

        slot->m_Touch = touch;
        // Runs for a lift as well, so the last position of the finger belongs to the flick and to
        // the frame's position.
        slot->AddPosition(touch.position, m_Time);
        m_FingerIdList[static_cast<size_t>(m_FingerIdListIndex)] = touch.fingerId;
        ++m_FingerIdListIndex;
    }

    const auto readBegin = m_FingerIdList.begin();
    const auto readEnd = readBegin + m_FingerIdListIndex;
    for (TouchInfo& info : m_TouchInfoList) {
        if (!info.m_IsBusy || std::find(readBegin, readEnd, info.m_FingerId) != readEnd) {
            continue;
        }
        // This slot was lifted in the last update and its up flag has been seen, so it is freed
        // now. A tap reported just once therefore takes three updates: down in the first, up in
        // the second, free in the third.
        if (!info.m_IsTouch || info.m_IsTouchUp) {
            info.m_IsBusy = false;
        } else {
            // Gone without an ended phase (or beyond the touches read): lifted
            // now. A touch reported only once (a tap between two updates) still
            // carries its down flag here, and a lift must not read as a second
            // touch-down.
            info.m_IsTouchUp = true;
            info.m_IsTouch = false;
            info.m_IsTouchDown = false;
        }
    }
}

void InputTouchManager::UpdateButtonTouch()
{
    // Kept before the flags are cleared, because the down and up flags are the difference between
    // the last update and this one.
    const bool previous = m_IsTouchWithoutButton;
    m_IsTouchWithoutButton = false;
    m_IsTouchWithoutButtonDown = false;
    m_IsTouchWithoutButtonUp = false;
    // Switching the feature off during a touch clears the held flag without raising the up flag.
    if (!m_UseTouchWithoutButton) {
        return;
    }
    bool result = false;
    for (const TouchInfo& info : m_TouchInfoList) {
        // One finger off the UI is enough. The newest position is tested, not the one where the
        // finger landed, so a finger that slides off a button starts to count at that moment.
        if (info.m_IsBusy && info.m_IsTouch && !IsPointerOverUIObject(info.GetRecentPosition())) {
            result = true;
            break;
        }
    }
    m_IsTouchWithoutButtonDown = result && !previous;
    m_IsTouchWithoutButtonUp = !result && previous;
    m_IsTouchWithoutButton = result;
}

// Merges the slots into the flags, axes and position of the whole frame. It runs after the other
// steps and is the only place where lifted histories are emptied.
void InputTouchManager::EndUpdateTouchInfo()
{
    m_IsAnyTouch = false;
    m_IsAnyTouchUp = false;
    m_IsAnyTouchDown = false;
    int touching = 0;
    int wentDown = 0;
    for (const TouchInfo& info : m_TouchInfoList) {
        if (!info.m_IsBusy) {
            continue;
        }
        m_IsAnyTouch = m_IsAnyTouch || info.m_IsTouch;
        m_IsAnyTouchUp = m_IsAnyTouchUp || info.m_IsTouchUp;
        m_IsAnyTouchDown = m_IsAnyTouchDown || info.m_IsTouchDown;
        touching += info.m_IsTouch ? 1 : 0;
        wentDown += info.m_IsTouchDown ? 1 : 0;
    }
    // Set only when the last finger leaves, whereas m_IsAnyTouchUp is set by each lift. The stored
    // state has to be compared before the next line overwrites it.
    m_IsTouchUp = !m_IsAnyTouch && m_PreAnyTouch;
    m_PreAnyTouch = m_IsAnyTouch;
    // True only if every finger now touching went down in this update. With one finger held and a
    // second landing, wentDown is 1 and touching is 2, so this stays false while m_IsAnyTouchDown
    // is true.
    m_IsTouchDown = wentDown > 0 && wentDown == touching;

    // The horizontal value is stored first because CalcVerticalDownCutRange calls Horizontal() for
    // its angle.
    m_Horizontal = CalcHorizontal();
    m_Vertical = CalcVertical();
    m_VerticalDownCutRange = CalcVerticalDownCutRange(m_Vertical);

    // A finger lifted in this frame still gives the frame's position.
    float bestTime = -1.0f;
    engine::Vector2 best;
    for (const TouchInfo& info : m_TouchInfoList) {
        if (!info.m_IsBusy || !(info.m_IsTouch || info.m_IsTouchUp)) {
            continue;
        }
        const TouchPosInfo* newest = info.GetPosInfoData(info.GetPosInfoCount() - 1);
        // Samples of one update share the same time, so on a tie the first such slot in the list
        // keeps its place.
        if (newest != nullptr && newest->m_Time > bestTime) {
            bestTime = newest->m_Time;
            best = newest->m_Position;
        }
    }
    m_TouchPos = bestTime > 0.0f ? best : engine::Vector2{};

    // Done last, since the flick step and the position search above still needed these samples.
    // The slot itself stays busy, so its up flag remains readable.
    for (TouchInfo& info : m_TouchInfoList) {
        if (info.m_IsBusy && info.m_IsTouchUp) {
            info.ClearPosition();
        }
    }
}

// ===========================================================================
// 5. Swipe axes
// ===========================================================================

namespace {

float& Coord(engine::Vector2& v, bool horizontal) { return horizontal ? v.x : v.y; }
float Coord(const engine::Vector2& v, bool horizontal) { return horizontal ? v.x : v.y; }

} // namespace

// Plain multiplication, so the result for 1 pixel is the factor itself, which CalcDistination uses
// to turn a scaled distance back into pixels. With an aspect factor of 0.5 and a point scale of 1,
// 100 pixels count as 50; without m_UseScale they stay 100.
float InputTouchManager::ScaleDistance(float pixels, Axis axis) const
{
    const bool horizontal = axis == Axis::Horizontal;
    const float pointScale = horizontal ? m_PointScaleHorizontal : m_PointScaleVertical;
    if (!m_UseScale) {
        return pixels * pointScale;
    }
    return pixels * (horizontal ? m_AspectRatioWidth : m_AspectRatioHeight) * pointScale;
}

// Tells whether the finger rests on one axis. Each step between neighbouring samples is judged by
// itself and not the sum: under a threshold of 2, three steps of 1 pixel still count as rest.
// Fewer than two samples hold no step and also count as rest.
bool InputTouchManager::IsNotMoveDirection(const TouchInfo& info, Axis axis) const
{
    const int count = info.GetPosInfoCount();
    if (count < 2) {
        return true;
    }
    const bool horizontal = axis == Axis::Horizontal;
    // The window runs back from the newest sample, not from the frame time.
    const float newestTime = info.GetPosInfoData(count - 1)->m_Time;
    for (int k = 0; k + 1 < count; ++k) {
        const TouchPosInfo& older = *info.GetPosInfoData(k);
        const TouchPosInfo& next = *info.GetPosInfoData(k + 1);
        // With a window of 0.1 and the newest sample at 5.00, a step that began at 4.85 is skipped
        // and one that began at 4.95 is tested.
        if (!(newestTime - older.m_Time < m_CheckNotMovePastSec)) {
            continue;
        }
        if (std::fabs(Coord(next.m_Position, horizontal) - Coord(older.m_Position, horizontal)) >=
            m_ZeroMoveThreshold) {
            return false;
        }
    }
    return true;
}

// Measures the finger against the anchor on one axis and gives a value from -1 to 1, reaching the
// ends at the full swipe distance. Only this axis of the anchor may change. Without samples, or
// with the finger exactly on the anchor, it gives None and 0.
Dir InputTouchManager::CalcDistination(const TouchInfo& info, Axis axis, engine::Vector2& anchor, float& value) const
{
    value = 0.0f;
    if (info.GetPosInfoCount() == 0) {
        return Dir::None;
    }
    const bool horizontal = axis == Axis::Horizontal;
    const float p = Coord(info.GetRecentPosition(), horizontal);
    float& a = Coord(anchor, horizontal);
    float sign = 0.0f;
    float d = 0.0f;
    Dir dir = Dir::None;
    if (p > a) {
        sign = 1.0f;
        d = p - a;
        dir = horizontal ? Dir::Right : Dir::Up;
    } else if (p < a) {
        sign = -1.0f;
        d = a - p;
        dir = horizontal ? Dir::Left : Dir::Down;
    } else {
        return Dir::None;
    }
    const float full = horizontal ? m_MaxHorizontalPoint : m_MaxVerticalPoint;
    float s = ScaleDistance(d, axis);
    // With a full distance of 100, a factor of 1 and the anchor at 0, a finger at 150 moves the
    // anchor to 50 and gives 1. Going back to 140 then gives 0.9 at once; with the anchor still at
    // 0 it would stay at 1 down to 100.
    if (s > full) {
        // Drag the anchor behind the finger so that a reversal registers at
        // once instead of first having to make up the overshoot.
        a = p - sign * full / ScaleDistance(1.0f, axis);
        s = full;
    }
    value = sign * s / full;
    return dir;
}

// Gives each touching slot a direction and a value per axis. Until a first direction is found, an
// axis is measured in every update; after that only while the finger moves on it.
void InputTouchManager::UpdateDirCalcAbsolute()
{
    for (TouchInfo& info : m_TouchInfoList) {
        if (!info.m_IsBusy) {
            continue;
        }
        if (!info.m_IsTouch) {
            // The frame of the lift: the finger no longer steers.
            info.m_Horizontal = 0.0f;
            info.m_Vertical = 0.0f;
            info.m_IsCheckHorizontal = false;
            info.m_IsCheckVertical = false;
            continue;
        }
        // A found direction is kept while the finger rests on that axis.
        if (!info.m_IsCheckHorizontal || !IsNotMoveDirection(info, Axis::Horizontal)) {
            // A working copy that is written back even when no direction is found. The vertical
            // pass starts from what the horizontal pass stored, so both axes of the anchor are
            // kept.
            engine::Vector2 anchor = info.m_BeginPosition;
            float value = 0.0f;
            const Dir dir = CalcDistination(info, Axis::Horizontal, anchor, value);
            info.m_BeginPosition = anchor;
            // None leaves the direction and value of an earlier update standing.
            if (dir != Dir::None) {
                info.m_IsCheckHorizontal = true;
                info.m_HorizontalDir = dir;
                info.m_Horizontal = value;
            }
        }
        if (!info.m_IsCheckVertical || !IsNotMoveDirection(info, Axis::Vertical)) {
            engine::Vector2 anchor = info.m_BeginPosition;
            float value = 0.0f;
            const Dir dir = CalcDistination(info, Axis::Vertical, anchor, value);
            info.m_BeginPosition = anchor;
            if (dir != Dir::None) {
                info.m_IsCheckVertical = true;
                info.m_VerticalDir = dir;
                info.m_Vertical = value;
            }
        }
    }
}

// Adds the strongest push to the right and the strongest to the left. Fingers pushing the same way
// do not add up, and opposite ones cancel: 0.8, 0.3 and -0.5 give 0.3. The sum therefore stays
// within -1 to 1.
float InputTouchManager::CalcHorizontal() const
{
    float greatest = 0.0f;
    float least = 0.0f;
    for (const TouchInfo& info : m_TouchInfoList) {
        if (!info.m_IsBusy) {
            continue;
        }
        if (info.m_Horizontal >= 0.0f) {
            greatest = std::max(greatest, info.m_Horizontal);
        } else {
            least = std::min(least, info.m_Horizontal);
        }
    }
    return greatest + least;
}

// The same merging on the vertical values: a full push up and a full push down give 0.
float InputTouchManager::CalcVertical() const
{
    float greatest = 0.0f;
    float least = 0.0f;
    for (const TouchInfo& info : m_TouchInfoList) {
        if (!info.m_IsBusy) {
            continue;
        }
        if (info.m_Vertical >= 0.0f) {
            greatest = std::max(greatest, info.m_Vertical);
        } else {
            least = std::min(least, info.m_Vertical);
        }
    }
    return greatest + least;
}

// Lets a downward value through only inside a cone around straight down; zero and upward values
// pass unchanged. With a range of 30 the cone runs from -120 to -60 degrees: vertical -1 with
// horizontal 0.5 is about -63 and stays -1, while -0.5 with 0.5 is -45 and becomes 0.
float InputTouchManager::CalcVerticalDownCutRange(float vertical) const
{
    if (vertical >= 0.0f) {
        return vertical;
    }
    // Between -180 and 0 degrees for a downward value; -90 is straight down.
    const float angle = std::atan2(vertical, Horizontal()) * kRadToDeg;
    const float range = m_VerticalDownCutDegreeRange;
    if (angle < -90.0f - range || angle > range - 90.0f) {
        return 0.0f;
    }
    return vertical;
}

// ===========================================================================
// 6. Flicks
// ===========================================================================

Dir InputTouchManager::CheckFlick(const TouchInfo& info, Axis axis) const
{
    // Finds where the latest movement in one direction began and measures from there to the newest
    // position, so an earlier movement the other way does not shorten the flick.
    const int count = info.GetPosInfoCount();
    if (count < 1) {
        return Dir::None;
    }
    const bool horizontal = axis == Axis::Horizontal;
    const float window = horizontal ? m_CheckPastSecForFlickHorizontal : m_CheckPastSecForFlickVertical;

    // Walk back from the newest pair to find where the current run of
    // movement in one direction began, within the window.
    int run = 0; // +1 plus, -1 minus, 0 none yet
    int start = -1;
    // For positions 10, 50, 30, 70 and a small threshold, the step from 30 to 70 sets the run to
    // plus, and the step from 50 to 30 goes against it. The start is then the sample at 30, and
    // the distance is 40 to the right.
    for (int k = count - 2; k >= 0; --k) {
        const TouchPosInfo& older = *info.GetPosInfoData(k);
        const TouchPosInfo& next = *info.GetPosInfoData(k + 1);
        // The window is measured from the frame time, unlike in IsNotMoveDirection. The older
        // sample is outside it, so the run can start at the next one at the earliest.
        if (!(m_Time - older.m_Time < window)) {
            start = k + 1;
            break;
        }
        const float delta = Coord(next.m_Position, horizontal) - Coord(older.m_Position, horizontal);
        // Tiny steps neither begin nor end a run, so a trembling finger does not count as a turn.
        if (std::fabs(delta) < m_ZeroMoveThreshold) {
            continue;
        }
        if (run == 0) {
            run = delta > 0.0f ? 1 : -1;
        } else if ((run > 0 && delta < 0.0f) || (run < 0 && delta > 0.0f)) {
            // The run began at the turning point.
            start = k + 1;
            break;
        }
    }
    // The walk reached the oldest sample without a turn or the edge of the window. Either nothing
    // moved, or the whole history is one run that starts at sample 0.
    if (start < 0) {
        if (run == 0) {
            return Dir::None;
        }
        start = 0;
    }

    const float distance = Coord(info.GetRecentPosition(), horizontal) -
        Coord(info.GetPosInfoData(start)->m_Position, horizontal);
    Dir dir = Dir::None;
    float travelled = 0.0f;
    if (distance > 0.0f) {
        dir = horizontal ? Dir::Right : Dir::Up;
        travelled = distance;
    } else if (distance < 0.0f) {
        dir = horizontal ? Dir::Left : Dir::Down;
        travelled = -distance;
    } else {
        return Dir::None;
    }
    const float threshold = horizontal ? m_FlickHorizontalThreshold : m_FlickVerticalThreshold;
    // The distance is scaled before it is compared, so the thresholds are in the same units as the
    // full swipe distances. Reaching the threshold exactly is not yet a flick.
    return ScaleDistance(travelled, axis) > threshold ? dir : Dir::None;
}

// The rest test comes first, so a finger that stops before it lifts gives no flick, even when its
// earlier path was long enough.
Dir InputTouchManager::CoUpdateFlick(const TouchInfo& info, Axis axis) const
{
    if (IsNotMoveDirection(info, axis)) {
        return Dir::None;
    }
    return CheckFlick(info, axis);
}

void InputTouchManager::UpdateFlickTouch()
{
    // A slot lifted in this frame takes part: its history is emptied only at
    // the end of the update.
    for (TouchInfo& info : m_TouchInfoList) {
        if (!info.m_IsBusy) {
            continue;
        }
        // Worked out afresh in each update, so one swipe can report the same direction several
        // updates in a row. Code that should react once has to watch for the change.
        info.m_FlickHorizontal = CoUpdateFlick(info, Axis::Horizontal);
        info.m_FlickVertical = CoUpdateFlick(info, Axis::Vertical);
    }
}

// m_Time of a slot is when its finger went down, so of two flicking fingers the one that landed
// later wins: Right from 1.0 and Left from 2.0 give Left.
Dir InputTouchManager::FlickHorizontal() const
{
    Dir result = Dir::None;
    float kept = -1.0f;
    for (const TouchInfo& info : m_TouchInfoList) {
        if (info.m_IsBusy && info.m_FlickHorizontal != result && info.m_Time > kept) {
            result = info.m_FlickHorizontal;
            kept = info.m_Time;
        }
    }
    return result;
}

Dir InputTouchManager::FlickVertical() const
{
    Dir result = Dir::None;
    float kept = -1.0f;
    for (const TouchInfo& info : m_TouchInfoList) {
        if (info.m_IsBusy && info.m_FlickVertical != result && info.m_Time > kept) {
            result = info.m_FlickVertical;
            kept = info.m_Time;
        }
    }
    return result;
}

// ===========================================================================
// 7. Queries
// ===========================================================================

int InputTouchManager::GetTouchNum() const
{
    // A slot lifted in this update is still busy but no longer touching, so it is not counted.
    return static_cast<int>(std::count_if(m_TouchInfoList.begin(), m_TouchInfoList.end(),
                                          [](const TouchInfo& info) { return info.m_IsBusy && info.m_IsTouch; }));
}

// Gives the busy slot whose finger landed first, which may be one lifted in this update. The
// pointer leads into the slot list and should not be kept across updates, since the slot can pass
// to another finger.
const InputTouchManager::TouchInfo* InputTouchManager::PastTouchInfo() const
{
    const TouchInfo* earliest = nullptr;
    for (const TouchInfo& info : m_TouchInfoList) {
        if (info.m_IsBusy && (earliest == nullptr || info.m_Time < earliest->m_Time)) {
            earliest = &info;
        }
    }
    return earliest;
}

bool InputTouchManager::GetPosition(engine::Vector2& pos) const
{
    // The output is zeroed first, so it holds a defined value when the result is false. That is
    // also the case when the chosen slot was lifted and its history has been emptied.
    pos = engine::Vector2{};
    const TouchInfo* info = PastTouchInfo();
    if (info == nullptr || info->GetPosInfoCount() == 0) {
        return false;
    }
    pos = info->GetRecentPosition();
    return true;
}

bool InputTouchManager::GetBeginPosition(engine::Vector2& pos) const
{
    pos = engine::Vector2{};
    const TouchInfo* info = PastTouchInfo();
    if (info == nullptr) {
        return false;
    }
    // This is the swipe anchor, which CalcDistination drags along on swipes beyond the full
    // distance; after such a swipe it is no longer the point where the finger landed.
    pos = info->m_BeginPosition;
    return true;
}

// A finger lifted in the last update is still found, with its up flag set, until the next update
// frees the slot.
const InputTouchManager::TouchInfo* InputTouchManager::GetTouchInfo(int fingerId) const
{
    for (const TouchInfo& info : m_TouchInfoList) {
        if (info.m_IsBusy && info.m_FingerId == fingerId) {
            return &info;
        }
    }
    return nullptr;
}

bool InputTouchManager::IsPointerOverUIObject(engine::Vector2 screenPosition) const
{
    return engine::Input::IsPointerOverUi(screenPosition);
}

// Null when no counter watches this number of touches; the three queries below then answer false.
const InputTouchManager::MultiLongTouch* InputTouchManager::FindMultiLongTouch(int touchCount) const
{
    for (const MultiLongTouch& counter : m_MultiLongTouch) {
        if (counter.m_TouchCount == touchCount) {
            return &counter;
        }
    }
    return nullptr;
}

bool InputTouchManager::IsMultiLongTouch(int touchCount) const
{
    const MultiLongTouch* counter = FindMultiLongTouch(touchCount);
    return counter != nullptr && counter->m_IsTouch;
}

bool InputTouchManager::IsMultiLongTouchDown(int touchCount) const
{
    const MultiLongTouch* counter = FindMultiLongTouch(touchCount);
    return counter != nullptr && counter->m_IsTouchDown;
}

bool InputTouchManager::IsMultiLongTouchUp(int touchCount) const
{
    const MultiLongTouch* counter = FindMultiLongTouch(touchCount);
    return counter != nullptr && counter->m_IsTouchUp;
}

// Raises no up flag. If the fingers stay down, counting starts again from 0 and a second down flag
// follows at the threshold.
void InputTouchManager::ClearMultiLongTouch(int touchCount)
{
    for (MultiLongTouch& counter : m_MultiLongTouch) {
        if (counter.m_TouchCount == touchCount) {
            counter.Clear();
        }
    }
}

engine::Vector2 InputTouchManager::PointerPosition() const
{
    // On a touch screen the mouse does not follow the finger, so the corner
    // tests take the touch while there is one.
    if (engine::Input::TouchCount() > 0) {
        return engine::Input::GetTouch(0).position;
    }
    const engine::Vector3 mouse = engine::Input::MousePosition();
    return {mouse.x, mouse.y};
}

bool InputTouchManager::IsRightTopArea() const
{
    const engine::Vector2 p = PointerPosition();
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    const float e = m_DebugEdgeArea;
    // Screen y grows upward, so the top strip ends at the height. With a width of 1000 and an edge
    // of 100, x from 900 up to but not including 1000 is inside.
    return width - e <= p.x && p.x < width && height - e <= p.y && p.y < height;
}

bool InputTouchManager::IsLeftTopArea() const
{
    const engine::Vector2 p = PointerPosition();
    const float height = static_cast<float>(engine::Screen::Height());
    const float e = m_DebugEdgeArea;
    return 0.0f <= p.x && p.x < e && height - e <= p.y && p.y < height;
}

} // namespace QX::ZLInput
