#pragma once
// Routines and awaited tasks as C++20 coroutines.
//
// Sections:
//   1. Frame points and the waits (NextFrame, Yield, Delay, WaitUntil, ...)
//   2. Task<T>: an eagerly started, awaitable coroutine
//   3. CompletionSource<T>
//   4. WhenAll
//   5. Unobserved failures
//
// Every coroutine runs on the main thread. A Task starts at once: its first
// step runs inside the call that creates it, up to its first wait. A wait
// resumes the task at a named point of a later frame (see FramePoint). A wait
// registered in frame F is looked at no earlier than frame F + 1, except
// Yield and NextFixedStep, which resume at the next pass of their point.
//
// Ownership: a Task object owns its coroutine frame. Destroying a Task that
// has not finished destroys its frame at its current wait, so nothing after
// that wait runs (this is how component routines are stopped). Forget()
// detaches a task: it runs on and frees itself when it ends; a failure then
// goes to the unobserved-failure handler, which drops cancellations.
//
// Awaiting: any number of coroutines may await one task or completion source;
// all resume, in the order they began to wait. An awaiting coroutine that is
// destroyed first (its routine stopped) simply leaves the wait. A task
// destroyed before it ends fails its awaiters with AbandonedTask at their next
// Update point. A routine that fails is reported to the unobserved-failure
// handler in the frame it fails.
//
// Cancellation: waits take a CancellationToken (tasks and completion sources
// through WithCancellation); once it is cancelled the wait ends with
// OperationCanceled at its next resume point.
//
// Compiler note (g++ 12): a lambda that captures by value, or any other class
// temporary built inside a co_await expression and passed on by conversion, is
// destroyed twice. Name such a lambda first, then await:
//     auto done = [op] { return op.IsDone(); };
//     co_await WaitUntil(done);
// Capture-by-reference lambdas and plain arguments are fine. A local of class
// type read after a wait was once read from a stale stack slot instead of the
// frame (a token kept across the waits of a timer loop, -O2, in one
// translation unit with this file's sources; platform/engine/reactive.cpp):
// where a value can be had again cheaply, take it again after the wait.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/block_pool.h"
#include "platform/engine/cancellation.h"

namespace engine {

// ===========================================================================
// 1. Frame points and waits
// ===========================================================================

// Points of a frame at which waits resume, in frame order.
enum class FramePoint {
    AfterPhysics,    // after each fixed step's physics (0..n times a frame)
    Update,          // after all update hooks
    AfterUpdate,     // after the Update point, before the animation update
    EndOfLateUpdate, // after all late-update hooks
    Count
};

enum class TimeKind {
    Scaled,   // Time::DeltaTime(); stops at time scale 0
    Unscaled, // Time::UnscaledDeltaTime()
    Realtime  // the engine's real-time clock
};

namespace detail {

struct PromiseBase;

// A suspended wait, registered with the scheduler at a frame point. It lives in
// the awaiting coroutine's frame; destroying the frame unregisters it.
class Waiter {
public:
    Waiter(FramePoint point, CancellationToken token)
        : m_point(point)
        , m_token(std::move(token))
    {
    }
    virtual ~Waiter();
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    // True when the wait is over. Called once per pass of its point.
    virtual bool Poll() = 0;

    // Waits counting unscaled or real time also end in frames that run no
    // fixed step (see RunFramePoint).
    virtual bool CountsUnscaledTime() const { return false; }

    void Register(std::coroutine_handle<> handle, PromiseBase* promise);
    // Leaves the scheduler's list; nothing when not registered.
    void Unregister();
    void ThrowIfCanceled() const
    {
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
        if (m_canceled) {
            throw OperationCanceled();
        }
    }

