#include "platform/render/camera.h"

namespace engine {

// Out of line so the camera's virtual table lives in this library only.
Camera::~Camera() = default;

} // namespace engine
