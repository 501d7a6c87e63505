#pragma once
// A grid surface: count.x x count.y cells of one size in the surface's local
// x-z plane, centred on its origin, in one or more independent layers. A
// piece of furniture covers its footprint (its turned size) from its origin
// cell towards increasing x and y, on its category's layer.
//
// Invariant: for every placed item exactly the cells of its footprint on its
// layer point to it; every other cell of that layer points to another item
// or to none.
//
// Sections:
//   1. RoomGridData (one cell)
//   2. RoomDecorationTargetGrid: placing and lifting
//   3. cells and positions
//   4. the field collider's size through the view switches
//
// Typical use:
//   RoomDecorationTargetGrid floor(RoomDecorationCategory::Floor, {8, 8}, {0.5f, 0.5f});
//   floor.OnInitialize();
//   if (floor.CanPlacePoint({4, 3}, sofa)) floor.PlacedObject({4, 3}, sofa);
//
// Main thread only.
#include <functional>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "room/room_decoration_target.h"

namespace Trell {
class RoomItemGritized;
}

// ---- 1. RoomGridData ----------------------------------------------------------------------

struct RoomGridData {
    engine::Vector2Int m_Indices{};
    Trell::RoomItemGritized* m_Object = nullptr;
    // A blocked cell counts as taken.
    bool m_CannotPlace = false;
};

// ---- 2. RoomDecorationTargetGrid ----------------------------------------------------------------

class RoomDecorationTargetGrid : public RoomDecorationTarget {
public:
    struct Layer {
        // [x][y]
        std::vector<std::vector<RoomGridData>> m_GridDatas;
    };

    RoomDecorationTargetGrid(RoomDecorationCategory category, engine::Vector2Int gridCount,
                             engine::Vector2 gridSize = {0.5f, 0.5f}, int layerCount = 1);
    ~RoomDecorationTargetGrid() override;

    // Builds the layers of empty cells, sizes the field collider to the grid
    // (its height kept) and disables it, and starts listening to the view
    // events.
    void OnInitialize() override;

    // The placement test, in this order: the category accepts this surface
    // and the item is not on it yet; the origin cell is inside; the far cell
    // (origin + turned size - 1) is inside; every footprint cell on the
    // item's layer is free and not blocked (x outer, y inner).
    bool CanPlacePoint(engine::Vector2Int indices, const Trell::RoomItemGritized& item) const;
    // Places when the test passes (cells marked, item fitted, lists grown,
    // item-placed raised, the item told); otherwise nothing.
    void PlacedObject(engine::Vector2Int indices, Trell::RoomItemGritized& item);
    // Lifts a placed item over its current turned size; nothing when it is
    // not placed here.
    void LiftedObject(Trell::RoomItemGritized& item);
    // Lifts the first placed item and hands it to `destroy` until none is
    // left.
    void DestroyAllItems(const std::function<void(Trell::RoomItem&)>& destroy);

    // ---- 3. cells and positions ------------------------------------------------------------
    RoomGridData& GetGridData(int layer, engine::Vector2Int indices);
    const RoomGridData& GetGridData(int layer, engine::Vector2Int indices) const;
    bool ContainsIndices(engine::Vector2Int indices) const;
    static bool ContainsIndices(engine::Vector2Int indices, engine::Vector2Int min, engine::Vector2Int max);
    static bool OverlapIndices(engine::Vector2Int minA, engine::Vector2Int maxA, engine::Vector2Int minB,
                               engine::Vector2Int maxB);
    engine::Vector2Int ClampIndices(engine::Vector2Int indices) const;
    // Visit min..max inclusive, x outer, y inner; the check stops at the
    // first failing cell. An empty range passes and visits nothing.
    bool CheckAllRangeGridDatas(int layer, engine::Vector2Int min, engine::Vector2Int max,
                                const std::function<bool(const RoomGridData&)>& predicate) const;
    void ActionRangeGridDatas(int layer, engine::Vector2Int min, engine::Vector2Int max,
                              const std::function<void(RoomGridData&)>& action);

    engine::Vector2Int ComputeLocalPositionIndices(engine::Vector3 localPosition, bool noClamp) const;
    engine::Vector2Int ComputeWorldPositionIndices(engine::Vector3 worldPosition, bool noClamp) const;
    // The origin cell of the item's root position, shifted by half its
    // turned footprint.
    engine::Vector2Int ComputeItemIndices(const Trell::RoomItemGritized& item, bool noClamp) const;

    engine::Vector3 ComputeLocalGrid00(engine::Vector2Int indices) const;
    engine::Vector3 ComputeLocalGrid01(engine::Vector2Int indices) const;
    engine::Vector3 ComputeLocalGrid11(engine::Vector2Int indices) const;
    engine::Vector3 ComputeLocalGrid10(engine::Vector2Int indices) const;
    engine::Vector3 ComputeLocalGridCenter(engine::Vector2Int indices) const;
    engine::Vector3 ComputeWorldGrid00(engine::Vector2Int indices) const;
    engine::Vector3 ComputeWorldGrid01(engine::Vector2Int indices) const;
    engine::Vector3 ComputeWorldGrid11(engine::Vector2Int indices) const;
    engine::Vector3 ComputeWorldGrid10(engine::Vector2Int indices) const;
    engine::Vector3 ComputeWorldGridCenter(engine::Vector2Int indices) const;
    // Puts the item's root at the centre of its footprint at `indices`.
    void FitObjectPosition(engine::Vector2Int indices, Trell::RoomItemGritized& item) const;

    int LayerCount() const { return m_LayerCount; }
    engine::Vector2Int GridCount2D() const { return m_GridCount; }
    engine::Vector2 GridSize2D() const { return m_GridSize; }
    engine::Vector2 TotalSize2D() const { return {m_GridSize.x * m_GridCount.x, m_GridSize.y * m_GridCount.y}; }
    engine::Vector3 GridCount3D() const
    {
        return {static_cast<float>(m_GridCount.x), 0.0f, static_cast<float>(m_GridCount.y)};
    }
    engine::Vector3 GridSize3D() const { return {m_GridSize.x, 0.0f, m_GridSize.y}; }
    engine::Vector3 TotalSize3D() const { return {m_GridSize.x * m_GridCount.x, 0.0f, m_GridSize.y * m_GridCount.y}; }

    // Where the surface stands: local to world (the scene sets it).
    engine::Matrix4x4 m_LocalToWorld = engine::Matrix4x4::Identity();

    // ---- 4. the field collider ----------------------------------------------------------------
    // Receives the drag's rays: widened by 100 in x and z while this
    // surface's view is in place, back to the grid's size and disabled when
    // the view is left.
    engine::Vector3 FieldColliderSize() const { return m_FieldColliderSize; }
    bool IsFieldColliderEnabled() const { return m_FieldColliderEnabled; }
    engine::Vector3 DefaultColliderSize() const { return m_DefaultColliderSize; }
    // The collider's height as the scene set it (kept when it is sized).
    float m_FieldColliderHeight = 0.05f;

private:
    void OnViewSwitchEnd(RoomDecorationTarget* target);
    void OnEndCurrentView(RoomDecorationTarget* target);

    engine::Vector2Int m_GridCount{1, 1};
    engine::Vector2 m_GridSize{0.5f, 0.5f};
    int m_LayerCount = 1;
    std::vector<Layer> m_Layers;
    engine::Vector3 m_DefaultColliderSize{};
    engine::Vector3 m_FieldColliderSize{};
    bool m_FieldColliderEnabled = false;
    engine::ListenerId m_viewSwitchEndListener = 0;
    engine::ListenerId m_endCurrentViewListener = 0;
};