    FramePoint m_point;
    CancellationToken m_token;
    std::coroutine_handle<> m_handle;
    PromiseBase* m_promise = nullptr;
    int64_t m_frame = 0; // frame of registration
    uint64_t m_pass = 0; // scheduler pass of registration
    size_t m_slot = 0;
    bool m_registered = false;
    bool m_canceled = false;
    std::exception_ptr m_failure; // Poll threw; the awaiting coroutine gets it
};

// Stores the promise when the awaiting coroutine is one of ours.
template <class P>
PromiseBase* PromiseOf(std::coroutine_handle<P> h)
{
    if constexpr (std::is_base_of_v<PromiseBase, P>) {
        return &h.promise();
    } else {
        return nullptr;
    }
}

template <class Derived>
struct WaitAwaiter : Waiter {
    using Waiter::Waiter;
    bool await_ready() { return m_token.IsCancellationRequested() ? false : static_cast<Derived*>(this)->Ready(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        Register(h, PromiseOf(h));
    }
    void await_resume() const { ThrowIfCanceled(); }
    bool Ready() { return false; }
};

int64_t CurrentFrame();
uint64_t CurrentPass();
double ClockNow(TimeKind kind);
float FrameDelta(TimeKind kind, FramePoint point);

} // namespace detail

// Resumes at `point` in the next frame.
struct NextFrame : detail::WaitAwaiter<NextFrame> {
    explicit NextFrame(FramePoint point = FramePoint::Update, CancellationToken token = {})
        : WaitAwaiter(point, std::move(token))
    {
    }
    explicit NextFrame(CancellationToken token)
        : NextFrame(FramePoint::Update, std::move(token))
    {
    }
    bool Poll() override { return detail::CurrentFrame() > m_frame; }
};

// Resumes at the next pass of `point`: later in this frame when the point is
// still ahead, else in the next frame.
struct Yield : detail::WaitAwaiter<Yield> {
    explicit Yield(FramePoint point = FramePoint::Update, CancellationToken token = {})
        : WaitAwaiter(point, std::move(token))
    {
    }
    bool Poll() override { return true; }
};

// Resumes at the after-physics point of the next fixed step.
struct NextFixedStep : detail::WaitAwaiter<NextFixedStep> {
    explicit NextFixedStep(CancellationToken token = {})
        : WaitAwaiter(FramePoint::AfterPhysics, std::move(token))
    {
    }
    bool Poll() override { return true; }
};

// Waits `seconds` of the given time kind, counting from the next frame (the
// frame of the call adds nothing). Resumes at `point` of the frame in which the
// sum reaches the duration. At time scale 0 a scaled delay never ends.
struct Delay : detail::WaitAwaiter<Delay> {
    explicit Delay(double seconds, TimeKind kind = TimeKind::Scaled, FramePoint point = FramePoint::Update,
                   CancellationToken token = {})
        : WaitAwaiter(point, std::move(token))
        , m_seconds(seconds)
        , m_kind(kind)
        , m_realStart(detail::ClockNow(TimeKind::Realtime))
    {
    }
    Delay(double seconds, TimeKind kind, CancellationToken token)
        : Delay(seconds, kind, FramePoint::Update, std::move(token))
    {
    }
    Delay(double seconds, CancellationToken token)
        : Delay(seconds, TimeKind::Scaled, FramePoint::Update, std::move(token))
    {
    }
    bool Poll() override;
    bool CountsUnscaledTime() const override { return m_kind != TimeKind::Scaled; }

