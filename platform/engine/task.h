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
// Cancellation: waits take a CancellationToken; once it is cancelled the wait
// ends with OperationCanceled at its next resume point.
//
// Compiler note (g++ 12): a lambda that captures by value, or any other class
// temporary built inside a co_await expression and passed on by conversion, is
// destroyed twice. Name such a lambda first, then await:
//     auto done = [op] { return op.IsDone(); };
//     co_await WaitUntil(done);
// Capture-by-reference lambdas and plain arguments are fine.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/cancellation.h"

namespace engine {

// ===========================================================================
// 1. Frame points and waits
// ===========================================================================

// Points of a frame at which waits resume, in frame order.
enum class FramePoint {
    AfterPhysics,     // after each fixed step's physics (0..n times a frame)
    Update,           // after all update hooks
    AfterUpdate,      // after the Update point, before the animation update
    EndOfLateUpdate,  // after all late-update hooks
    Count
};

enum class TimeKind {
    Scaled,    // Time::DeltaTime(); stops at time scale 0
    Unscaled,  // Time::UnscaledDeltaTime()
    Realtime   // the engine's real-time clock
};

namespace detail {

struct PromiseBase;

// A suspended wait, registered with the scheduler at a frame point. It lives in
// the awaiting coroutine's frame; destroying the frame unregisters it.
class Waiter {
public:
    Waiter(FramePoint point, CancellationToken token) : m_point(point), m_token(std::move(token)) {}
    virtual ~Waiter();
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    // True when the wait is over. Called once per pass of its point.
    virtual bool Poll() = 0;

    void Register(std::coroutine_handle<> handle, PromiseBase* promise);
    void ThrowIfCanceled() const
    {
        if (m_canceled) {
            throw OperationCanceled();
        }
    }

    FramePoint m_point;
    CancellationToken m_token;
    std::coroutine_handle<> m_handle;
    PromiseBase* m_promise = nullptr;
    int64_t m_frame = 0;   // frame of registration
    uint64_t m_pass = 0;   // scheduler pass of registration
    size_t m_slot = 0;
    bool m_registered = false;
    bool m_canceled = false;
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
    explicit NextFrame(CancellationToken token) : NextFrame(FramePoint::Update, std::move(token)) {}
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
    explicit NextFixedStep(CancellationToken token = {}) : WaitAwaiter(FramePoint::AfterPhysics, std::move(token)) {}
    bool Poll() override { return true; }
};

// Waits `seconds` of the given time kind, counting from the next frame (the
// frame of the call adds nothing). Resumes at `point` of the frame in which the
// sum reaches the duration. At time scale 0 a scaled delay never ends.
struct Delay : detail::WaitAwaiter<Delay> {
    explicit Delay(double seconds, TimeKind kind = TimeKind::Scaled, FramePoint point = FramePoint::Update,
                   CancellationToken token = {})
        : WaitAwaiter(point, std::move(token)), m_seconds(seconds), m_kind(kind),
          m_realStart(detail::ClockNow(TimeKind::Realtime))
    {
    }
    Delay(double seconds, TimeKind kind, CancellationToken token)
        : Delay(seconds, kind, FramePoint::Update, std::move(token))
    {
    }
    Delay(double seconds, CancellationToken token) : Delay(seconds, TimeKind::Scaled, FramePoint::Update, std::move(token)) {}
    bool Poll() override;

