#pragma once
// Cameras: which layers are drawn, and in which order cameras draw.
//
// Headless runs draw nothing, but screens still switch layers on and off (a
// room camera hiding the UI layer, say), so the camera keeps the state that a
// renderer would read. The camera's on/off switch is the component's own
// enabled flag (Component::SetEnabled).
#include <array>
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class Camera : public Component {
public:
    Camera() = default;
    ~Camera() override;

    // Every layer.
    static constexpr uint32_t kEverything = 0xFFFFFFFFu;
    // No layer.
    static constexpr uint32_t kNothing = 0u;

    // The layers this camera draws: bit n set draws objects on layer n
    // (LayerMask names the layers). Default: every layer.
    uint32_t CullingMask() const { return m_cullingMask; }
    void SetCullingMask(uint32_t mask) { m_cullingMask = mask; }

    // Draw order among cameras: lower depth draws first, so a higher one draws
    // over it. Default 0; typical values -1 (background) to a few (overlays).
    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }

    // Per-layer far cull distances (0: the camera's own far distance), as a
    // renderer would read them; each hand-over is counted.
    void SetLayerCullDistances(const std::array<float, 32>& distances)
    {
        m_layerCullDistances = distances;
        ++m_layerCullSets;
    }
    const std::array<float, 32>& LayerCullDistances() const { return m_layerCullDistances; }
    int LayerCullDistanceSetCount() const { return m_layerCullSets; }
    // Whether those distances are measured as a sphere around the camera.
    bool LayerCullSpherical() const { return m_layerCullSpherical; }
    void SetLayerCullSpherical(bool on) { m_layerCullSpherical = on; }

    // What the drawn screen does before the camera's picture: with Depth its
    // picture goes over what is there (only depth starts afresh), with
    // SolidColor the whole screen is first filled with m_BackgroundColor.
    enum class ClearFlags {
        Depth,
        SolidColor
    };
    ClearFlags m_ClearFlags = ClearFlags::Depth;
    Color m_BackgroundColor{0.0f, 0.0f, 0.0f, 1.0f};

    // ---- projection ----------------------------------------------------------------
    // A ray from the camera through a screen point.
    struct Ray {
        Vector3 origin;
        // Unit length.
        Vector3 direction;
    };
    // Vertical field of view in degrees (default 60) and the viewport in
    // pixels (0 x 0: the screen's size, Screen::Width x Screen::Height).
    float m_FieldOfView = 60.0f;
    int m_PixelWidth = 0;
    int m_PixelHeight = 0;
    int PixelWidth() const;
    int PixelHeight() const;
    // The ray from the camera's position through `screenPoint` (pixels from
    // the viewport's bottom-left corner) on a perspective projection.
    Ray ScreenPointToRay(Vector2 screenPoint) const;
    // Where a world point shows: x and y in pixels from the bottom-left
    // corner, z its distance in front of the camera along its forward (a
    // point behind the camera has z < 0).
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;

private:
    uint32_t m_cullingMask = kEverything;
    std::array<float, 32> m_layerCullDistances{};
    int m_layerCullSets = 0;
    bool m_layerCullSpherical = false;
    float m_depth = 0.0f;
};

} // namespace engine
