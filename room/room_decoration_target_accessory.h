#pragma once
// The two surfaces besides the grids:
//   1. RoomDecorationTargetAccessory, the accessory points of one piece of
//      furniture (part of its content, alive while the furniture is), each
//      holding at most one accessory;
//   2. RoomDecorationTargetBaseSet, the room's design slot.
//
// The points are the direct children of the furniture's model whose names
// begin with "item_", in ordinal string order ("item_1", "item_10",
// "item_2"). Each point has a marker state and a collider; the colliders sit
// on the physics layer "RoomAccessoryPoint", and the nearest-point search
// asks only that layer, so colliders of the room's scenery on "Default"
// never fill the search's buffer in place of the points. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/physics/physics.h"
#include "room/room_decoration_target.h"

namespace Trell {
class RoomItem;
class RoomItemAccessory;
} // namespace Trell

// The marker shown on a point.
enum class RoomItemUIAccessoryPointState {
    Hide = 0,
    Default = 1,
    Overlap = 2,
    OverlapCannotPlace = 3
};

// ---- 1. RoomDecorationTargetAccessory ----------------------------------------------------------

class RoomDecorationTargetAccessory : public RoomDecorationTarget {
public:
    // A direct child of the furniture's model, as the content holds it.
    struct ModelChild {
        std::string m_Name;
        // The point's collider in the scene (may be null in a pure model);
        // the search reads the point's world position from it.
        engine::Handle<engine::physics::BoxCollider> m_Collider;
        // World position used when there is no collider.
        engine::Vector3 m_Position{};
    };
    static constexpr const char* PointNamePrefix = "item_";
    // Where a point's marker and collider sit above the point, and the
    // collider's height.
    static constexpr float PointHeight = 0.025f;
    static constexpr float PointColliderHeight = 0.05f;

    RoomDecorationTargetAccessory()
        : RoomDecorationTarget(RoomDecorationCategory::Table)
    {
    }
    ~RoomDecorationTargetAccessory() override;

    // Starts listening to the view events.
    void OnInitialize() override;

    // The content's children of the model (set before the item initialises).
    std::vector<ModelChild> m_ModelChildren;
    // The cell size the point colliders get (the room rules' GridSize3D).
    engine::Vector3 m_PointColliderCellSize{0.75f, 0.0f, 0.75f};
    // The furniture's own collider size as the content has it.
    engine::Vector3 m_BaseColliderSize{1.0f, 1.0f, 1.0f};

    // Finds and prepares the points: names that begin with "item_", sorted
    // by ordinal string order; one free slot, a hidden marker and a disabled
    // collider of (cell x, 0.05, cell z) on the points' layer each.
    void LoadPlacementPoints(Trell::RoomItem& baseItem);
    bool IsAvailable() const { return !m_PlacementPoints.empty(); }
    Trell::RoomItem* BaseItem() const { return m_BaseItem; }
    int PlacementPointCount() const { return static_cast<int>(m_PlacementPoints.size()); }
    bool CheckIndex(int point) const { return point >= 0 && point < PlacementPointCount(); }

    Trell::RoomItemAccessory* GetAccessory(int point) const;
    // Null for an invalid point.
    const ModelChild* GetPlacementPoint(int point) const;
    RoomItemUIAccessoryPointState GetPointUIState(int point) const;
    // The edit mode's marker state of a point (ignored for an invalid one),
    // also set on the point's marker in the scene when it has one.
    void SetPointUIState(int point, RoomItemUIAccessoryPointState state);
    bool IsPointColliderEnabled(int point) const;
    int FindFreePointIndex() const;
    int FindPlacedPointIndex(const Trell::RoomItemAccessory* accessory) const;
    int FindPointColliderIndex(const engine::physics::BoxCollider* collider) const;

    // The point nearest `center` in the horizontal plane among the point
    // colliders of this surface that overlap the sphere (or the box); the
    // first hit wins a tie. -1 when none is hit. At most as many colliders
    // as there are points are looked at.
    int FindClosestOverlapPointIndex(engine::Vector3 center, float radius);
    int FindClosestOverlapPointIndex(engine::Vector3 center, engine::Vector3 size, engine::Quaternion rotation);

    // Puts an accessory on a point (nothing when it is on this surface
    // already). An accessory still on that point is only dropped from the
    // placed list: callers free the point first.
    void PlacedAccessory(int point, Trell::RoomItemAccessory& accessory);
    // Takes the point's accessory off (nothing unless it is placed here).
    void LiftedAccessory(int point);
    // Takes off every accessory in point order and hands it to `destroy`.
    void DestroyAllItems(const std::function<void(Trell::RoomItem&)>& destroy);
    // The accessory's turn relative to the room: (furniture + accessory) mod 4.
    int ComputeTotalRotate(const Trell::RoomItemAccessory& accessory) const;

    // The furniture's collider while the accessory view is in place: wider
    // by 100 units each way, so that a drag off the tabletop still finds
    // the furniture under the finger. The scene's collider of the
    // furniture's model follows it.
    engine::Vector3 BaseColliderSizeNow() const { return m_baseColliderSizeNow; }

    // The mask of the points' physics layer.
    static uint32_t PointLayerMask();

private:
    int FindClosest(engine::Vector3 center, int hits) const;
    void OnViewSwitchEnd(RoomDecorationTarget* target);
    void OnEndCurrentView(RoomDecorationTarget* target);
    void SetPointsShown(bool shown);
    void ApplyBaseColliderSize();
    engine::Vector3 PointPosition(int point) const;

    Trell::RoomItem* m_BaseItem = nullptr;
    std::vector<ModelChild> m_PlacementPoints;
    std::vector<Trell::RoomItemAccessory*> m_PlacedAccessoriesPerPoints;
    std::vector<RoomItemUIAccessoryPointState> m_PointUIs;
    std::vector<bool> m_PointCollidersEnabled;
    std::vector<engine::physics::BoxCollider*> m_OverlapResults;
    engine::Vector3 m_baseColliderSizeNow{1.0f, 1.0f, 1.0f};
    engine::ListenerId m_viewSwitchEndListener = 0;
    engine::ListenerId m_endCurrentViewListener = 0;
};

// ---- 2. RoomDecorationTargetBaseSet ------------------------------------------------------------

class RoomDecorationTargetBaseSet : public RoomDecorationTarget {
public:
    RoomDecorationTargetBaseSet()
        : RoomDecorationTarget(RoomDecorationCategory::BaseSet)
    {
    }
    void OnInitialize() override {}

    Trell::RoomItem* GetBaseSet() const { return m_PlacedBaseSet; }
    // Puts the design in the slot (nothing when it is there already). A
    // design in the slot is not lifted by this: callers lift it first.
    void PlacedItem(Trell::RoomItem& design);
    // Empties the slot (nothing when empty).
    void LiftedItem();
    // The default design object is shown exactly while the slot is empty.
    bool IsDefaultDesignShown() const { return m_PlacedBaseSet == nullptr; }

private:
    Trell::RoomItem* m_PlacedBaseSet = nullptr;
};
