/*
 * Recycles scene objects through a queue of weak handles, filled at the back by returns and
 * preloads and drained from the front by rents, with no record of the objects currently out.
 */
#include "platform/engine/object_pool.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace engine {

ObjectPool::ObjectPool(Factory create, Hook beforeRent, Hook beforeReturn)
    : m_create(std::move(create))
    , m_beforeRent(std::move(beforeRent))
    , m_beforeReturn(std::move(beforeReturn))
{
}

ObjectPool::~ObjectPool() = default;

SceneObject* ObjectPool::Make()
{
    SceneObject* o = m_create ? m_create() : nullptr;
    if (o != nullptr) {
        o->SetActive(false);
    }
    return o;
}

SceneObject* ObjectPool::Rent()
{
    SceneObject* o = nullptr;
    // Handles whose object was destroyed while idle read as null and are discarded until a live
    // one turns up.
    while (!m_idle.empty() && o == nullptr) {
        o = m_idle.front().Get();
        m_idle.pop_front();
    }
    if (o == nullptr) {
        o = Make();
    }
    if (o == nullptr) {
        return nullptr;
    }
    if (m_beforeRent) {
        m_beforeRent(*o);
    }
    o->SetActive(true);
    return o;
}

void ObjectPool::Return(SceneObject* instance)
{
    if (IsNull(instance)) {
        return;
    }
    // Queuing an object twice would hand it to two renters; checking before the hook makes a
    // repeated return do nothing.
    for (const auto& h : m_idle) {
        if (h.Get() == instance) {
            return;
        }
    }
    if (m_beforeReturn) {
        m_beforeReturn(*instance);
    }
    instance->SetActive(false);
    m_idle.emplace_back(instance);
}

Task<void> ObjectPool::PreloadAsync(int count, int perFrame, CancellationToken token)
{
    const int batch = std::max(perFrame, 1);
    while (IdleCount() < count) {
        // With none idle, count 5 and perFrame 2 make 2, 2 and 1, with no wait after the last.
        for (int i = 0; i < batch && IdleCount() < count; ++i) {
            SceneObject* o = Make();
            if (o == nullptr) {
                co_return;
            }
            m_idle.emplace_back(o);
        }
        if (IdleCount() < count) {
            co_await NextFrame(FramePoint::Update, token);
        }
    }
}

void ObjectPool::Clear()
{
    for (auto& h : m_idle) {
        Destroy(h.Get());
    }
    m_idle.clear();
}

int ObjectPool::IdleCount() const
{
    // Dead handles stay queued until Rent or Clear drops them, so the queue's size may be larger.
    return static_cast<int>(std::count_if(m_idle.begin(), m_idle.end(), [](const auto& h) { return h.IsValid(); }));
}

} // namespace engine
