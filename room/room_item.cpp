/*
 * Runs a room item's state between the surface it stands on and the frame loop: turns, the select
 * float, the box used for taps, and where it stands. Initialize must come first, since it stores
 * the ID info that the placement test and the subclass hooks read. Requests such as StartRotate
 * and StartFloating only record a goal, and Update then moves the root rotation and the model
 * position towards it, ending exactly on it. Surfaces report placing and lifting through OnPlaced
 * and OnLifted.
 */
#include "room/room_item.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "master/trell_database.h"
#include "room/room_decoration_target_accessory.h"
#include "room/room_decoration_target_grid.h"

using engine::Quaternion;
using engine::Vector3;

namespace Trell {

namespace {

// The remainder keeps the sign of a negative count in C++, so 4 is added before the second
// remainder: -1 gives 3, and 5 gives 1.
int WrapTurns(int count) { return ((count % 4) + 4) % 4; }

} // namespace

// ---- 1. RoomItem ----------------------------------------------------------------------------

RoomItem::RoomItem() = default;
RoomItem::~RoomItem() = default;

// Call this before Initialize, which loads placement points only for a surface that already
// exists. Repeated calls return the same surface, and the item owns it.
RoomDecorationTargetAccessory& RoomItem::AddAccessorySurface()
{
    if (!m_accessorySurface) {
        m_accessorySurface = std::make_unique<RoomDecorationTargetAccessory>();
    }
    return *m_accessorySurface;
}

void RoomItem::Initialize(const RoomMetadata::ItemIDInfo& info, std::string_view rootName)
{
    m_IDInfo = info;
    // The root's name without its "(Clone)" marks, put together in one go.
    constexpr std::string_view clone = "(Clone)";
    std::string name;
    name.reserve(rootName.size());
    for (size_t from = 0;;) {
        const size_t at = rootName.find(clone, from);
        name.append(rootName.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) {
            break;
        }
        from = at + clone.size();
    }
    // Marks that the removal itself brought together go too.
    for (size_t at = name.find(clone); at != std::string::npos; at = name.find(clone)) {
        // Example: "(Clo(Clone)ne)Desk" leaves the loop above as "(Clone)Desk" and becomes "Desk"
        // here.
        name.erase(at, clone.size());
    }
    m_DebugName = std::move(name);
    // The validity test comes first because the category data is read through a pointer. The
    // accessory target is set only when the loaded points leave the surface available; it points
    // into the owned surface and must not outlive the item.
    if (info.IsValid() && info.m_CategoryData->CanPlaceAccessory() && m_accessorySurface) {
        m_accessorySurface->OnInitialize();
        m_accessorySurface->LoadPlacementPoints(*this);
        if (m_accessorySurface->IsAvailable()) {
            m_AccessoryTarget = m_accessorySurface.get();
        }
    }
    // The hook runs last, so a subclass can already rely on the ID info and the accessory target.
    OnInitialize();
}

void RoomItem::Release(const std::function<void(RoomItem&)>& destroy)
{
    // Accessories standing on this item go first, through the caller's destroy function, while the
    // surface that lists them still exists.
    if (m_AccessoryTarget != nullptr) {
        m_AccessoryTarget->DestroyAllItems(destroy);
    }
    OnRelease();
}

void RoomItem::ApplyRotation(int count)
{
    // A floor's items mostly share their angles: the last turn computed is
    // kept (the same angles always give the same rotation).
    struct LastTurn {
        Vector3 angles;
        Quaternion rotation;
        bool valid = false;
    };
    // One cache is shared by all items, so this must stay on a single thread. The bytes of the
    // angles are compared, so any difference at all leads to a fresh computation.
    static LastTurn last;
    const Vector3 angles = DefaultAngles() + Vector3{0.0f, count * m_RotationAngle, 0.0f};
    if (!last.valid || std::memcmp(&last.angles, &angles, sizeof(Vector3)) != 0) {
        last = {angles, Quaternion::Euler(angles), true};
    }
    m_RootLocalRotation = last.rotation;
}

void RoomItem::Rotate(int rotateCount, bool force)
{
    if (rotateCount == m_RotatedCount && !force) {
        return;
    }
    m_RotatedCount = WrapTurns(rotateCount);
    ApplyRotation(m_RotatedCount);
}

void RoomItem::StartRotate(int rotateCount, bool force)
{
    if (rotateCount == m_RotatedCount && !force) {
        return;
    }
    m_RotatedCount = WrapTurns(rotateCount);
    // Example with quarter turns: a sweep to count 1 is at 40 degrees when count 2 is asked for.
    // The root jumps to 90 and sweeps from there to 180.
    if (m_isSweepRunning && m_TotalRotation < 90.0f) {
        // The running sweep carries on towards the new count from one quarter
        // before it; the new request's own sweep ends on its first step.
        ApplyRotation(WrapTurns(m_RotatedCount - 1));
    }
    m_isRotationAnimation = true;
    m_isSweepRunning = true;
    m_TotalRotation = 0.0f;
    m_RotationDuration = RotationDurationSource ? RotationDurationSource() : DefaultRotationDuration;
    // A zero duration finishes within this call, without waiting for a frame; the zero time step
    // leaves a running float where it is.
    if (m_RotationDuration == 0.0f) {
        Update(0.0f);
    }
}

void RoomItem::StartFloating()
{
    m_SelectAnimationTargetDirection = Vector3::Up();
    Floating(m_SelectAnimationTargetDirection);
}

void RoomItem::EndFloating() { Floating(m_SelectAnimationTargetDirection * -1.0f); }

void RoomItem::Floating(Vector3 direction)
{
    // A running float is first brought to its end, so the new one starts from a full step. If a
    // lift of 0.2 has reached 0.05 when EndFloating comes, the model jumps to 0.2 and then sinks
    // to 0; starting from 0.05 would end at -0.15.
    if (m_isFloatingAnimation) {
        StopRoutineSelectAnimation();
    }
    m_isFloatingAnimation = true;
    m_floatTravelled = 0.0f;
    m_floatDirection = direction;
    m_SelectAnimationTargetPosition = m_ModelLocalPosition + direction * m_SelectAnimationLength;
}

void RoomItem::StopRoutineSelectAnimation()
{
    // Without a running float the stored target may be stale, and applying it would move the
    // model.
    if (!m_isFloatingAnimation) {
        return;
    }
    m_ModelLocalPosition = m_SelectAnimationTargetPosition;
    m_isFloatingAnimation = false;
}

void RoomItem::Update(float deltaTime)
{
    if (m_isSweepRunning) {
        bool done = m_RotationDuration == 0.0f;
        if (!done) {
            const float step = deltaTime / m_RotationDuration * m_RotationAngle;
            // With an angle of 90, a duration of 0.4 and frames of 0.1, the total goes 22.5, 45,
            // 67.5, 90. The fourth frame adds no step but sets the rotation from the count, so
            // rounding errors of the small steps don't pile up.
            m_TotalRotation = std::clamp(m_TotalRotation + step, 0.0f, m_RotationAngle);
            if (m_TotalRotation < m_RotationAngle) {
                m_RootLocalRotation = m_RootLocalRotation * Quaternion::AngleAxis(step, Vector3::Up());
            } else {
                done = true;
            }
        }
        if (done) {
            m_isSweepRunning = false;
            m_isRotationAnimation = false;
            ApplyRotation(m_RotatedCount);
        }
    }
    if (m_isFloatingAnimation) {
        const float step = deltaTime / m_SelectAnimationDuration * m_SelectAnimationLength;
        m_floatTravelled = std::clamp(m_floatTravelled + step, 0.0f, m_SelectAnimationLength);
        if (m_floatTravelled < m_SelectAnimationLength) {
            m_ModelLocalPosition = m_ModelLocalPosition + m_floatDirection * step;
        } else {
            StopRoutineSelectAnimation();
        }
    }
}

// The item's category must allow the surface's category, and an item already on this surface is
// refused.
bool RoomItem::CanPlaceTarget(const RoomDecorationTarget& target) const
{
    return m_IDInfo.CanPlace(target.DecorationCategory()) && !target.IsPlaced(this);
}

std::optional<RoomItem::LocalBox> RoomItem::ComputeBounds(std::span<const RendererBounds> renderers,
                                                          const engine::Matrix4x4& worldToLocal)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starting from infinities lets the first counted renderer set both corners. With particles
    // only, or no renderers, nothing is returned instead of an infinite box.
    Vector3 worldMin{inf, inf, inf};
    Vector3 worldMax{-inf, -inf, -inf};
    bool any = false;
    for (const RendererBounds& r : renderers) {
        if (r.isParticle) {
            continue;
        }
        any = true;
        worldMin = {std::min(worldMin.x, r.min.x), std::min(worldMin.y, r.min.y), std::min(worldMin.z, r.min.z)};
        worldMax = {std::max(worldMax.x, r.max.x), std::max(worldMax.y, r.max.y), std::max(worldMax.z, r.max.z)};
    }
    if (!any) {
        return std::nullopt;
    }
    const Vector3 a = worldToLocal.MultiplyPoint(worldMin);
    const Vector3 b = worldToLocal.MultiplyPoint(worldMax);
    // The change to local space can swap the corners: under a half turn, x from 1 to 3 becomes -1
    // to -3. Sorting again keeps the size from going negative.
    const Vector3 min{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const Vector3 max{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    // A flat model still gets a minimum thickness on each axis; the centre is taken from the
    // unpadded corners and does not shift.
    const Vector3 size{std::max(max.x - min.x, CollisionSizeEpsilon.x), std::max(max.y - min.y, CollisionSizeEpsilon.y),
                       std::max(max.z - min.z, CollisionSizeEpsilon.z)};
    return LocalBox{(min + max) * 0.5f, size};
}

RoomItem::LocalBox RoomItem::TapColliderFromBounds(const std::optional<LocalBox>& bounds)
{
    return bounds ? *bounds : LocalBox{Vector3{}, DefaultColliderSize};
}

// ---- 2. RoomItemGritized ------------------------------------------------------------------------

void RoomItemGritized::OnInitialize()
{
    // Without a row in the database the size keeps the value it had.
    if (const auto* row = TrellDatabase::GetRoomItemData(m_IDInfo.m_ID)) {
        m_Size = {row->BlockW, row->BlockH};
    }
}

void RoomItemGritized::OnPlaced(engine::Vector2Int indices, const RoomDecorationTargetGrid& target)
{
    m_PlacedIndices = indices;
    m_PlacedCategory = target.DecorationCategory();
}

void RoomItemGritized::OnLifted(const RoomDecorationTargetGrid&)
{
    // Empty cell and category mean that the item stands on no grid, so both are cleared together.
    m_PlacedIndices.reset();
    m_PlacedCategory.reset();
}

// ---- 3. RoomItemAccessory -----------------------------------------------------------------------

void RoomItemAccessory::OnPlaced(int point, const RoomDecorationTargetAccessory&) { m_PlacedPoint = point; }

// -1 stands for no point.
void RoomItemAccessory::OnLifted(int, const RoomDecorationTargetAccessory&) { m_PlacedPoint = -1; }

// ---- 4. RoomItemCharacter -----------------------------------------------------------------------

void RoomItemCharacter::OnInitialize()
{
    m_WaypointList.clear();
    // Centres the row on the item's origin: 5 waypoints with a span of 0.5 lie at -1, -0.5, 0, 0.5
    // and 1. A count of zero leaves the list empty.
    const float start = -m_WaypointSpan * static_cast<float>(m_WaypointCount - 1) / 2.0f;
    for (int i = 0; i < m_WaypointCount; ++i) {
        m_WaypointList.push_back({start + m_WaypointSpan * static_cast<float>(i), 0.0f, 0.0f});
    }
}

bool RoomItemCharacter::FindWaypoints(float x, float distMin, float distMax, std::vector<Vector3>& results) const
{
    results.clear();
    for (const Vector3& waypoint : m_WaypointList) {
        // Only the distance along x counts, and both limits are included. On that row, x 0.5 with
        // limits 0.5 and 1 finds -0.5, 0 and 1.
        const float d = std::fabs(waypoint.x - x);
        if (d >= distMin && d <= distMax) {
            results.push_back(waypoint);
        }
    }
    return !results.empty();
}

void RoomItemCharacter::SetVisible(bool visible)
{
    // Without a character the request is dropped, not kept for one that arrives later.
    if (m_HasCharacter) {
        m_CharacterVisible = visible;
    }
}

bool RoomItemCharacter::IsVisible() const { return m_HasCharacter && m_CharacterVisible; }

} // namespace Trell
