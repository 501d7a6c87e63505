#pragma once
// The markers the edit mode draws in the 3D room:
//   1. RoomItemUIFrame, the footprint frame under a selected item;
//   2. RoomItemUIArrow, the arrow above it;
//   3. RoomItemUIAccessoryPoint, one marker per accessory point;
//   4. RoomItemUIMarkers, finding (and making) an item's frame and arrow.
//
// Headless nothing is drawn: each marker keeps the state a renderer would
// read (which renderer is on, the arrow's material, the point animation's
// "Stop" flag). Markers live on their items and are created hidden. Main
// thread only.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "room/room_decoration_target_accessory.h"
#include "room/room_tutorial_link.h"

namespace Trell {
class RoomItem;
}

// ---- 1. RoomItemUIFrame ---------------------------------------------------------------

// Every state set is reported to the tutorial (the make-over chapter hides
// its finger while the item cannot be placed), also an unchanged one.
class RoomItemUIFrame : public engine::Component {
public:
    using State = RoomItemFrameState;
    // Units above the surface that holds the item.
    static constexpr float UpOffset = 0.025f;

    void SetState(State state, bool force = false);
    State CurrentState() const { return m_CurrentState; }
    // Width and depth in world units (cells x the room's cell size).
    void SetSize(float width, float depth) { m_Size = {width, depth}; }
    engine::Vector2 Size() const { return m_Size; }
    // At the item's position, UpOffset along the up axis of the transform
    // that holds the item's root.
    void UpdatePosition();
    Trell::RoomItem* m_ParentItem = nullptr;

protected:
    void OnCreate() override { SetState(State::Hide, true); }

private:
    State m_CurrentState = State::Hide;
    engine::Vector2 m_Size{};
};

// ---- 2. RoomItemUIArrow -----------------------------------------------------------------

class RoomItemUIArrow : public engine::Component {
public:
    enum class State {
        Hide = 0,
        Show = 1
    };
    static constexpr float UpOffset = 0.025f;

    void SetState(State state, bool force = false);
    State CurrentState() const { return m_CurrentState; }
    // Drawn over everything (the foreground material) or with the default.
    void SetForeground(bool foreground) { m_IsForeground = foreground; }
    bool IsForeground() const { return m_IsForeground; }
    void SetBaseOffset(engine::Vector3 offset) { m_BaseOffset = offset; }
    engine::Vector3 BaseOffset() const { return m_BaseOffset; }
    void UpdatePosition();
    Trell::RoomItem* m_ParentItem = nullptr;

protected:
    void OnCreate() override;

private:
    State m_CurrentState = State::Hide;
    engine::Vector3 m_BaseOffset{};
    bool m_IsForeground = false;
};

// ---- 3. RoomItemUIAccessoryPoint ----------------------------------------------------------

class RoomItemUIAccessoryPoint : public engine::Component {
public:
    using State = RoomItemUIAccessoryPointState;

    void SetState(State state, bool force = false);
    State CurrentState() const { return m_CurrentState; }
    bool IsDefaultRendererOn() const { return m_DefaultOn; }
    bool IsCannotPlaceRendererOn() const { return m_CannotPlaceOn; }
    // The default animation's "Stop" parameter.
    bool IsAnimationStopped() const { return m_Stop; }

protected:
    void OnCreate() override { SetState(State::Hide, true); }

private:
    State m_CurrentState = State::Hide;
    bool m_DefaultOn = false;
    bool m_CannotPlaceOn = false;
    bool m_Stop = false;
};

// ---- 4. RoomItemUIMarkers -----------------------------------------------------------------

struct RoomItemUIMarkers {
    // The item's frame and arrow (children "UIFrame" and "UIArrow" of its
    // object), made hidden when missing; null for an item without an object.
    static RoomItemUIFrame* Frame(const Trell::RoomItem* item);
    static RoomItemUIArrow* Arrow(const Trell::RoomItem* item);
    // Both made now, when missing (a grid item's frame sized to its
    // footprint).
    static void Ensure(const Trell::RoomItem* item);
    // A grid item's tap collider (child "TapCollider" on the layer
    // "RoomItem", its turned footprint by half a unit high), made when
    // missing and kept to the footprint.
    static void EnsureTapCollider(const Trell::RoomItem* item);
};
