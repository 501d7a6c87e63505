#pragma once
// The room item family as the placement model sees it: an item's parsed id
// and category rules, the pose of its root and model (the scene layer copies
// it onto the item's transforms), its quarter turns (at once or with a
// sweep), the select float, its footprint on a grid, the accessory surface it
// carries, and the bounds its tap collider is made from.
//
// Sections:
//   1. RoomItem (designs, and the base of the others)
//   2. RoomItemGritized (furniture on a grid)
//   3. RoomItemAccessory (an accessory on a furniture's point)
//   4. RoomItemCharacter (the grid item the artist stands on)
//
// Sweeps and floats are per-frame routines: Update(frame seconds) advances
// them; destroying the item ends them. Whoever creates an item owns it (the
// item database, later); surfaces only point at the items placed on them and
// forget them when they are lifted. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "room/room_metadata.h"

class RoomDecorationTarget;
class RoomDecorationTargetGrid;
class RoomDecorationTargetAccessory;

namespace Trell {

// ---- 1. RoomItem --------------------------------------------------------------------------

class RoomItem {
public:
    static constexpr float m_RotationAngle = 90.0f;
    static constexpr float m_SelectAnimationDuration = 0.25f;
    static constexpr float m_SelectAnimationLength = 0.325f;
    static constexpr float DefaultRotationDuration = 0.39f;
    static constexpr engine::Vector3 CollisionSizeEpsilon{1e-5f, 1e-5f, 1e-5f};
    // The collider an item gets when its model has nothing to measure.
    static constexpr engine::Vector3 DefaultColliderSize{1.0f, 1.0f, 1.0f};

    // Seconds per quarter-turn sweep, asked at the start of every sweep (the
    // room framework's setting); unset: DefaultRotationDuration.
    static inline std::function<float()> RotationDurationSource;

    // A box in the item's local space.
    struct LocalBox {
        engine::Vector3 center;
        engine::Vector3 size;
    };
    // One renderer's world bounds, as the scene collects them.
    struct RendererBounds {
        engine::Vector3 min;
        engine::Vector3 max;
        bool isParticle = false;
    };

    RoomItem();
    virtual ~RoomItem();
    RoomItem(const RoomItem&) = delete;
    RoomItem& operator=(const RoomItem&) = delete;

    // Set-up after creation: stores the info, takes the root's name without
    // any "(Clone)" as the debug name, loads the accessory points when the
    // category carries accessories and the content gave the item an
    // accessory surface with at least one point, then OnInitialize().
    void Initialize(const RoomMetadata::ItemIDInfo& info, std::string_view rootName);
    // Before the item is destroyed: every accessory on its surface is taken
    // off and handed to `destroy`; then OnRelease().
    void Release(const std::function<void(RoomItem&)>& destroy);

    // ---- turning --------------------------------------------------------------------------
    // Turns at once to `rotateCount` quarter turns (wrapped into 0..3);
    // nothing when the item stands at that count already, unless `force`.
    void Rotate(int rotateCount, bool force);
    // The same with a sweep of one quarter turn. A request while a sweep
    // runs puts the root one quarter before the new target and lets that
    // sweep start again from 0 degrees: one sweep at a time, never backwards.
    void StartRotate(int rotateCount, bool force);
    engine::Vector3 ComputeOffsetAngles() const { return {0.0f, m_RotatedCount * m_RotationAngle, 0.0f}; }
    int RotatedCount() const { return m_RotatedCount; }

    // ---- the select float -----------------------------------------------------------------
    // Floats up 0.325 units in 0.25 s; EndFloating floats back along the
    // opposite direction. A float under way jumps to its end first.
    void StartFloating();
    void EndFloating();
    void Floating(engine::Vector3 direction);
    void StopRoutineSelectAnimation();

    // Advances the running sweep and float by one frame of `deltaTime` s.
    void Update(float deltaTime);
    bool IsAnimation() const { return m_isRotationAnimation || m_isFloatingAnimation; }
    bool IsRotationAnimation() const { return m_isRotationAnimation; }
    bool IsFloatingAnimation() const { return m_isFloatingAnimation; }

    // ---- rules -----------------------------------------------------------------------------
    // The category accepts the surface's kind and the item is not on it yet.
    bool CanPlaceTarget(const RoomDecorationTarget& target) const;
    bool IsSameType(const RoomMetadata::ItemIDInfo& info) const { return m_IDInfo.m_ID == info.m_ID; }
    bool IsSameType(const RoomItem& other) const { return m_IDInfo.m_ID == other.m_IDInfo.m_ID; }
    int PlaceLayer() const { return m_IDInfo.IsValid() ? m_IDInfo.m_CategoryData->m_PlaceLayer : 0; }
    engine::Vector3 DefaultAngles() const
    {
        return m_IDInfo.IsValid() ? m_IDInfo.m_CategoryData->m_DefaultAngles : engine::Vector3{};
    }

    virtual void SetVisible(bool visible) { m_ModelVisible = visible; }
    virtual bool IsVisible() const { return m_ModelVisible; }

