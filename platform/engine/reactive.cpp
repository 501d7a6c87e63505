#include "platform/engine/reactive.h"

#include "platform/engine/component.h"
#include "platform/engine/time.h"

namespace engine {

Subscription& Subscription::AddTo(Component& component) { return AddTo(component.GetCancellationTokenOnDestroy()); }

Subscription& Subscription::AddTo(const CancellationToken& token)
{
    auto dispose = m_dispose;
    token.Register([dispose] {
        if (dispose && *dispose) {
            auto fn = std::move(*dispose);
            *dispose = nullptr;
            fn();
        }
    });
    return *this;
}

MessageBroker& MessageBroker::Default()
{
    static MessageBroker broker;
    return broker;
}

namespace {

struct TimerControl {
    CancellationTokenSource cts;
    bool alive = true;
};

Subscription MakeSubscription(const std::shared_ptr<TimerControl>& control)
{
    return Subscription([control] {
        control->alive = false;
        control->cts.Cancel();
    });
}

// The loops below take their token from `control` at each wait rather than
// keep it in a local across waits: g++ 12 at -O2, with the scheduler's
// sources in the same translation unit, read such a local after a resume
// from a stack slot of the loop's resume function instead of from the
// coroutine's frame (valgrind: an uninitialised value made by a stack
// allocation of that function, read when the next wait copied the token).
// The slot apparently still held the token whenever the loop resumed from
// the same call depth it had suspended at, so it showed only when the loop
// resumed from inside the end of an awaited handler; a print in the loop hid
// it.
Task<void> FrameLoop(std::shared_ptr<TimerControl> control, int dueFrames, int periodFrames, FramePoint point,
                     std::function<void()> fn)
{
    if (dueFrames <= 0) {
        co_await Yield(point, control->cts.Token());
    } else {
        for (int i = 0; i < dueFrames; ++i) {
            co_await NextFrame(point, control->cts.Token());
        }
    }
    for (;;) {
        if (!control->alive) {
            co_return;
        }
        fn();
        for (int i = 0; i < std::max(periodFrames, 1); ++i) {
            co_await NextFrame(point, control->cts.Token());
        }
    }
}

// Resumes at `point` once the clock of `kind` reached `due`: tested at once,
// then once a frame, as a WaitUntil would. A wait of its own, with no lambda
// and no std::function made inside the co_await: built with the scheduler's
// sources in one translation unit, the WaitUntil form crashed here (g++ 12).
struct IntervalDue : detail::WaitAwaiter<IntervalDue> {
    IntervalDue(TimeKind kind, double due, FramePoint point, CancellationToken token)
        : WaitAwaiter(point, std::move(token))
        , m_kind(kind)
        , m_due(due)
    {
    }
    bool Reached() const { return detail::ClockNow(m_kind) + 1e-6 >= m_due; }
    bool Ready() { return Reached(); }
    bool Poll() override { return detail::CurrentFrame() > m_frame && Reached(); }

    TimeKind m_kind;
    double m_due;
};

Task<void> IntervalLoop(std::shared_ptr<TimerControl> control, double seconds, TimeKind kind, FramePoint point,
                        std::function<Task<void>()> fn)
{
    const double period = seconds > 0.0 ? seconds : 1e-9;
    const double start = detail::ClockNow(kind);
    for (int64_t tick = 1;; ++tick) {
        const double due = start + period * static_cast<double>(tick);
        co_await IntervalDue(kind, due, point, control->cts.Token());
        if (!control->alive) {
            co_return;
        }
        // Named rather than made inside the co_await expression.
        Task<void> handler = fn();
        co_await handler;
    }
}

} // namespace

Subscription Timers::EveryFrames(int dueFrames, int periodFrames, FramePoint point, std::function<void()> fn)
{
    auto control = detail::MakeBlockShared<TimerControl>();
    FrameLoop(control, dueFrames, periodFrames, point, std::move(fn)).Forget();
    return MakeSubscription(control);
}

Subscription Timers::Interval(double seconds, TimeKind kind, FramePoint point, std::function<void()> fn)
{
    auto control = detail::MakeBlockShared<TimerControl>();
    auto wrapped = [fn = std::move(fn)]() -> Task<void> {
        fn();
        return engine::CompletedTask();
    };
    IntervalLoop(control, seconds, kind, point, std::move(wrapped)).Forget();
    return MakeSubscription(control);
}

Subscription Timers::IntervalAsync(double seconds, TimeKind kind, FramePoint point, std::function<Task<void>()> fn)
{
    auto control = detail::MakeBlockShared<TimerControl>();
    IntervalLoop(control, seconds, kind, point, std::move(fn)).Forget();
    return MakeSubscription(control);
}

} // namespace engine
