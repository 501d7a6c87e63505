#include "platform/engine/task.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace engine {
namespace detail {
namespace {

struct Scheduler {
    std::array<std::vector<Waiter*>, static_cast<size_t>(FramePoint::Count)> lists;
    std::array<bool, static_cast<size_t>(FramePoint::Count)> holes{};
    uint64_t pass = 0;
    std::vector<PromiseBase*> executing;
    std::vector<std::shared_ptr<RoutineState>> deferredKills;
    std::unordered_set<void*> detached;
    std::function<void(std::exception_ptr)> unobserved;
};

Scheduler& S()
{
    static Scheduler s;
    return s;
}

PromiseBase* RootOf(PromiseBase* p)
{
    while (p && p->m_parent) {
        p = p->m_parent;
    }
    return p;
}

bool IsExecuting(const RoutineState& r)
{
    const PromiseBase* root = r.task.Promise();
    const auto& ex = S().executing;
    return root && std::find(ex.begin(), ex.end(), root) != ex.end();
}

void RunDeferredKills()
{
    auto& kills = S().deferredKills;
    for (size_t i = 0; i < kills.size();) {
        if (!IsExecuting(*kills[i])) {
            auto r = kills[i];
            kills.erase(kills.begin() + static_cast<std::ptrdiff_t>(i));
            r->task = Task<void>();
        } else {
            ++i;
        }
    }
}

} // namespace

int64_t CurrentFrame() { return Time::FrameCount(); }
uint64_t CurrentPass() { return S().pass; }

double ClockNow(TimeKind kind)
{
    switch (kind) {
    case TimeKind::Scaled:
        return Time::TimeSinceStart();
    case TimeKind::Unscaled:
        return Time::UnscaledTime();
    case TimeKind::Realtime:
        return Time::RealtimeSinceStartup();
    }
    return 0.0;
}

float FrameDelta(TimeKind kind, FramePoint point)
{
    if (point == FramePoint::AfterPhysics) {
        // One fixed step of scaled time has passed at each after-physics pass.
        return kind == TimeKind::Scaled ? Time::FixedDeltaTime()
                                        : Time::FixedDeltaTime() / std::max(Time::TimeScale(), 1e-6f);
    }
    return kind == TimeKind::Scaled ? Time::DeltaTime() : Time::UnscaledDeltaTime();
}

Waiter::~Waiter()
{
    if (m_registered) {
        auto& list = S().lists[static_cast<size_t>(m_point)];
        if (m_slot < list.size() && list[m_slot] == this) {
            list[m_slot] = nullptr;
            S().holes[static_cast<size_t>(m_point)] = true;
        }
        m_registered = false;
    }
}

void Waiter::Register(std::coroutine_handle<> handle, PromiseBase* promise)
{
    m_handle = handle;
    m_promise = promise;
    m_frame = CurrentFrame();
    m_pass = S().pass;
    auto& list = S().lists[static_cast<size_t>(m_point)];
    m_slot = list.size();
    list.push_back(this);
    m_registered = true;
}

bool IsCancellation(const std::exception_ptr& e)
{
    if (!e) {
        return false;
    }
    try {
        std::rethrow_exception(e);
    } catch (const OperationCanceled&) {
        return true;
    } catch (...) {
        return false;
    }
}

void ReportUnobserved(const std::exception_ptr& e)
{
    if (!e || IsCancellation(e)) {
        return;
    }
    if (S().unobserved) {
        S().unobserved(e);
        return;
    }
    std::string what = "unknown failure";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    Log::Error("unobserved task failure: " + what);
}

void TrackDetached(std::coroutine_handle<> h, bool add)
{
    if (add) {
        S().detached.insert(h.address());
    } else {
        S().detached.erase(h.address());
    }
}

void ResumeTracked(std::coroutine_handle<> h, PromiseBase* promise)
{
    PromiseBase* root = RootOf(promise);
    S().executing.push_back(root);
    h.resume();
    S().executing.pop_back();
    if (!S().deferredKills.empty()) {
        RunDeferredKills();
    }
}

void KillRoutine(const std::shared_ptr<RoutineState>& routine)
{
    if (!routine || !routine->task.Valid()) {
        return;
    }
    if (IsExecuting(*routine)) {
        if (!routine->killPending) {
            routine->killPending = true;
            S().deferredKills.push_back(routine);
        }
        return;
    }
    routine->task = Task<void>();
}

void RunFramePoint(FramePoint point)
{
    Scheduler& s = S();
    const uint64_t pass = ++s.pass;
    auto& list = s.lists[static_cast<size_t>(point)];
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Waiter* w = list[i];
        if (w == nullptr || w->m_pass >= pass) {
            continue;
        }
        bool ready;
        if (w->m_token.IsCancellationRequested()) {
            w->m_canceled = true;
            ready = true;
        } else {
            ready = w->Poll();
        }
        if (!ready) {
            continue;
        }
        list[i] = nullptr;
        s.holes[static_cast<size_t>(point)] = true;
        w->m_registered = false;
        ResumeTracked(w->m_handle, w->m_promise);
    }
    if (s.holes[static_cast<size_t>(point)]) {
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] != nullptr) {
                list[i]->m_slot = out;
                list[out++] = list[i];
            }
        }
        list.resize(out);
        s.holes[static_cast<size_t>(point)] = false;
    }
}

