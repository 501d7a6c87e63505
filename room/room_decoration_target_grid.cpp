/*
 * Keeps furniture occupancy in per-layer cell tables and converts between cell indices, local
 * positions and world positions. Placing tests the footprint, writes the item's pointer into its
 * cells, moves the item's root and then tells the base class and the item; lifting undoes the
 * marks in the same order. Both directions work out the footprint from the item's turned size, so
 * cells and item must agree for as long as it stands. OnInitialize has to run first, since it
 * builds the tables that the cell access reads. The two view events drive just the field collider
 * and leave the cells alone.
 */
#include "room/room_decoration_target_grid.h"

#include <algorithm>
#include <cmath>

#include "room/room_event.h"
#include "room/room_item.h"

using engine::Vector2Int;
using engine::Vector3;
using Trell::RoomEvent;
using Trell::RoomItem;
using Trell::RoomItemGritized;

// Negative counts become 0 and a layer count below 1 becomes 1. A count of 0 gives a grid on which
// no index is inside, so nothing can be placed.
RoomDecorationTargetGrid::RoomDecorationTargetGrid(RoomDecorationCategory category, Vector2Int gridCount,
                                                   engine::Vector2 gridSize, int layerCount)
    : RoomDecorationTarget(category)
    , m_GridCount{std::max(gridCount.x, 0), std::max(gridCount.y, 0)}
    , m_GridSize(gridSize)
    , m_LayerCount(std::max(layerCount, 1))
{
}

RoomDecorationTargetGrid::~RoomDecorationTargetGrid()
{
    // The callbacks added in OnInitialize capture this, and the events outlive the surface, so
    // they must be removed before it goes.
    RoomEvent::viewSwitchEndEvent.Remove(m_viewSwitchEndListener);
    RoomEvent::endCurrentViewEvent.Remove(m_endCurrentViewListener);
}

void RoomDecorationTargetGrid::OnInitialize()
{
    // Assigning replaces the old cells with their marks, but the list of placed items is not
    // touched here; initialise before anything is placed.
    m_Layers.assign(static_cast<size_t>(m_LayerCount), Layer{});
    for (Layer& layer : m_Layers) {
        layer.m_GridDatas.assign(static_cast<size_t>(m_GridCount.x),
                                 std::vector<RoomGridData>(static_cast<size_t>(m_GridCount.y)));
        for (int x = 0; x < m_GridCount.x; ++x) {
            for (int y = 0; y < m_GridCount.y; ++y) {
                layer.m_GridDatas[static_cast<size_t>(x)][static_cast<size_t>(y)].m_Indices = {x, y};
            }
        }
    }
    // TotalSize3D has a y of 0, so the height comes from m_FieldColliderHeight, which must be set
    // before this call to count.
    const Vector3 total = TotalSize3D();
    m_FieldColliderSize = {total.x, m_FieldColliderHeight, total.z};
    m_FieldColliderEnabled = false;
    m_DefaultColliderSize = m_FieldColliderSize;
    // An id of 0 means not subscribed yet. Both listeners are added together, so testing one of
    // them keeps a repeated call from subscribing twice.
    if (m_viewSwitchEndListener == 0) {
        m_viewSwitchEndListener = RoomEvent::viewSwitchEndEvent.Add(
            [this](RoomDecorationTarget* t) { OnViewSwitchEnd(t); });
        m_endCurrentViewListener = RoomEvent::endCurrentViewEvent.Add(
            [this](RoomDecorationTarget* t) { OnEndCurrentView(t); });
    }
}

void RoomDecorationTargetGrid::OnViewSwitchEnd(RoomDecorationTarget* target)
{
    // The event reaches all subscribed surfaces, so each one picks out its own; the null of the
    // overall view matches none.
    if (target != this) {
        return;
    }
    m_FieldColliderEnabled = true;
    // Widened from the default size and not from the current one, so a repeated event does not add
    // up: 8 cells of 0.5 give 4, then 104 each time.
    m_FieldColliderSize = {m_DefaultColliderSize.x + 100.0f, m_DefaultColliderSize.y, m_DefaultColliderSize.z + 100.0f};
}

void RoomDecorationTargetGrid::OnEndCurrentView(RoomDecorationTarget* target)
{
    if (target != this) {
        return;
    }
    m_FieldColliderSize = m_DefaultColliderSize;
    m_FieldColliderEnabled = false;
}

// ---- placing and lifting --------------------------------------------------------------------

bool RoomDecorationTargetGrid::CanPlacePoint(Vector2Int indices, const RoomItemGritized& item) const
{
    if (!item.CanPlaceTarget(*this)) {
        return false;
    }
    if (!ContainsIndices(indices)) {
        return false;
    }
    const Vector2Int size = item.RotatedSize();
    // The far cell is inclusive, hence the -1: a 2 x 1 item at {4, 3} ends at {5, 3}. On an 8-wide
    // grid a 3-wide item at x = 6 would end at 8, past the last index 7, and is refused.
    const Vector2Int far{indices.x + size.x - 1, indices.y + size.y - 1};
    if (!ContainsIndices(far)) {
        return false;
    }
    // The bounds and the layer are settled before the cells are read, because GetGridData throws
    // on an index outside the tables.
    const int layer = item.PlaceLayer();
    if (layer < 0 || layer >= m_LayerCount) {
        return false;
    }
    return CheckAllRangeGridDatas(
        layer, indices, far, [](const RoomGridData& cell) { return cell.m_Object == nullptr && !cell.m_CannotPlace; });
}

