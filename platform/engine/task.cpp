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
    // The detached frames, each knowing its place (PromiseBase::m_detachedSlot):
    // in and out in constant time, without allocating once grown.
    std::vector<std::pair<void*, PromiseBase*>> detached;
    std::function<void(std::exception_ptr)> unobserved;
};

Scheduler& S()
{
    static Scheduler s;
    return s;
}

// The outermost coroutine a promise runs for: up through its first awaiter.
// The bound only guards against awaits that form a cycle.
PromiseBase* RootOf(PromiseBase* p)
{
    for (int hops = 0; p != nullptr && hops < 1 << 20; ++hops) {
        if (!p->m_awaiters || p->m_awaiters->nodes.empty() || p->m_awaiters->nodes.front()->m_promise == nullptr) {
            return p;
        }
        p = p->m_awaiters->nodes.front()->m_promise;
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
    case TimeKind::Scaled: return Time::TimeSinceStart();
    case TimeKind::Unscaled: return Time::UnscaledTime();
    case TimeKind::Realtime: return Time::RealtimeSinceStartup();
    }
    return 0.0;
}

float FrameDelta(TimeKind kind, FramePoint point)
{
    if (point == FramePoint::AfterPhysics && kind == TimeKind::Scaled) {
        // One fixed step of scaled time has passed at each after-physics pass.
        return Time::FixedDeltaTime();
    }
    return kind == TimeKind::Scaled ? Time::DeltaTime() : Time::UnscaledDeltaTime();
}

Waiter::~Waiter() { Unregister(); }

void Waiter::Unregister()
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

void AwaitNode::Join(std::shared_ptr<AwaitList> list, std::coroutine_handle<> handle, PromiseBase* promise)
{
    m_list = std::move(list);
    m_list->nodes.push_back(this);
    m_inList = true;
    if (m_token.CanBeCanceled()) {
        Register(handle, promise);
    } else {
        m_handle = handle;
        m_promise = promise;
    }
}

void AwaitNode::Leave()
{
    if (m_inList) {
        auto& nodes = m_list->nodes;
        nodes.erase(std::find(nodes.begin(), nodes.end(), this));
        m_inList = false;
    }
}

void WakeAll(std::shared_ptr<AwaitList> list)
{
    // `list` is held here: a resumed coroutine may free the awaited side.
    while (!list->nodes.empty()) {
        AwaitNode* node = list->nodes.front();
        list->nodes.erase(list->nodes.begin());
        node->m_inList = false;
        if (!node->Wake()) {
            continue;
        }
        node->Unregister();
        ResumeTracked(node->m_handle, node->m_promise);
    }
}

PromiseBase::~PromiseBase()
{
    if (!m_awaiters || m_awaiters->nodes.empty()) {
        return;
    }
    // Those still waiting end at their next Update point with AbandonedTask
    // (or, when the task had ended, with its outcome where they can read it).
    auto nodes = std::move(m_awaiters->nodes);
    m_awaiters->nodes.clear();
    for (AwaitNode* node : nodes) {
        node->m_inList = false;
        node->m_abandoned = true;
        if (!node->m_registered) {
            node->Register(node->m_handle, node->m_promise);
        }
    }
}

void FinishPromise(PromiseBase& p, std::coroutine_handle<> h) noexcept
{
    p.m_done = true;
    const bool detached = p.m_detached;
    std::shared_ptr<AwaitList> awaiters = p.m_awaiters;
    if (awaiters) {
        awaiters->ended = true;
        awaiters->exception = p.m_exception;
    }
    if (p.m_routine != nullptr && p.m_exception && (!awaiters || awaiters->nodes.empty())) {
        // A routine that fails is reported in the frame it fails, not when
        // its component goes.
        p.m_observed = true;
        ReportUnobserved(p.m_exception);
    }
    if (awaiters && !awaiters->nodes.empty()) {
        WakeAll(awaiters); // `p` may be freed from here on, unless detached
    }
    if (detached) {
        // Nobody owns a detached frame, so nothing above freed it.
        if (p.m_exception && !p.m_observed) {
            ReportUnobserved(p.m_exception);
        }
        TrackDetached(h, p, false);
        h.destroy();
    }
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

void TrackDetached(std::coroutine_handle<> h, PromiseBase& p, bool add)
{
    auto& list = S().detached;
    if (add) {
        p.m_detachedSlot = list.size();
        list.emplace_back(h.address(), &p);
        return;
    }
    const size_t at = p.m_detachedSlot;
    if (at >= list.size() || list[at].second != &p) {
        return;
    }
    list[at] = list.back();
    list[at].second->m_detachedSlot = at;
    list.pop_back();
}

void ResumeTracked(std::coroutine_handle<> h, PromiseBase* promise)
{
    PromiseBase* root = RootOf(promise);
    if (root != nullptr && root->m_routine != nullptr && root->m_routine->killPending) {
        return; // its routine was stopped; the frame goes at the deferred kill
    }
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

void RunFramePoint(FramePoint point, bool unscaledOnly)
{
    Scheduler& s = S();
    const uint64_t pass = ++s.pass;
    auto& list = s.lists[static_cast<size_t>(point)];
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Waiter* w = list[i];
        if (w == nullptr || w->m_pass >= pass || (unscaledOnly && !w->CountsUnscaledTime())) {
            continue;
        }
        bool ready;
        if (w->m_token.IsCancellationRequested()) {
            w->m_canceled = true;
            ready = true;
        } else {
            // A failing test (a predicate that throws) ends the wait with the
            // failure, inside the awaiting coroutine.
            try {
                ready = w->Poll();
            } catch (...) {
                w->m_failure = std::current_exception();
                ready = true;
            }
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
        const auto [address, promise] = S().detached.back();
        S().detached.pop_back();
        promise->m_detachedSlot = static_cast<size_t>(-1);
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
    // Scaled time at the after-physics point counts each fixed step; every
    // other wait counts each frame's delta once, at its first pass.
    const bool perFixedStep = m_point == FramePoint::AfterPhysics && m_kind == TimeKind::Scaled;
    if (!perFixedStep && m_lastCounted == frame) {
        return false;
    }
    m_lastCounted = frame;
    m_elapsed += detail::FrameDelta(m_kind, m_point);
    // A little slack so that n frames of 1/n s make one second.
    return m_elapsed + 1e-6 >= m_seconds;
}

namespace {

// Waits on every task of a when-all at once, through one await node per task.
struct WhenAllAwaiter {
    struct Node : detail::AwaitNode {
        Node(WhenAllAwaiter& owner, detail::PromiseBase* task)
            : AwaitNode({})
            , m_owner(owner)
            , m_task(task)
        {
        }
        bool Wake() override { return m_owner.Ended(*m_task); }
        WhenAllAwaiter& m_owner;
        detail::PromiseBase* m_task;
    };

    std::vector<Task<void>>& tasks;
    WhenAllMode mode;
    std::vector<std::unique_ptr<Node>> nodes;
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
    bool Ended(detail::PromiseBase& task)
    {
        --remaining;
        const bool canceled = detail::IsCancellation(task.m_exception);
        if (!resumed && (remaining == 0 || (mode == WhenAllMode::StopAtFirstCancel && canceled))) {
            resumed = true;
            return true;
        }
        return false;
    }
    bool await_ready() const { return Finished(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        for (auto& t : tasks) {
            auto* p = t.Promise();
            if (p == nullptr || p->m_done) {
                continue;
            }
            ++remaining;
            nodes.push_back(std::make_unique<Node>(*this, p));
            nodes.back()->Join(p->Awaiters(), h, detail::PromiseOf(h));
        }
    }
    void await_resume() {}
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