void DestroyDetachedTasks()
{
    // Destroying one frame can finish or destroy others; take them one by one.
    while (!S().detached.empty()) {
        void* address = *S().detached.begin();
        S().detached.erase(S().detached.begin());
        std::coroutine_handle<>::from_address(address).destroy();
    }
    S().deferredKills.clear();
}

size_t PendingWaitCount()
{
    size_t n = 0;
    for (const auto& list : S().lists) {
        n += static_cast<size_t>(std::count_if(list.begin(), list.end(), [](Waiter* w) { return w != nullptr; }));
    }
    return n;
}

} // namespace detail

bool Delay::Poll()
{
    if (m_kind == TimeKind::Realtime) {
        const double now = detail::ClockNow(TimeKind::Realtime);
        return detail::CurrentFrame() > m_frame && now - m_realStart + 1e-9 >= m_seconds;
    }
    const int64_t frame = detail::CurrentFrame();
    if (frame <= m_frame) {
        return false;
    }
    if (m_point != FramePoint::AfterPhysics && m_lastCounted == frame) {
        return false;
    }
    m_lastCounted = frame;
    m_elapsed += detail::FrameDelta(m_kind, m_point);
    // A little slack so that n frames of 1/n s make one second.
    return m_elapsed + 1e-6 >= m_seconds;
}

namespace {

struct WhenAllAwaiter {
    std::vector<Task<void>>& tasks;
    WhenAllMode mode;
    std::coroutine_handle<> waiting;
    size_t remaining = 0;
    bool resumed = false;

    bool Finished() const
    {
        bool all = true;
        for (const auto& t : tasks) {
            if (!t.IsCompleted()) {
                all = false;
            } else if (mode == WhenAllMode::StopAtFirstCancel && t.IsCanceled()) {
                return true;
            }
        }
        return all;
    }
    bool await_ready() const { return Finished(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        waiting = h;
        for (auto& t : tasks) {
            auto* p = t.Promise();
            if (p == nullptr || p->m_done) {
                continue;
            }
            ++remaining;
            p->m_parent = detail::PromiseOf(h);
            p->m_onDone = [this, p]() -> std::coroutine_handle<> {
                --remaining;
                const bool canceled = detail::IsCancellation(p->m_exception);
                if (!resumed && (remaining == 0 || (mode == WhenAllMode::StopAtFirstCancel && canceled))) {
                    resumed = true;
                    return waiting;
                }
                return std::noop_coroutine();
            };
        }
    }
    void await_resume() {}
    ~WhenAllAwaiter()
    {
        for (auto& t : tasks) {
            if (auto* p = t.Promise()) {
                p->m_onDone = nullptr;
            }
        }
    }
};

} // namespace

Task<void> WhenAll(std::vector<Task<void>> tasks, WhenAllMode mode)
{
    co_await WhenAllAwaiter{tasks, mode, {}};
    // Ended early at a cancellation: stop the others at their current wait.
    for (auto& t : tasks) {
        if (!t.IsCompleted()) {
            t = Task<void>();
        }
    }
    for (auto& t : tasks) {
        if (auto e = t.Exception()) {
            std::rethrow_exception(e);
        }
    }
}

void SetUnobservedExceptionHandler(std::function<void(std::exception_ptr)> handler)
{
    detail::S().unobserved = std::move(handler);
}

} // namespace engine
