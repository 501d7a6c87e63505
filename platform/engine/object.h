#pragma once
// Engine objects and weak handles.
//
// Scene objects and components derive from Object. Each object owns a small
// shared life block; a Handle<T> holds that block and reads as null as soon as
// the object is destroyed (at the Destroy call, not when its memory is freed
// at the end of the frame). Never keep a raw pointer to an engine object
// across frames: keep a Handle and test it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "platform/engine/block_pool.h"

namespace engine {

namespace detail {
struct Life {
    bool alive = true;
};

// Memory for scene objects and components: blocks in size classes, cut from
// large slabs and reused once freed, so that objects made together lie
// together and a frame over many components walks memory in order. Main
// thread only. Sanitizer builds use the plain heap, which keeps every
// use-after-free visible.
void* PoolAllocate(std::size_t size);
void PoolFree(void* p, std::size_t size) noexcept;

// An allocator for the engine's small per-object lists (an object's
// components) on the same pools, so that making an object from a template
// takes nothing from the general heap. Main thread only.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept
    {
        return true;
    }
};
// Coroutine frames and the engine's small records: platform/engine/block_pool.h.
} // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static void* operator new(std::size_t size) { return detail::PoolAllocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { detail::PoolFree(p, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept
    {
        (void)size;
        ::operator delete(p, align);
    }

    // Unique per engine object for the process's life; never 0.
    int GetInstanceID() const { return m_instanceId; }
    // False from the moment Destroy was called on the object (or an ancestor).
    bool IsAlive() const { return m_alive; }
    const std::shared_ptr<detail::Life>& LifeBlock() const { return m_life; }

protected:
    void MarkDead()
    {
        m_alive = false;
        m_life->alive = false;
    }

private:
    std::shared_ptr<detail::Life> m_life;
    bool m_alive = true; // mirrors m_life->alive, read in every frame phase
    int m_instanceId = 0;
};

// The engine's null test: a null pointer and a destroyed object are both null.
inline bool IsNull(const Object* o) { return o == nullptr || !o->IsAlive(); }

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p)
        : m_ptr(p)
        , m_life(p ? p->LifeBlock() : nullptr)
    {
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other)
        : Handle(static_cast<T*>(other.Get()))
    {
    }

    // The object, or nullptr once it has been destroyed.
    T* Get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsValid() const { return Get() != nullptr; }
    void Reset() { *this = Handle(); }

    // Dynamic downcast; a null handle when the object is not a U.
    template <class U>
    Handle<U> As() const
    {
        return Handle<U>(dynamic_cast<U*>(Get()));
    }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<detail::Life> m_life;
};

} // namespace engine
