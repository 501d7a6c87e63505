#include "platform/engine/object.h"

namespace engine {
namespace {
int g_nextInstanceId = 0;
}

Object::Object() : m_life(std::make_shared<detail::Life>()), m_instanceId(++g_nextInstanceId) {}

Object::~Object() { m_life->alive = false; }

} // namespace engine