void RoomDecorationTargetGrid::PlacedObject(Vector2Int indices, RoomItemGritized& item)
{
    // The test is repeated here, so a refused placement returns without a word; a caller that
    // needs to know must ask CanPlacePoint first.
    if (!CanPlacePoint(indices, item)) {
        return;
    }
    const Vector2Int size = item.RotatedSize();
    // Cells and position are set before Placed, so that listeners of the placed event find the
    // grid marked and the item's root already at its new place.
    ActionRangeGridDatas(item.PlaceLayer(), indices, {indices.x + size.x - 1, indices.y + size.y - 1},
                         [&item](RoomGridData& cell) { cell.m_Object = &item; });
    FitObjectPosition(indices, item);
    Placed(item);
    item.OnPlaced(indices, *this);
}

void RoomDecorationTargetGrid::LiftedObject(RoomItemGritized& item)
{
    if (!IsPlaced(&item)) {
        return;
    }
    // The footprint is worked out afresh from the recorded origin and the current turned size, so
    // neither may change between placing and lifting. This also has to run before OnLifted tells
    // the item that it has left.
    if (const auto& origin = item.PlacedIndices()) {
        const Vector2Int size = item.RotatedSize();
        ActionRangeGridDatas(item.PlaceLayer(), *origin, {origin->x + size.x - 1, origin->y + size.y - 1},
                             [](RoomGridData& cell) { cell.m_Object = nullptr; });
    }
    Lifted(item);
    item.OnLifted(*this);
}

void RoomDecorationTargetGrid::DestroyAllItems(const std::function<void(RoomItem&)>& destroy)
{
    // Lifting shrinks m_PlacedItems, so the front is read again on each pass and no iterator is
    // held. The item is off the surface before `destroy` gets it, which leaves no cell pointing to
    // a destroyed item.
    while (!m_PlacedItems.empty()) {
        RoomItem* first = m_PlacedItems.front();
        if (auto* furniture = dynamic_cast<RoomItemGritized*>(first)) {
            LiftedObject(*furniture);
        } else {
            Lifted(*first);
        }
        destroy(*first);
    }
}

// ---- cells and positions ---------------------------------------------------------------------

RoomGridData& RoomDecorationTargetGrid::GetGridData(int layer, Vector2Int indices)
{
    // The checked at() throws on a bad index; a negative one turns into a huge size_t and is
    // caught as well.
    return m_Layers.at(static_cast<size_t>(layer))
        .m_GridDatas.at(static_cast<size_t>(indices.x))
        .at(static_cast<size_t>(indices.y));
}

const RoomGridData& RoomDecorationTargetGrid::GetGridData(int layer, Vector2Int indices) const
{
    return const_cast<RoomDecorationTargetGrid*>(this)->GetGridData(layer, indices);
}

bool RoomDecorationTargetGrid::ContainsIndices(Vector2Int indices) const
{
    return ContainsIndices(indices, {0, 0}, {m_GridCount.x - 1, m_GridCount.y - 1});
}

bool RoomDecorationTargetGrid::ContainsIndices(Vector2Int indices, Vector2Int min, Vector2Int max)
{
    return min.x <= indices.x && indices.x <= max.x && min.y <= indices.y && indices.y <= max.y;
}

bool RoomDecorationTargetGrid::OverlapIndices(Vector2Int minA, Vector2Int maxA, Vector2Int minB, Vector2Int maxB)
{
    // Both ranges include their ends: 0..1 and 1..2 overlap at 1, while 0..1 and 2..3 do not.
    return minA.x <= maxB.x && minB.x <= maxA.x && minA.y <= maxB.y && minB.y <= maxA.y;
}

Vector2Int RoomDecorationTargetGrid::ClampIndices(Vector2Int indices) const
{
    return {engine::Clamp(indices.x, 0, m_GridCount.x - 1), engine::Clamp(indices.y, 0, m_GridCount.y - 1)};
}

bool RoomDecorationTargetGrid::CheckAllRangeGridDatas(int layer, Vector2Int min, Vector2Int max,
                                                      const std::function<bool(const RoomGridData&)>& predicate) const
{
    for (int x = min.x; x <= max.x; ++x) {
        for (int y = min.y; y <= max.y; ++y) {
            if (!predicate(GetGridData(layer, {x, y}))) {
                return false;
            }
        }
    }
    return true;
}

