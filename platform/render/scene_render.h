#pragma once
// Recorders of the 3D renderer's scene-side services: mesh holders and
// static batching, the scene's global render settings, and the camera rig's
// virtual cameras. Headless nothing is drawn; each keeps what a renderer
// would read and records the calls tests look at. Process-wide like the
// device they stand for: tests call ResetForTesting(). Main thread only.
//
// Sections: 1. MeshRenderer and StaticBatching, 2. RenderSettings,
// 3. VirtualCamera and CameraRig.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

// The last N records of something that goes on happening, oldest first, in
// room of its own: the oldest gives way, so a long run neither grows the
// record nor allocates, and a copy (a template's) has the room too.
template <class T, size_t N>
class LastRecords {
public:
    void Add(T record)
    {
        if (m_count == N) {
            std::move(m_items.begin() + 1, m_items.end(), m_items.begin());
            --m_count;
        }
        m_items[m_count++] = std::move(record);
    }
    std::span<const T> View() const { return {m_items.data(), m_count}; }
    void Clear()
    {
        m_items.fill(T{});
        m_count = 0;
    }

private:
    std::array<T, N> m_items{};
    size_t m_count = 0;
};

// ---- 1. Mesh holders and static batching -------------------------------------------

// A mesh holder: what static batching collects, and what the drawn screen
// shows of an object. Content has no meshes here, so the shape stands in for
// one: a box of the renderer's bounds, or a standing figure (a body, a head)
// inside them. Bounds are in the object's local space; without bounds of its
// own the renderer takes its object's box collider, and without one a unit
// box standing on the object's origin.
class MeshRenderer : public Component {
public:
    enum class Shape {
        Box,
        Figure
    };

    std::string mesh; // descriptive
    Shape shape = Shape::Box;
    // The surface colour before shading (alpha is ignored: shapes are opaque).
    Color color{0.7f, 0.7f, 0.7f, 1.0f};

    // Local bounds: centre and full size.
    void SetBounds(Vector3 center, Vector3 size)
    {
        m_center = center;
        m_size = size;
        m_hasBounds = true;
    }
    bool HasBounds() const { return m_hasBounds; }
    Vector3 BoundsCenter() const { return m_center; }
    Vector3 BoundsSize() const { return m_size; }

private:
    Vector3 m_center{};
    Vector3 m_size{};
    bool m_hasBounds = false;
};

class StaticBatching {
public:
    struct Record {
        int objectCount = 0;
        Handle<SceneObject> root;
        int64_t frame = 0;
    };
    static constexpr size_t kRecordsKept = 64;
    // Batches the meshes of `objects` under `root` (recorded only).
    static void Combine(const std::vector<SceneObject*>& objects, SceneObject* root);
    // The last 64 batches, oldest first.
    static std::span<const Record> Records();
    static void ResetForTesting();
};

// ---- 2. Global render settings ---------------------------------------------------

enum class AmbientMode {
    Skybox,
    Trilight,
    Flat,
    Custom
};
enum class ReflectionMode {
    Skybox,
    Custom
};
enum class FogMode {
    Linear,
    Exponential,
    ExponentialSquared
};

struct RenderSettingsValues {
    std::string skybox;
    std::string sun;
    Color subtractiveShadowColor;
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color ambientSkyColor;
    Color ambientEquatorColor;
    Color ambientGroundColor;
    float ambientIntensity = 1.0f;
    ReflectionMode defaultReflectionMode = ReflectionMode::Skybox;
    int defaultReflectionResolution = 128;
    std::string customReflection;
    float reflectionIntensity = 1.0f;
    int reflectionBounces = 1;
    bool fog = false;
    Color fogColor;
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    float haloStrength = 0.5f;
    float flareFadeSpeed = 3.0f;
    float flareStrength = 1.0f;
};

class RenderSettings {
public:
    static const RenderSettingsValues& Current();
    // Writes one setting by its field name (the names of RenderSettingsValues)
    // and records the name; `apply` writes the value.
    static void Write(const std::string& field, const std::function<void(RenderSettingsValues&)>& apply);
    // Field names in the order they were written since the last reset.
    static const std::vector<std::string>& WriteLog();
    static void ResetForTesting();
};

// ---- 3. Camera rig ------------------------------------------------------------------

// A virtual camera of the rig: live while its object is active. Among the
// live cameras the rig's current one is the one of the highest priority
// (the room uses 10 for the camera it wants and 0 for the others), ties
// going to the one activated last. A camera that follows a target stands at
// the target's position plus its offset after every frame's late update
// (when `trackFollow` is set), until it is forced to a position; FollowAgain
// resumes. It hears when its
// follow target was warped.
class VirtualCamera : public Component {
public:
    struct Warp {
        Handle<SceneObject> target;
        Vector3 delta;
    };

    Handle<SceneObject> follow;
    // Stand at the follow target's position plus `followOffset` (off: the
    // target is only what a warp is told about).
    bool trackFollow = false;
    Vector3 followOffset{};
    // A switch to this camera is a cut (a blend of length 0).
    bool cut = false;

    int Priority() const { return m_priority; }
    void SetPriority(int priority);
    // Puts the camera at a world position and stops following.
    void ForcePosition(Vector3 position);
    // Follows its target again from the next late update.
    void FollowAgain() { m_following = true; }
    bool IsFollowing() const { return m_following; }

    void OnTargetObjectWarped(SceneObject* target, Vector3 delta);
    static constexpr size_t kWarpsKept = 8;
    // The last eight warps it was told of, oldest first.
    std::span<const Warp> Warps() const { return m_warps.View(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    LastRecords<Warp, kWarpsKept> m_warps;
    int m_priority = 0;
    bool m_following = true;
};

class CameraRig {
public:
    // The blend of the last switch of the rig's current camera.
    struct Blend {
        Handle<VirtualCamera> from;
        Handle<VirtualCamera> to;
        // Seconds of scaled time since the switch, up to the duration.
        float elapsed = 0.0f;
        float duration = 0.0f;
        // The blend's curve at elapsed (ease in and out), 1 once complete.
        float value = 1.0f;
        bool IsComplete() const { return elapsed >= duration; }
    };

    // The live virtual camera of the highest priority (the one activated
    // last among equals), or null.
    static VirtualCamera* ActiveCamera();
    static int ActivationCount();
    // The blend towards the current camera (complete when nothing switched).
    static Blend CurrentBlend();
    // Seconds every switch blends, unless the camera switched to is a cut
    // (default 0.5).
    static void SetDefaultBlend(float seconds);
    static void ResetForTesting();
};

} // namespace engine
