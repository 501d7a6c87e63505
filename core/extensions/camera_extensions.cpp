/*
 * Edits and tests the culling mask of a camera, a 32-bit set with one bit per layer. The public
 * overloads turn a layer number or name into a bit with LayerBit and hand it to a file-local
 * helper, together with the name of the called operation. The helper checks the camera, then reads
 * the mask and writes back a changed one. Nothing is stored here, so the camera's own mask is the
 * only state.
 */
#include "core/extensions/camera_extensions.h"

#include "core/extensions/subject_check.h"
#include "platform/engine/layers.h"

namespace QX {
namespace {

using engine::Camera;

// The three ways of changing the mask, each given the name of the operation
// the caller used, for the misuse message.
void Show(Camera* cam, uint32_t bits, const char* operation)
{
    // OR leaves the other layers alone and is harmless on bits already set: mask 0b0101 with bits
    // 0b0110 becomes 0b0111.
    if (detail::ExpectLive(cam, "CameraExtensions", operation)) {
        cam->SetCullingMask(cam->CullingMask() | bits);
    }
}

void Hide(Camera* cam, uint32_t bits, const char* operation)
{
    if (detail::ExpectLive(cam, "CameraExtensions", operation)) {
        // The complement keeps every layer outside the group: mask 0b0111 with bits 0b0110 becomes
        // 0b0001.
        cam->SetCullingMask(cam->CullingMask() & ~bits);
    }
}

// Each bit flips on its own, so a half-shown group stays mixed: mask 0b0101 with bits 0b0110
// becomes 0b0011. The same call again restores the mask.
void Flip(Camera* cam, uint32_t bits, const char* operation)
{
    if (detail::ExpectLive(cam, "CameraExtensions", operation)) {
        cam->SetCullingMask(cam->CullingMask() ^ bits);
    }
}

// The group rule: all shown only when none is, all hidden when any is.
void Switch(Camera* cam, uint32_t bits, bool isOn, const char* operation)
{
    if (!detail::ExpectLive(cam, "CameraExtensions", operation)) {
        return;
    }
    // One test decides both directions. With mask 0b0100 and bits 0b0110, anyShown is true, so
    // isOn changes nothing and !isOn clears both bits. Empty bits give false and never alter the
    // mask. For a single layer the rule is a plain set or clear that skips a needless write.
    const bool anyShown = (cam->CullingMask() & bits) != 0;
    if (isOn && !anyShown) {
        cam->SetCullingMask(cam->CullingMask() | bits);
    } else if (!isOn && anyShown) {
        cam->SetCullingMask(cam->CullingMask() & ~bits);
    }
}

bool AnyShown(Camera* cam, uint32_t bits, const char* operation)
{
    // The liveness check must come first, since && then keeps a null camera from being
    // dereferenced. An empty mask answers false.
    return detail::ExpectLive(cam, "CameraExtensions", operation) && (cam->CullingMask() & bits) != 0;
}

} // namespace

uint32_t CameraExtensions::LayerBit(std::string_view layerName)
{
    // The number, even a negative one, goes through the int overload: -1 becomes 0xFFFFFFFF, and &
    // 31 leaves 31. Callers evaluate this before the helper runs, so the name is looked up even
    // when the camera turns out to be null.
    return LayerBit(engine::LayerMask::NameToLayer(layerName));
}

uint32_t CameraExtensions::SetCullingLayerMask(Camera* cam, uint32_t layerMask)
{
    if (!detail::ExpectLive(cam, "CameraExtensions", "SetCullingLayerMask")) {
        return 0;
    }
    // Read before the write, or the old mask would be lost. A returned 0 can mean an empty
    // previous mask as well as a rejected camera.
    const uint32_t previous = cam->CullingMask();
    cam->SetCullingMask(layerMask);
    return previous;
}

void CameraExtensions::CullingLayerShowMask(Camera* cam, uint32_t layerMask)
{
    Show(cam, layerMask, "CullingLayerShowMask");
}
void CameraExtensions::CullingLayerShow(Camera* cam, int layer) { Show(cam, LayerBit(layer), "CullingLayerShow"); }
void CameraExtensions::CullingLayerShow(Camera* cam, std::string_view layerName)
{
    Show(cam, LayerBit(layerName), "CullingLayerShow");
}

void CameraExtensions::CullingLayerHideMask(Camera* cam, uint32_t layerMask)
{
    Hide(cam, layerMask, "CullingLayerHideMask");
}
void CameraExtensions::CullingLayerHide(Camera* cam, int layer) { Hide(cam, LayerBit(layer), "CullingLayerHide"); }
void CameraExtensions::CullingLayerHide(Camera* cam, std::string_view layerName)
{
    Hide(cam, LayerBit(layerName), "CullingLayerHide");
}

void CameraExtensions::CullingLayerToggleMask(Camera* cam, uint32_t layerMask)
{
    Flip(cam, layerMask, "CullingLayerToggleMask");
}
void CameraExtensions::CullingLayerToggle(Camera* cam, int layer) { Flip(cam, LayerBit(layer), "CullingLayerToggle"); }
void CameraExtensions::CullingLayerToggle(Camera* cam, std::string_view layerName)
{
    Flip(cam, LayerBit(layerName), "CullingLayerToggle");
}

void CameraExtensions::CullingLayerToggleMask(Camera* cam, uint32_t layerMask, bool isOn)
{
    Switch(cam, layerMask, isOn, "CullingLayerToggleMask");
}
void CameraExtensions::CullingLayerToggle(Camera* cam, int layer, bool isOn)
{
    Switch(cam, LayerBit(layer), isOn, "CullingLayerToggle");
}
void CameraExtensions::CullingLayerToggle(Camera* cam, std::string_view layerName, bool isOn)
{
    Switch(cam, LayerBit(layerName), isOn, "CullingLayerToggle");
}

bool CameraExtensions::IsInCullingLayerMask(Camera* cam, uint32_t layerMask)
{
    return AnyShown(cam, layerMask, "IsInCullingLayerMask");
}
bool CameraExtensions::IsInCullingLayer(Camera* cam, int layer)
{
    return AnyShown(cam, LayerBit(layer), "IsInCullingLayer");
}
bool CameraExtensions::IsInCullingLayer(Camera* cam, std::string_view layerName)
{
    return AnyShown(cam, LayerBit(layerName), "IsInCullingLayer");
}

} // namespace QX