    double m_seconds;
    TimeKind m_kind;
    double m_elapsed = 0.0;
    double m_realStart;
    int64_t m_lastCounted = -1;
};

namespace detail {
// Whether a wait may take `F` as its test: any callable answering bool,
// passed by name, or as a temporary whose destruction does nothing (a lambda
// that captures only pointers and plain values) or as a Predicate. g++ 12
// destroys a temporary of a co_await expression twice (the compiler note
// above): a temporary lambda that captures a handle would give its object's
// life record back one time too many, and the record would be freed under
// the handles still reading it; such a lambda is refused here, so it has to
// be named first.
template <class F>
inline constexpr bool kWaitTest =
    std::is_invocable_r_v<bool, std::decay_t<F>&> &&
    (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>> ||
     std::is_same_v<std::decay_t<F>, Predicate>);
} // namespace detail

// Waits until `predicate` holds. It is tested at once, then once a frame at
// `point`.
struct WaitUntil : detail::WaitAwaiter<WaitUntil> {
    template <class F, class = std::enable_if_t<detail::kWaitTest<F>>>
    explicit WaitUntil(F&& predicate, FramePoint point = FramePoint::Update, CancellationToken token = {})
        : WaitAwaiter(point, std::move(token))
        , m_predicate(std::forward<F>(predicate))
    {
    }
    template <class F, class = std::enable_if_t<detail::kWaitTest<F>>>
    WaitUntil(F&& predicate, CancellationToken token)
        : WaitUntil(std::forward<F>(predicate), FramePoint::Update, std::move(token))
    {
    }
    bool Ready() { return m_predicate(); }
    bool Poll() override { return detail::CurrentFrame() > m_frame && m_predicate(); }
    detail::Predicate m_predicate; // kept inline: a wait allocates nothing for its test
};

// Waits while `predicate` holds (WaitUntil of its negation); takes its test
// as WaitUntil does.
template <class F, class = std::enable_if_t<detail::kWaitTest<F>>>
WaitUntil WaitWhile(F&& predicate, FramePoint point = FramePoint::Update, CancellationToken token = {})
{
    detail::Predicate test(std::forward<F>(predicate));
    return WaitUntil(detail::Predicate([p = std::move(test)]() mutable { return !p(); }), point, std::move(token));
}

// ===========================================================================
// 2. Task<T>
// ===========================================================================

namespace detail {

struct RoutineState;
struct PromiseBase;
class AwaitNode;

// The coroutines awaiting one task or completion source, in await order.
// Shared between the awaited side and its awaiters, so either may go first.
struct AwaitList {
    BlockVector<AwaitNode*> nodes;
    bool ended = false;           // the awaited side ended; its outcome is final
    std::exception_ptr exception; // the failure it ended with
};

// One coroutine awaiting a task or a completion source. It lives in the
// awaiting frame, and destroying that frame takes it off the list, so the
// awaited side never resumes freed memory. It is registered with the
// scheduler (at the Update point) only when its token can be cancelled or the
// awaited task was destroyed first, so that such a wait still ends.
class AwaitNode : public Waiter {
public:
    explicit AwaitNode(CancellationToken token)
        : Waiter(FramePoint::Update, std::move(token))
    {
    }
    // Moves only an awaiter whose wait has not begun (one held in an optional
    // until it is awaited); the moved-to node starts fresh.
    AwaitNode(AwaitNode&& o) noexcept
        : Waiter(o.m_point, o.m_token)
    {
    }
    AwaitNode& operator=(AwaitNode&&) = delete;
    ~AwaitNode() override { Leave(); }
    bool Poll() override { return m_abandoned; }

    void Join(std::shared_ptr<AwaitList> list, std::coroutine_handle<> handle, PromiseBase* promise);
    void Leave();
    // Called when the awaited side ended, after the node left the list; true
    // when the awaiting coroutine is to resume now.
    virtual bool Wake() { return true; }

    std::shared_ptr<AwaitList> m_list;
    bool m_inList = false;
    bool m_abandoned = false; // the awaited task was destroyed before this node resumed
};

// Resumes every node of the list in await order (each leaves the list first).
// Safe when a resumed coroutine destroys the awaited side or other awaiters.
void WakeAll(std::shared_ptr<AwaitList> list);

struct PromiseBase {
    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;
    // A task destroyed while awaited ends its awaiters with AbandonedTask at
    // their next Update point.
    ~PromiseBase();

    std::shared_ptr<AwaitList> m_awaiters; // made at the first suspended await
    std::exception_ptr m_exception;
    bool m_done = false;
    bool m_detached = false;
    bool m_observed = false;
    RoutineState* m_routine = nullptr;               // set on the root of a component routine
    size_t m_detachedSlot = static_cast<size_t>(-1); // in the list of detached frames