    // The box of the renderers in the item's local space: particles left
    // out, the world corners over all boxes brought into local space, at
    // least CollisionSizeEpsilon per axis. None without a renderer.
    static std::optional<LocalBox> ComputeBounds(std::span<const RendererBounds> renderers,
                                                 const engine::Matrix4x4& worldToLocal);
    // The tap collider made for an item whose content has none: the bounds,
    // or DefaultColliderSize at the centre when there are none.
    static LocalBox TapColliderFromBounds(const std::optional<LocalBox>& bounds);

    // ---- accessors ---------------------------------------------------------------------------
    const RoomMetadata::ItemIDInfo& IDInfo() const { return m_IDInfo; }
    const std::string& DebugName() const { return m_DebugName; }
    RoomDecorationTargetAccessory* AccessoryTarget() const { return m_AccessoryTarget; }
    // The content's accessory surface (before Initialize decides whether it
    // is used); the item owns it.
    RoomDecorationTargetAccessory& AddAccessorySurface();

    // The pose: the root's position and rotation under the surface it was
    // made under, and the model's position under the root.
    engine::Vector3 m_RootLocalPosition{};
    engine::Quaternion m_RootLocalRotation = engine::Quaternion::Identity();
    engine::Vector3 m_ModelLocalPosition{};

protected:
    virtual void OnInitialize() {}
    virtual void OnRelease() {}
    // The root's rotation at `count` quarter turns.
    void ApplyRotation(int count);

    RoomMetadata::ItemIDInfo m_IDInfo;
    std::string m_DebugName;
    RoomDecorationTargetAccessory* m_AccessoryTarget = nullptr;
    int m_RotatedCount = 0;
    bool m_ModelVisible = true;

    bool m_isRotationAnimation = false;
    float m_TotalRotation = 0.0f;
    float m_RotationDuration = DefaultRotationDuration;
    bool m_isSweepRunning = false;

    bool m_isFloatingAnimation = false;
    float m_floatTravelled = 0.0f;
    engine::Vector3 m_floatDirection{};
    engine::Vector3 m_SelectAnimationTargetPosition{};
    engine::Vector3 m_SelectAnimationTargetDirection{};

private:
    std::unique_ptr<RoomDecorationTargetAccessory> m_accessorySurface;
};

// ---- 2. RoomItemGritized ----------------------------------------------------------------------

class RoomItemGritized : public RoomItem {
public:
    // Footprint in cells (width along x, depth along y) before turning.
    engine::Vector2Int m_Size{1, 1};

    engine::Vector2Int Size() const { return m_Size; }
    // Width and depth, swapped for an odd number of quarter turns.
    engine::Vector2Int RotatedSize() const { return ComputeRotatedSize(m_Size, m_RotatedCount); }
    static engine::Vector2Int ComputeRotatedSize(engine::Vector2Int size, int rotatedCount)
    {
        return (rotatedCount & 1) != 0 ? engine::Vector2Int{size.y, size.x} : size;
    }
    engine::Vector3 RotatedSize3D() const
    {
        const engine::Vector2Int s = RotatedSize();
        return {static_cast<float>(s.x), 0.0f, static_cast<float>(s.y)};
    }
    const std::optional<engine::Vector2Int>& PlacedIndices() const { return m_PlacedIndices; }
    const std::optional<RoomDecorationCategory>& PlacedCategory() const { return m_PlacedCategory; }
    bool HasPlaced() const { return m_PlacedIndices.has_value(); }

    // Called by the grid after placing / lifting.
    void OnPlaced(engine::Vector2Int indices, const RoomDecorationTargetGrid& target);
    void OnLifted(const RoomDecorationTargetGrid& target);

protected:
    // The footprint of the master row (BlockW x BlockH) when it has one.
    void OnInitialize() override;

    std::optional<engine::Vector2Int> m_PlacedIndices;
    std::optional<RoomDecorationCategory> m_PlacedCategory;
};

// ---- 3. RoomItemAccessory ---------------------------------------------------------------------

// Its quarter turns count on top of its furniture's.
class RoomItemAccessory : public RoomItem {
public:
    void OnPlaced(int point, const RoomDecorationTargetAccessory& target);
    void OnLifted(int point, const RoomDecorationTargetAccessory& target);
    // The point it is on while placed; -1 otherwise.
    int PlacedPoint() const { return m_PlacedPoint; }

private:
    int m_PlacedPoint = -1;
};

// ---- 4. RoomItemCharacter ---------------------------------------------------------------------

// The artist's grid item: its footprint is its content's (1 x 1), it is
// never turned, and its waypoints lie along its local x axis.
class RoomItemCharacter : public RoomItemGritized {
public:
    float m_WaypointSpan = 0.225f;
    int m_WaypointCount = 5;

    const std::vector<engine::Vector3>& WaypointList() const { return m_WaypointList; }
    // Clears `results`, then adds every waypoint (in list order) whose
    // |waypoint.x - x| lies in [distMin, distMax]; whether any was added.
    bool FindWaypoints(float x, float distMin, float distMax, std::vector<engine::Vector3>& results) const;
    float ComputeLength() const { return m_WaypointSpan * static_cast<float>(m_WaypointCount - 1); }

    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    // Whether the artist stands under the item's model (the room character
    // is attached by the scene).
    bool m_HasCharacter = false;

protected:
    // The waypoints, centred on the item; no footprint from the master.
    void OnInitialize() override;

private:
    std::vector<engine::Vector3> m_WaypointList;
    bool m_CharacterVisible = true;
};

} // namespace Trell
