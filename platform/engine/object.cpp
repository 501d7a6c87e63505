#include "platform/engine/object.h"

#include <array>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VESK_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_PLAIN_HEAP 1
#endif
#endif

namespace engine {
namespace {
int g_nextInstanceId = 0;

#ifndef VESK_PLAIN_HEAP
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
};

struct Pools {
    std::array<SizeClass, kLargest / kGrain + 1> classes;
};

// Never freed: blocks may be returned during static destruction.
Pools& P()
{
    static Pools* pools = new Pools();
    return *pools;
}
#endif

} // namespace

namespace detail {

void* PoolAllocate(std::size_t size)
{
#ifdef VESK_PLAIN_HEAP
    return ::operator new(size);
#else
    if (size > kLargest) {
        return ::operator new(size);
    }
    const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
    SizeClass& c = P().classes[rounded / kGrain];
    if (c.free != nullptr) {
        FreeBlock* b = c.free;
        c.free = b->next;
        return b;
    }
    if (c.cursor == nullptr || c.cursor + rounded > c.end) {
        c.cursor = static_cast<char*>(::operator new(kSlabBytes));
        c.end = c.cursor + kSlabBytes;
    }
    void* p = c.cursor;
    c.cursor += rounded;
    return p;
#endif
}

void PoolFree(void* p, std::size_t size) noexcept
{
#ifdef VESK_PLAIN_HEAP
    (void)size;
    ::operator delete(p);
#else
    if (p == nullptr) {
        return;
    }
    if (size > kLargest) {
        (void)size;
        ::operator delete(p);
        return;
    }
    const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
    SizeClass& c = P().classes[rounded / kGrain];
    auto* b = static_cast<FreeBlock*>(p);
    b->next = c.free;
    c.free = b;
#endif
}

// Coroutine frames may be made on any thread: one list of freed frames per
// size class behind a lock. Freed frames are kept for the next ones.
#ifndef VESK_PLAIN_HEAP
namespace {
struct FramePools {
    std::mutex lock;
    std::array<FreeBlock*, kLargest / kGrain + 1> free{};
};
FramePools& F()
{
    static FramePools* pools = new FramePools();
    return *pools;
}
} // namespace
#endif

void* FrameAllocate(std::size_t size)
{
#ifdef VESK_PLAIN_HEAP
    return ::operator new(size);
#else
    if (size > kLargest) {
        return ::operator new(size);
    }
    const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
    FramePools& f = F();
    {
        const std::lock_guard guard(f.lock);
        FreeBlock*& head = f.free[rounded / kGrain];
        if (head != nullptr) {
            FreeBlock* b = head;
            head = b->next;
            return b;
        }
    }
    return ::operator new(rounded);
#endif
}

void FrameFree(void* p, std::size_t size) noexcept
{
#ifdef VESK_PLAIN_HEAP
    (void)size;
    ::operator delete(p);
#else
    if (size > kLargest) {
        ::operator delete(p);
        return;
    }
    const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
    FramePools& f = F();
    const std::lock_guard guard(f.lock);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = f.free[rounded / kGrain];
    f.free[rounded / kGrain] = b;
#endif
}

} // namespace detail

namespace {
// Puts the life blocks (shared with handles) in the pools too.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&)
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(detail::PoolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { detail::PoolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const
    {
        return true;
    }
};
} // namespace

Object::Object()
    : m_life(std::allocate_shared<detail::Life>(PoolAllocator<detail::Life>()))
    , m_instanceId(++g_nextInstanceId)
{
}

Object::~Object() { m_life->alive = false; }

} // namespace engine