    double m_seconds;
    TimeKind m_kind;
    double m_elapsed = 0.0;
    double m_realStart;
    int64_t m_lastCounted = -1;
};

// Waits until `predicate` holds. It is tested at once, then once a frame at
// `point`.
struct WaitUntil : detail::WaitAwaiter<WaitUntil> {
    explicit WaitUntil(std::function<bool()> predicate, FramePoint point = FramePoint::Update,
                       CancellationToken token = {})
        : WaitAwaiter(point, std::move(token)), m_predicate(std::move(predicate))
    {
    }
    WaitUntil(std::function<bool()> predicate, CancellationToken token)
        : WaitUntil(std::move(predicate), FramePoint::Update, std::move(token))
    {
    }
    bool Ready() { return m_predicate(); }
    bool Poll() override { return detail::CurrentFrame() > m_frame && m_predicate(); }
    std::function<bool()> m_predicate;
};

// Waits while `predicate` holds (WaitUntil of its negation).
inline WaitUntil WaitWhile(std::function<bool()> predicate, FramePoint point = FramePoint::Update,
                           CancellationToken token = {})
{
    return WaitUntil([p = std::move(predicate)] { return !p(); }, point, std::move(token));
}

// ===========================================================================
// 2. Task<T>
// ===========================================================================

namespace detail {

struct RoutineState;

struct PromiseBase {
    std::coroutine_handle<> m_continuation;
    PromiseBase* m_parent = nullptr;       // the promise awaiting this one
    std::exception_ptr m_exception;
    bool m_done = false;
    bool m_detached = false;
    bool m_observed = false;
    RoutineState* m_routine = nullptr;     // set on the root of a component routine
    // Called when the body ends and nobody awaits it directly; may name a
    // coroutine to resume next (used by WhenAll).
    std::function<std::coroutine_handle<>()> m_onDone;

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { m_exception = std::current_exception(); }
};

bool IsCancellation(const std::exception_ptr& e);
void ReportUnobserved(const std::exception_ptr& e);
void TrackDetached(std::coroutine_handle<> h, bool add);
// Resumes a coroutine on behalf of `promise`, keeping track of which routine
// is executing (a routine stopped while it executes is freed afterwards).
void ResumeTracked(std::coroutine_handle<> h, PromiseBase* promise);

struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept
    {
        PromiseBase& p = h.promise();
        p.m_done = true;
        std::coroutine_handle<> next = std::noop_coroutine();
        if (p.m_continuation) {
            next = p.m_continuation;
        } else if (p.m_onDone) {
            auto fn = std::move(p.m_onDone);
            p.m_onDone = nullptr;
            next = fn();
        }
        if (p.m_detached) {
            if (p.m_exception && !p.m_observed) {
                ReportUnobserved(p.m_exception);
            }
            TrackDetached(h, false);
            h.destroy();
        }
        return next;
    }
    void await_resume() noexcept {}
};

} // namespace detail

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
    explicit Task(Handle h) : m_handle(h) {}
    Task(Task&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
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
        detail::TrackDetached(h, true);
    }

    promise_type* Promise() const { return m_handle ? &m_handle.promise() : nullptr; }

    // --- awaiting ---------------------------------------------------------
    struct Awaiter {
        Handle h;
        bool await_ready() const noexcept { return !h || h.promise().m_done; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> awaiting) noexcept
        {
            h.promise().m_continuation = awaiting;
            h.promise().m_parent = detail::PromiseOf(awaiting);
        }
        decltype(auto) await_resume()
        {
            auto& p = h.promise();
            p.m_continuation = {};
            p.m_observed = true;
            if (p.m_exception) {
                std::rethrow_exception(p.m_exception);
            }
            if constexpr (!std::is_void_v<T>) {
                return std::move(*p.m_value);
            }
        }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{m_handle}; }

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
        std::vector<std::pair<std::coroutine_handle<>, detail::PromiseBase*>> waiting;
    };

public:
    CompletionSource() : m_state(std::make_shared<State>()) {}

    template <class U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value)
    {
        if (m_state->done) {
            return false;
        }
        m_state->value.emplace(std::move(value));
        return Finish();
    }
    bool TrySetResult()
        requires std::is_void_v<T>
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

    struct Awaiter {
        std::shared_ptr<State> s;
        size_t index = 0;
        bool suspended = false;
        bool await_ready() const noexcept { return s->done; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h)
        {
            index = s->waiting.size();
            s->waiting.emplace_back(h, detail::PromiseOf(h));
            suspended = true;
        }
        decltype(auto) await_resume()
        {
            if (s->exception) {
                std::rethrow_exception(s->exception);
            }
            if constexpr (!std::is_void_v<T>) {
                return *s->value;
            }
        }
        Awaiter(std::shared_ptr<State> st) : s(std::move(st)) {}
        Awaiter(Awaiter&&) = default;
        ~Awaiter()
        {
            // A frame destroyed while waiting must not be resumed later.
            if (suspended && !s->done && index < s->waiting.size()) {
                s->waiting[index].first = {};
            }
        }
    };
    Awaiter operator co_await() const noexcept { return Awaiter(m_state); }

    // A task that ends with the source's result.
    Task<T> AsTask() const
    {
        CompletionSource copy = *this;
        co_return co_await copy;
    }

private:
    bool Finish()
    {
        m_state->done = true;
        auto waiting = std::move(m_state->waiting);
        m_state->waiting.clear();
        auto keep = m_state;
        for (auto& [h, promise] : waiting) {
            if (h) {
                detail::ResumeTracked(h, promise);
            }
        }
        return true;
    }

    std::shared_ptr<State> m_state;
};

// ===========================================================================
// 4. WhenAll
// ===========================================================================

enum class WhenAllMode {
    All,                  // ends when every task has ended
    StopAtFirstCancel     // ends as soon as one task ends cancelled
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
void RunFramePoint(FramePoint point);
// Destroys the frames of forgotten tasks that are still waiting (engine teardown).
void DestroyDetachedTasks();
size_t PendingWaitCount();
} // namespace detail

} // namespace engine
