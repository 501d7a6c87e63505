/*
 * Converts between viewport pixels and world space for a perspective camera. Both directions share
 * the half-angle tangent and the width-to-height ratio, so a change to one must be mirrored in the
 * other or they stop being inverses.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/input.h"
#include "platform/engine/transform.h"

namespace engine {

// Out of line so the camera's virtual table lives in this library only.
Camera::~Camera() = default;

int Camera::PixelWidth() const { return m_PixelWidth > 0 ? m_PixelWidth : Screen::Width(); }
int Camera::PixelHeight() const { return m_PixelHeight > 0 ? m_PixelHeight : Screen::Height(); }

namespace {

float CameraTanHalfFov(float fieldOfView)
{
    constexpr float kDegToRad = 3.14159265358979f / 180.0f;
    return std::tan(fieldOfView * 0.5f * kDegToRad);
}

} // namespace

Camera::Ray Camera::ScreenPointToRay(Vector2 screenPoint) const
{
    // At least 1, so the divisions below stay finite for an empty screen.
    const float w = static_cast<float>(std::max(1, PixelWidth()));
    const float h = static_cast<float>(std::max(1, PixelHeight()));
    const float tanHalf = CameraTanHalfFov(m_FieldOfView);
    // With a 200 x 100 viewport and a 90 degree field of view, pixel (200, 50) gives (2, 0, 1).
    const Vector3 local{(2.0f * screenPoint.x / w - 1.0f) * tanHalf * (w / h),
                        (2.0f * screenPoint.y / h - 1.0f) * tanHalf, 1.0f};
    const Transform& t = GetTransform();
    const Vector3 d = t.Rotation() * local;
    return {t.Position(), d * (1.0f / d.Magnitude())};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const
{
    const float w = static_cast<float>(std::max(1, PixelWidth()));
    const float h = static_cast<float>(std::max(1, PixelHeight()));
    const float tanHalf = CameraTanHalfFov(m_FieldOfView);
    const Transform& t = GetTransform();
    const Vector3 local = t.Rotation().Inverse() * (worldPoint - t.Position());
    // In the camera's own plane the divisions below would be by zero, so the viewport centre
    // stands in.
    if (local.z == 0.0f) {
        return {w * 0.5f, h * 0.5f, 0.0f};
    }
    // A negative z flips both signs, so points behind the camera come out mirrored through the
    // centre.
    const float x = local.x / (local.z * tanHalf * (w / h));
    const float y = local.y / (local.z * tanHalf);
    return {(x + 1.0f) * 0.5f * w, (y + 1.0f) * 0.5f * h, local.z};
}

} // namespace engine
