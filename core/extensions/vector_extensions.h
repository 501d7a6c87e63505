#pragma once
// VectorExtensions: copies of a 3-float vector with some components zeroed.
// Each name spells the result: a letter keeps that component, a 0 zeroes it.
#include "platform/engine/math.h"

namespace QX {

class VectorExtensions {
public:
    static constexpr engine::Vector3 GetX00(engine::Vector3 v) { return {v.x, 0.0f, 0.0f}; }
    static constexpr engine::Vector3 Get0Y0(engine::Vector3 v) { return {0.0f, v.y, 0.0f}; }
    static constexpr engine::Vector3 Get00Z(engine::Vector3 v) { return {0.0f, 0.0f, v.z}; }
    static constexpr engine::Vector3 GetXY0(engine::Vector3 v) { return {v.x, v.y, 0.0f}; }
    static constexpr engine::Vector3 Get0YZ(engine::Vector3 v) { return {0.0f, v.y, v.z}; }
    static constexpr engine::Vector3 GetX0Z(engine::Vector3 v) { return {v.x, 0.0f, v.z}; }
};

} // namespace QX