    // Coroutine frames are kept for reuse once freed (plain heap under the
    // sanitizers): a routine started every frame allocates nothing once
    // there are enough.
    static void* operator new(std::size_t size) { return FrameAllocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { FrameFree(p, size); }

    std::shared_ptr<AwaitList> Awaiters()
    {
        if (!m_awaiters) {
            m_awaiters = MakeBlockShared<AwaitList>();
        }
        return m_awaiters;
    }

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { m_exception = std::current_exception(); }
};

bool IsCancellation(const std::exception_ptr& e);
void ReportUnobserved(const std::exception_ptr& e);
void TrackDetached(std::coroutine_handle<> h, PromiseBase& p, bool add);
// Resumes a coroutine on behalf of `promise`, keeping track of which routine
// is executing (a routine stopped while it executes is freed afterwards). A
// coroutine of a routine stopped meanwhile is not resumed.
void ResumeTracked(std::coroutine_handle<> h, PromiseBase* promise);
// The body of `h` ended: resume its awaiters, report a failed routine, free a
// detached frame. `p` may be freed when this returns.
void FinishPromise(PromiseBase& p, std::coroutine_handle<> h) noexcept;

struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept
    {
        // Nothing of this awaiter is touched afterwards: an awaiter resumed
        // inside may destroy the finished frame.
        FinishPromise(h.promise(), h);
    }
    void await_resume() noexcept {}
};

} // namespace detail

// What a wait on a task gets when the task was destroyed before it ended
// (its owner dropped it, or the owning component went away).
class AbandonedTask : public std::exception {
public:
    const char* what() const noexcept override { return "the awaited task was destroyed before it ended"; }
};

template <class T = void>
class Task;

namespace detail {

template <class T>
struct TaskPromise : PromiseBase {
    std::optional<T> m_value;
    Task<T> get_return_object() noexcept;
    FinalAwaiter final_suspend() noexcept { return {}; }
    template <class U>
    void return_value(U&& v)
    {
        m_value.emplace(std::forward<U>(v));
    }
};

template <>
struct TaskPromise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
};

} // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h)
        : m_handle(h)
    {
    }
    Task(Task&& o) noexcept
        : m_handle(std::exchange(o.m_handle, {}))
    {
    }
    Task& operator=(Task&& o) noexcept
    {
        if (this != &o) {
            Release();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    bool Valid() const { return static_cast<bool>(m_handle); }
    bool IsCompleted() const { return !m_handle || m_handle.promise().m_done; }
    bool IsFaulted() const
    {
        return m_handle && m_handle.promise().m_done && m_handle.promise().m_exception &&
            !detail::IsCancellation(m_handle.promise().m_exception);
    }
    bool IsCanceled() const
    {
        return m_handle && m_handle.promise().m_done && detail::IsCancellation(m_handle.promise().m_exception);
    }
    bool IsSucceeded() const { return m_handle && m_handle.promise().m_done && !m_handle.promise().m_exception; }

    // The failure of a finished task (marks it observed), or null.
    std::exception_ptr Exception() const
    {
        if (!m_handle || !m_handle.promise().m_done) {
            return nullptr;
        }
        m_handle.promise().m_observed = true;
        return m_handle.promise().m_exception;
    }

    // The result of a task that succeeded; rethrows its failure.
    decltype(auto) Result() const
    {
        auto& p = m_handle.promise();
        p.m_observed = true;
        if (p.m_exception) {
            std::rethrow_exception(p.m_exception);
        }
        if constexpr (!std::is_void_v<T>) {
            return *p.m_value;
        }
    }

    // Lets the task run on by itself; see the file comment.
    void Forget()
    {
        if (!m_handle) {
            return;
        }
        auto h = std::exchange(m_handle, {});
        auto& p = h.promise();
        if (p.m_done) {
            if (p.m_exception && !p.m_observed) {
                detail::ReportUnobserved(p.m_exception);
            }
            h.destroy();
            return;
        }
        p.m_detached = true;
        detail::TrackDetached(h, p, true);
    }

    promise_type* Promise() const { return m_handle ? &m_handle.promise() : nullptr; }

    // --- awaiting ---------------------------------------------------------
    // Any number of coroutines may await one task; each resumes when it ends,
    // in the order they began to wait. An awaiter destroyed first simply
    // leaves. A task destroyed before it ends fails its awaiters with
    // AbandonedTask.
    struct Awaiter : detail::AwaitNode {
        Handle h;
        Awaiter(Handle handle, CancellationToken token)
            : AwaitNode(std::move(token))
            , h(handle)
        {
        }
        bool await_ready() const noexcept { return !m_token.IsCancellationRequested() && (!h || h.promise().m_done); }
        template <class P>
        void await_suspend(std::coroutine_handle<P> awaiting)
        {
            if (!h || h.promise().m_done) {
                Register(awaiting, detail::PromiseOf(awaiting)); // cancelled already
                return;
            }
            Join(h.promise().Awaiters(), awaiting, detail::PromiseOf(awaiting));
        }
        decltype(auto) await_resume()
        {
            Leave();
            ThrowIfCanceled();
            if (m_abandoned || !h) {
                if constexpr (std::is_void_v<T>) {
                    if (m_list && m_list->ended) {
                        // It ended, then its owner freed it before this awaiter ran.
                        if (m_list->exception) {
                            std::rethrow_exception(m_list->exception);
                        }
                        return;
                    }
                    if (!h) {
                        return;
                    }
                }
                throw AbandonedTask();
            }
            auto& p = h.promise();
            p.m_observed = true;
            if (p.m_exception) {
                std::rethrow_exception(p.m_exception);
            }
            if constexpr (!std::is_void_v<T>) {
                if constexpr (std::is_copy_constructible_v<T>) {
                    // Others still to resume read the value too.
                    if (p.m_awaiters && !p.m_awaiters->nodes.empty()) {
                        return T(*p.m_value);
                    }
                }
                return T(std::move(*p.m_value));
            }
        }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter(m_handle, {}); }
    // Awaits the task until `token` is cancelled; the wait then ends with
    // OperationCanceled at its next Update point (the task runs on).
    Awaiter WithCancellation(CancellationToken token) const& noexcept { return Awaiter(m_handle, std::move(token)); }

private:
    void Release()
    {
        if (!m_handle) {
            return;
        }
        auto& p = m_handle.promise();
        if (p.m_done && p.m_exception && !p.m_observed) {
            detail::ReportUnobserved(p.m_exception);
        }
        m_handle.destroy();
        m_handle = {};
    }

    Handle m_handle;
};

// A finished task, for functions that answer at once.
inline Task<void> CompletedTask() { co_return; }

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() noexcept
{
    return Task<T>(Task<T>::Handle::from_promise(*this));
}

inline Task<void> detail::TaskPromise<void>::get_return_object() noexcept
{
    return Task<void>(Task<void>::Handle::from_promise(*this));
}

namespace detail {

// A component routine: the Task that owns its root frame, and its fate.
struct RoutineState {
    Task<void> task;
    uint64_t id = 0;
    bool killPending = false;
    bool Done() const { return task.IsCompleted(); }
};

// Stops a routine: frees its frame now, or, when it is executing right now,
// as soon as it has suspended.
void KillRoutine(const std::shared_ptr<RoutineState>& routine);

} // namespace detail

// ===========================================================================
// 3. CompletionSource<T>
// ===========================================================================

// A one-shot result that tasks can await. Awaiting coroutines resume inside
// the TrySet... call that completes the source.
template <class T = void>
class CompletionSource {
    struct State {
        bool done = false;
        std::exception_ptr exception;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        detail::AwaitList waiting;
    };

public:
    CompletionSource()
        : m_state(detail::MakeBlockShared<State>())
    {
    }

    template <class U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(U value)
    {
        if (m_state->done) {
            return false;
        }
        m_state->value.emplace(std::move(value));
        return Finish();
    }
    bool TrySetResult() requires std::is_void_v<T>
    {
        if (m_state->done) {
            return false;
        }
        m_state->value.emplace(true);
        return Finish();
    }
    bool TrySetException(std::exception_ptr e)
    {
        if (m_state->done) {
            return false;
        }
        m_state->exception = std::move(e);
        return Finish();
    }
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceled())); }
    bool IsCompleted() const { return m_state->done; }

    struct Awaiter : detail::AwaitNode {
        std::shared_ptr<State> s;
        Awaiter(std::shared_ptr<State> st, CancellationToken token)
            : AwaitNode(std::move(token))
            , s(std::move(st))
        {
        }
        bool await_ready() const noexcept { return !m_token.IsCancellationRequested() && s->done; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h)
        {
            if (s->done) {
                Register(h, detail::PromiseOf(h)); // cancelled already
                return;
            }
            // The list lives in the state; the awaiter keeps the state alive.
            Join(std::shared_ptr<detail::AwaitList>(s, &s->waiting), h, detail::PromiseOf(h));
        }
        decltype(auto) await_resume()
        {
            Leave();
            ThrowIfCanceled();
            if (s->exception) {
                std::rethrow_exception(s->exception);
            }
            if constexpr (!std::is_void_v<T>) {
                return *s->value;
            }
        }
    };
    Awaiter operator co_await() const noexcept { return Awaiter(m_state, {}); }
    // Awaits the result until `token` is cancelled; the wait then ends with
    // OperationCanceled at its next Update point.
    Awaiter WithCancellation(CancellationToken token) const noexcept { return Awaiter(m_state, std::move(token)); }

    // A task that ends with the source's result.
    Task<T> AsTask() const
    {
        CompletionSource copy = *this;
        co_return co_await copy;
    }
    Task<T> AsTask(CancellationToken token) const
    {
        CompletionSource copy = *this;
        co_return co_await copy.WithCancellation(std::move(token));
    }

