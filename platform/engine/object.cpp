#include "platform/engine/object.h"

#include <algorithm>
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

// Coroutine frames and the engine's small records (token states, awaiter
// lists, subscriptions) may be made on any thread: size classes behind a
// lock, each cut from slabs of its own and reused once freed, so that once a
// run has had as many alive at once as it will have, nothing is allocated.
#ifndef VESK_PLAIN_HEAP
namespace {
constexpr std::size_t kBlockFineLargest = 1024; // 16-byte steps up to here
constexpr std::size_t kBlockCoarseGrain = 256;  // then 256-byte steps
constexpr std::size_t kBlockLargest = 8192;     // larger: the plain heap
constexpr std::size_t kBlockSlabBytes = 32 * 1024;
constexpr std::size_t kBlockClassCount = kBlockFineLargest / kGrain +
    (kBlockLargest - kBlockFineLargest) / kBlockCoarseGrain + 1;

struct BlockPools {
    std::mutex lock;
    std::array<SizeClass, kBlockClassCount> classes;
};
BlockPools& B()
{
    static BlockPools* pools = new BlockPools();
    return *pools;
}

// The class of a block of `size` bytes (at most kBlockLargest) and its size.
std::size_t BlockClass(std::size_t size, std::size_t& rounded)
{
    if (size <= kBlockFineLargest) {
        rounded = (size + kGrain - 1) / kGrain * kGrain;
        return rounded / kGrain;
    }
    rounded = (size + kBlockCoarseGrain - 1) / kBlockCoarseGrain * kBlockCoarseGrain;
    return kBlockFineLargest / kGrain + (rounded - kBlockFineLargest) / kBlockCoarseGrain;
}
} // namespace
#endif

void* FrameAllocate(std::size_t size)
{
#ifdef VESK_PLAIN_HEAP
    return ::operator new(size);
#else
    if (size > kBlockLargest) {
        return ::operator new(size);
    }
    std::size_t rounded = 0;
    const std::size_t index = BlockClass(size == 0 ? 1 : size, rounded);
    BlockPools& pools = B();
    const std::lock_guard guard(pools.lock);
    SizeClass& c = pools.classes[index];
    if (c.free != nullptr) {
        FreeBlock* b = c.free;
        c.free = b->next;
        return b;
    }
    if (c.cursor == nullptr || c.cursor + rounded > c.end) {
        const std::size_t slab = std::max(kBlockSlabBytes, rounded * 4);
        c.cursor = static_cast<char*>(::operator new(slab));
        c.end = c.cursor + slab;
    }
    void* p = c.cursor;
    c.cursor += rounded;
    return p;
#endif
}

void FrameFree(void* p, std::size_t size) noexcept
{
#ifdef VESK_PLAIN_HEAP
    (void)size;
    ::operator delete(p);
#else
    if (p == nullptr) {
        return;
    }
    if (size > kBlockLargest) {
        ::operator delete(p);
        return;
    }
    std::size_t rounded = 0;
    const std::size_t index = BlockClass(size == 0 ? 1 : size, rounded);
    BlockPools& pools = B();
    const std::lock_guard guard(pools.lock);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = pools.classes[index].free;
    pools.classes[index].free = b;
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