void RoomDecorationTargetGrid::ActionRangeGridDatas(int layer, Vector2Int min, Vector2Int max,
                                                    const std::function<void(RoomGridData&)>& action)
{
    // The range is not clipped to the grid. One that runs outside throws partway, after the action
    // has already changed the earlier cells.
    for (int x = min.x; x <= max.x; ++x) {
        for (int y = min.y; y <= max.y; ++y) {
            action(GetGridData(layer, {x, y}));
        }
    }
}

Vector2Int RoomDecorationTargetGrid::ComputeLocalPositionIndices(Vector3 p, bool noClamp) const
{
    const Vector3 total = TotalSize3D();
    // Half the total size moves the origin from the centre to the low corner. With 8 cells of 0.5,
    // x = 0.3 gives 2.3 / 0.5 = 4.6, so cell 4. floor is needed below zero: x = -2.1 gives -0.2
    // and thus -1, where a plain cast would give 0 and call the point inside.
    const Vector2Int indices{static_cast<int>(std::floor((p.x + total.x / 2.0f) / m_GridSize.x)),
                             static_cast<int>(std::floor((p.z + total.z / 2.0f) / m_GridSize.y))};
    return noClamp ? indices : ClampIndices(indices);
}

Vector2Int RoomDecorationTargetGrid::ComputeWorldPositionIndices(Vector3 worldPosition, bool noClamp) const
{
    return ComputeLocalPositionIndices(m_LocalToWorld.InverseAffine().MultiplyPoint(worldPosition), noClamp);
}

Vector2Int RoomDecorationTargetGrid::ComputeItemIndices(const RoomItemGritized& item, bool noClamp) const
{
    // Reverses FitObjectPosition. On an 8 x 8 grid of 0.5 cells a 2 x 1 item at {4, 3} has its
    // root at (0.5, -0.25); taking off (0.5, 0.25) gives (0, -0.5), which is cell {4, 3} again.
    // Clamping covers the origin cell alone, so the far cell may still lie outside.
    const Vector2Int size = item.RotatedSize();
    const Vector3 root = item.m_RootLocalPosition;
    return ComputeLocalPositionIndices(
        {root.x - m_GridSize.x * size.x / 2.0f, root.y, root.z - m_GridSize.y * size.y / 2.0f}, noClamp);
}

// The digits name the corner by its step in x and then in z: 00 is the low corner, 10 one cell
// further in x, 01 one cell further in z. The index's y runs along local z.
Vector3 RoomDecorationTargetGrid::ComputeLocalGrid00(Vector2Int indices) const
{
    const Vector3 total = TotalSize3D();
    return {m_GridSize.x * indices.x - total.x / 2.0f, 0.0f, m_GridSize.y * indices.y - total.z / 2.0f};
}

Vector3 RoomDecorationTargetGrid::ComputeLocalGrid01(Vector2Int indices) const
{
    return ComputeLocalGrid00(indices) + Vector3{0.0f, 0.0f, m_GridSize.y};
}

Vector3 RoomDecorationTargetGrid::ComputeLocalGrid11(Vector2Int indices) const
{
    return ComputeLocalGrid00(indices) + Vector3{m_GridSize.x, 0.0f, m_GridSize.y};
}

Vector3 RoomDecorationTargetGrid::ComputeLocalGrid10(Vector2Int indices) const
{
    return ComputeLocalGrid00(indices) + Vector3{m_GridSize.x, 0.0f, 0.0f};
}

Vector3 RoomDecorationTargetGrid::ComputeLocalGridCenter(Vector2Int indices) const
{
    return ComputeLocalGrid00(indices) + Vector3{m_GridSize.x / 2.0f, 0.0f, m_GridSize.y / 2.0f};
}

Vector3 RoomDecorationTargetGrid::ComputeWorldGrid00(Vector2Int indices) const
{
    return m_LocalToWorld.MultiplyPoint(ComputeLocalGrid00(indices));
}

Vector3 RoomDecorationTargetGrid::ComputeWorldGrid01(Vector2Int indices) const
{
    return m_LocalToWorld.MultiplyPoint(ComputeLocalGrid01(indices));
}

Vector3 RoomDecorationTargetGrid::ComputeWorldGrid11(Vector2Int indices) const
{
    return m_LocalToWorld.MultiplyPoint(ComputeLocalGrid11(indices));
}

Vector3 RoomDecorationTargetGrid::ComputeWorldGrid10(Vector2Int indices) const
{
    return m_LocalToWorld.MultiplyPoint(ComputeLocalGrid10(indices));
}

Vector3 RoomDecorationTargetGrid::ComputeWorldGridCenter(Vector2Int indices) const
{
    return m_LocalToWorld.MultiplyPoint(ComputeLocalGridCenter(indices));
}

void RoomDecorationTargetGrid::FitObjectPosition(Vector2Int indices, RoomItemGritized& item) const
{
    // The root's local y is set to 0 as well, so a height given to the item before is lost.
    const Vector2Int size = item.RotatedSize();
    item.m_RootLocalPosition = ComputeLocalGrid00(indices) +
        Vector3{m_GridSize.x * size.x / 2.0f, 0.0f, m_GridSize.y * size.y / 2.0f};
}