private:
    bool Finish()
    {
        m_state->done = true;
        m_state->waiting.ended = true;
        m_state->waiting.exception = m_state->exception;
        detail::WakeAll(std::shared_ptr<detail::AwaitList>(m_state, &m_state->waiting));
        return true;
    }

    std::shared_ptr<State> m_state;
};

// ===========================================================================
// 4. WhenAll
// ===========================================================================

enum class WhenAllMode {
    All,              // ends when every task has ended
    StopAtFirstCancel // ends as soon as one task ends cancelled
};

// Ends when all tasks have ended (or, in StopAtFirstCancel mode, at the first
// cancelled one: the others are then stopped with the when-all's frame).
// Afterwards rethrows the first failure in list order; cancellations count
// as failures (OperationCanceled).
Task<void> WhenAll(std::vector<Task<void>> tasks, WhenAllMode mode = WhenAllMode::All);

// ===========================================================================
// 5. Unobserved failures
// ===========================================================================

// The one handler of failures that nobody awaits (a forgotten task that
// failed, a finished task destroyed without its failure being read).
// Cancellations never reach it. The default handler logs an error.
void SetUnobservedExceptionHandler(std::function<void(std::exception_ptr)> handler);

namespace detail {
// Scheduler entry points, used by the engine's frame loop.
// `unscaledOnly`: the after-physics pass of a frame that ran no fixed step,
// where only the waits counting unscaled or real time are looked at.
void RunFramePoint(FramePoint point, bool unscaledOnly = false);
// Destroys the frames of forgotten tasks that are still waiting (engine teardown).
void DestroyDetachedTasks();
size_t PendingWaitCount();
} // namespace detail

} // namespace engine
