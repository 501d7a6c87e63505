#pragma once
// Recorders of the 3D renderer's scene-side services: mesh holders and
// static batching, the scene's global render settings, and the camera rig's
// virtual cameras. Headless nothing is drawn; each keeps what a renderer
// would read and records the calls tests look at. Process-wide like the
// device they stand for: tests call ResetForTesting(). Main thread only.
//
// Sections: 1. MeshRenderer and StaticBatching, 2. RenderSettings,
// 3. VirtualCamera and CameraRig.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

// ---- 1. Mesh holders and static batching -------------------------------------------

// A mesh holder: what static batching collects.
class MeshRenderer : public Component {
public:
    std::string mesh; // descriptive
};

class StaticBatching {
public:
    struct Record {
        int objectCount = 0;
        Handle<SceneObject> root;
        int64_t frame = 0;
    };
    // Batches the meshes of `objects` under `root` (recorded only).
    static void Combine(const std::vector<SceneObject*>& objects, SceneObject* root);
    static const std::vector<Record>& Records();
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

// A virtual camera of the rig: live while its object is active (the most
// recently activated live one is the rig's current camera). It hears when
// its follow target was warped.
class VirtualCamera : public Component {
public:
    struct Warp {
        Handle<SceneObject> target;
        Vector3 delta;
    };
    Handle<SceneObject> follow;
    void OnTargetObjectWarped(SceneObject* target, Vector3 delta);
    const std::vector<Warp>& Warps() const { return m_warps; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Warp> m_warps;
};

class CameraRig {
public:
    // The live virtual camera activated last, or null.
    static VirtualCamera* ActiveCamera();
    static int ActivationCount();
    static void ResetForTesting();
};

} // namespace engine
