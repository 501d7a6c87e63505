#pragma once
// Small blocks for the engine's own records: coroutine frames, cancellation
// token states and their callbacks, awaiter lists, subscriptions and observer
// entries. Blocks come in size classes cut from slabs and are kept for reuse
// once freed (from any thread, behind one lock), so a frame that starts a
// routine, takes a token or subscribes allocates nothing once as many were
// alive at once before. Sanitizer builds use the plain heap, which keeps every
// use after free visible.
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::detail {

// Blocks are aligned to 16 bytes.
void* FrameAllocate(std::size_t size);
void FrameFree(void* p, std::size_t size) noexcept;

template <class T>
struct BlockAllocator {
    static_assert(alignof(T) <= 16, "blocks are aligned to 16 bytes");
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(FrameAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FrameFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A shared object whose control block and value live in one pooled block.
template <class T, class... Args>
std::shared_ptr<T> MakeBlockShared(Args&&... args)
{
    return std::allocate_shared<T>(BlockAllocator<T>(), std::forward<Args>(args)...);
}

template <class T>
using BlockVector = std::vector<T, BlockAllocator<T>>;

// A move-only callable taking no argument, kept inline when it fits
// (captures up to kInline bytes, which covers a std::function, a handle or a
// shared pointer and a few more words), else in a pooled block; std::function
// would take the heap for any capture that is not trivially copyable.
// Callback runs a step, Predicate answers a test.
template <class R>
class InlineCallable {
public:
    static constexpr std::size_t kInline = 48;

    InlineCallable() noexcept = default;
    InlineCallable(std::nullptr_t) noexcept {}
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineCallable> && std::is_invocable_r_v<R, D&>>>
    InlineCallable(F&& f)
    {
        if constexpr (std::is_same_v<D, std::function<R()>> || std::is_pointer_v<D>) {
            if (!f) {
                return;
            }
        }
        if constexpr (sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<D>) {
            ::new (static_cast<void*>(m_inline)) D(std::forward<F>(f));
            m_ops = &InlineOps<D>::ops;
        } else {
            void* block = FrameAllocate(sizeof(D));
            try {
                ::new (block) D(std::forward<F>(f));
            } catch (...) {
                FrameFree(block, sizeof(D));
                throw;
            }
            m_outside = block;
            m_ops = &OutsideOps<D>::ops;
        }
    }
    InlineCallable(InlineCallable&& o) noexcept { MoveFrom(o); }
    InlineCallable& operator=(InlineCallable&& o) noexcept
    {
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    InlineCallable& operator=(std::nullptr_t) noexcept
    {
        Reset();
        return *this;
    }
    InlineCallable(const InlineCallable&) = delete;
    InlineCallable& operator=(const InlineCallable&) = delete;
    ~InlineCallable() { Reset(); }

    explicit operator bool() const noexcept { return m_ops != nullptr; }
    // Calling an empty one throws std::bad_function_call, as std::function does.
    R operator()()
    {
        if (m_ops == nullptr) {
            throw std::bad_function_call();
        }
        return m_ops->call(Target());
    }

    void Reset() noexcept
    {
        if (m_ops != nullptr) {
            const Ops* ops = m_ops;
            m_ops = nullptr;
            ops->destroy(this);
        }
    }

private:
    struct Ops {
        R (*call)(void* target);
        void (*destroy)(InlineCallable* self) noexcept;
        void (*move)(InlineCallable* to, InlineCallable* from) noexcept; // null: the pointer moves
    };
    template <class D>
    struct InlineOps {
        static R Call(void* t) { return static_cast<R>((*static_cast<D*>(t))()); }
        static void Destroy(InlineCallable* self) noexcept { std::launder(reinterpret_cast<D*>(self->m_inline))->~D(); }
        static void Move(InlineCallable* to, InlineCallable* from) noexcept
        {
            D* src = std::launder(reinterpret_cast<D*>(from->m_inline));
            ::new (static_cast<void*>(to->m_inline)) D(std::move(*src));
            src->~D();
        }
        static constexpr Ops ops{&Call, &Destroy, &Move};
    };
    template <class D>
    struct OutsideOps {
        static R Call(void* t) { return static_cast<R>((*static_cast<D*>(t))()); }
        static void Destroy(InlineCallable* self) noexcept
        {
            static_cast<D*>(self->m_outside)->~D();
            FrameFree(self->m_outside, sizeof(D));
        }
        static constexpr Ops ops{&Call, &Destroy, nullptr};
    };

    void* Target() noexcept { return m_ops->move != nullptr ? static_cast<void*>(m_inline) : m_outside; }
    void MoveFrom(InlineCallable& o) noexcept
    {
        if (o.m_ops == nullptr) {
            return;
        }
        if (o.m_ops->move != nullptr) {
            o.m_ops->move(this, &o);
        } else {
            m_outside = o.m_outside;
        }
        m_ops = std::exchange(o.m_ops, nullptr);
    }

    const Ops* m_ops = nullptr;
    union {
        alignas(std::max_align_t) unsigned char m_inline[kInline];
        void* m_outside;
    };
};

using Callback = InlineCallable<void>;
using Predicate = InlineCallable<bool>;

} // namespace engine::detail
