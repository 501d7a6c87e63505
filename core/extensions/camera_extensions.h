#pragma once
// CameraExtensions: showing, hiding and toggling layers in a camera's culling
// mask.
//
// A layer is given by number or by name; a name becomes a number through the
// engine's layer table (engine::LayerMask::NameToLayer). Layer n stands for
// the mask bit 1 << (n mod 32), the modulus taken as non-negative, so a name
// the table does not know (-1) addresses bit 31. Masks are 32-bit sets, bit n
// for layer n (engine::LayerMask::GetMask builds one from names).
//
// The camera must be live; a null or destroyed one changes nothing, answers
// false or 0 and logs how to fix the call.
#include <cstdint>
#include <string_view>

#include "platform/render/camera.h"

namespace QX {

class CameraExtensions {
public:
    // The bit of layer n: 1 << (n mod 32).
    static constexpr uint32_t LayerBit(int layer) { return 1u << (static_cast<uint32_t>(layer) & 31u); }
    // The bit of a named layer (bit 31 for an unknown name).
    static uint32_t LayerBit(std::string_view layerName);

    // Replaces the culling mask; returns the previous one.
    static uint32_t SetCullingLayerMask(engine::Camera* cam, uint32_t layerMask);

    // Adds the bits to the culling mask.
    static void CullingLayerShowMask(engine::Camera* cam, uint32_t layerMask);
    static void CullingLayerShow(engine::Camera* cam, int layer);
    static void CullingLayerShow(engine::Camera* cam, std::string_view layerName);

    // Removes the bits from the culling mask.
    static void CullingLayerHideMask(engine::Camera* cam, uint32_t layerMask);
    static void CullingLayerHide(engine::Camera* cam, int layer);
    static void CullingLayerHide(engine::Camera* cam, std::string_view layerName);

    // Flips the bits.
    static void CullingLayerToggleMask(engine::Camera* cam, uint32_t layerMask);
    static void CullingLayerToggle(engine::Camera* cam, int layer);
    static void CullingLayerToggle(engine::Camera* cam, std::string_view layerName);

    // Shows or hides by `isOn`, treating the mask as one group: isOn shows all
    // the bits only when none of them is shown yet; !isOn hides all of them
    // when any is shown. So turning on a group of which one layer is already
    // shown leaves the others hidden.
    static void CullingLayerToggleMask(engine::Camera* cam, uint32_t layerMask, bool isOn);
    static void CullingLayerToggle(engine::Camera* cam, int layer, bool isOn);
    static void CullingLayerToggle(engine::Camera* cam, std::string_view layerName, bool isOn);

    // True when any bit of the mask is in the culling mask.
    static bool IsInCullingLayerMask(engine::Camera* cam, uint32_t layerMask);
    // True when the layer's bit is in the culling mask.
    static bool IsInCullingLayer(engine::Camera* cam, int layer);
    static bool IsInCullingLayer(engine::Camera* cam, std::string_view layerName);
};

} // namespace QX
