#pragma once
// Reactive pieces: subscriptions, subjects, reactive properties, the typed
// message broker and frame and interval timers.
//
// Everything delivers synchronously on the main thread, inside the call that
// publishes. Observers added during a publication do not see that value;
// observers removed during it are not called any more.
#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/cancellation.h"
#include "platform/engine/task.h"

namespace engine {

class Component;

// A handle to something that can be stopped (an observer, a timer). Dropping
// it does not stop anything: call Dispose, or tie it to a component or token.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(detail::Callback dispose)
        : m_dispose(detail::MakeBlockShared<detail::Callback>(std::move(dispose)))
    {
    }

    void Dispose()
    {
        if (m_dispose && *m_dispose) {
            auto fn = std::move(*m_dispose);
            *m_dispose = nullptr;
            fn();
        }
    }
    bool IsDisposed() const { return !m_dispose || !*m_dispose; }
    // Disposes when the component is destroyed.
    Subscription& AddTo(Component& component);
    // Disposes when the token is cancelled.
    Subscription& AddTo(const CancellationToken& token);

private:
    std::shared_ptr<detail::Callback> m_dispose;
};

namespace detail {
template <class T>
class ObserverList {
public:
    struct Entry {
        std::function<void(const T&)> onNext;
        std::function<void()> onCompleted;
        bool alive = true;
    };

    Subscription Add(std::function<void(const T&)> onNext, std::function<void()> onCompleted)
    {
        std::shared_ptr<Entry> added;
        return Add(std::move(onNext), std::move(onCompleted), added);
    }
    // The same, giving the entry added (to call its observer at once).
    Subscription Add(std::function<void(const T&)> onNext, std::function<void()> onCompleted,
                     std::shared_ptr<Entry>& added)
    {
        auto e = detail::MakeBlockShared<Entry>(Entry{std::move(onNext), std::move(onCompleted)});
        added = e;
        m_entries.push_back(e);
        std::weak_ptr<Entry> weak = e;
        auto* self = this;
        auto token = m_token;
        return Subscription([weak, self, token] {
            if (auto entry = weak.lock()) {
                entry->alive = false;
                if (!token.expired()) {
                    self->Remove(entry.get());
                }
            }
        });
    }
    // To the observers present when it starts. Nothing is copied: while a
    // publish runs, an observer that leaves stays in the list (marked gone)
    // and is taken out when the outermost publish ends; one that joins is
    // added behind the ones this publish reaches.
    void Publish(const T& value)
    {
        const std::weak_ptr<int> token = m_token; // the list may go with an observer's callback
        const size_t count = m_entries.size();
        struct Publishing {
            ObserverList& list;
            const std::weak_ptr<int>& token;
            ~Publishing()
            {
                if (token.expired()) {
                    return;
                }
                if (--list.m_publishing == 0 && list.m_removeAfterPublish) {
                    list.m_removeAfterPublish = false;
                    std::erase_if(list.m_entries, [](const std::shared_ptr<Entry>& p) { return !p->alive; });
                }
            }
        } publishing{*this, token};
        ++m_publishing;
        // (A completion meanwhile empties the list: the rest are gone.)
        for (size_t i = 0; i < count && i < m_entries.size(); ++i) {
            Entry* e = m_entries[i].get(); // stays: nothing is taken out meanwhile
            if (e->alive && e->onNext) {
                e->onNext(value);
                if (token.expired()) {
                    return;
                }
            }
        }
    }
    void Complete()
    {
        auto snapshot = std::move(m_entries);
        m_entries.clear();
        for (auto& e : snapshot) {
            if (e->alive && e->onCompleted) {
                e->alive = false;
                e->onCompleted();
            }
        }
    }
    size_t Count() const
    {
        if (!m_removeAfterPublish) {
            return m_entries.size();
        }
        return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                 [](const std::shared_ptr<Entry>& p) { return p->alive; }));
    }

private:
    void Remove(Entry* e)
    {
        if (m_publishing > 0) {
            m_removeAfterPublish = true; // `e` is marked gone already
            return;
        }
        std::erase_if(m_entries, [e](const std::shared_ptr<Entry>& p) { return p.get() == e; });
    }
    BlockVector<std::shared_ptr<Entry>> m_entries;
    int m_publishing = 0;
    bool m_removeAfterPublish = false;
    // Lets a subscription outliving its list know that the list is gone.
    std::shared_ptr<int> m_life = detail::MakeBlockShared<int>(0);
    std::weak_ptr<int> m_token = m_life;
};
} // namespace detail

// A stream of values published by its owner.
template <class T>
class Subject {
public:
    Subject() = default;
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {})
    {
        if (m_completed) {
            if (onCompleted) {
                onCompleted();
            }
            return {};
        }
        return m_observers.Add(std::move(onNext), std::move(onCompleted));
    }
    void OnNext(const T& value)
    {
        if (!m_completed) {
            m_observers.Publish(value);
        }
    }
    // Ends the stream: observers get their completion callback and are dropped.
    void OnCompleted()
    {
        if (!m_completed) {
            m_completed = true;
            m_observers.Complete();
        }
    }
    bool HasObservers() const { return m_observers.Count() > 0; }

private:
    detail::ObserverList<T> m_observers;
    bool m_completed = false;
};

// A value that publishes itself when it changes. A new subscriber receives
// the current value at once.
template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() = default;
    explicit ReactiveProperty(T initial)
        : m_value(std::move(initial))
    {
    }
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const { return m_value; }
    // Publishes only when the value differs from the current one.
    void SetValue(T value)
    {
        if (value == m_value) {
            return;
        }
        m_value = std::move(value);
        Publish();
    }
    // Publishes even when the value is unchanged.
    void SetValueAndForceNotify(T value)
    {
        m_value = std::move(value);
        Publish();
    }

    Subscription Subscribe(std::function<void(const T&)> onNext)
    {
        // The observer kept is the one given the current value (no copy).
        std::shared_ptr<typename detail::ObserverList<T>::Entry> entry;
        auto sub = m_observers.Add(std::move(onNext), {}, entry);
        entry->onNext(m_value);
        return sub;
    }
    // Like Subscribe, without the current value.
    Subscription SubscribeSkipCurrent(std::function<void(const T&)> onNext)
    {
        return m_observers.Add(std::move(onNext), {});
    }
    // Ends with the next value published.
    Task<T> NextValueAsync()
    {
        CompletionSource<T> source;
        Subscription sub = SubscribeSkipCurrent([source](const T& v) mutable { source.TrySetResult(v); });
        T value = co_await source;
        sub.Dispose();
        co_return value;
    }
    bool HasObservers() const { return m_observers.Count() > 0; }

private:
    void Publish() { m_observers.Publish(m_value); }
    T m_value{};
    detail::ObserverList<T> m_observers;
};

// Typed app-wide messages, delivered synchronously inside Publish to every
// receiver of that type present at the call.
class MessageBroker {
public:
    static MessageBroker& Default();

    template <class T>
    void Publish(const T& message)
    {
        auto it = m_lists.find(std::type_index(typeid(T)));
        if (it != m_lists.end()) {
            std::any_cast<std::shared_ptr<detail::ObserverList<T>>&>(it->second)->Publish(message);
        }
    }
    template <class T>
    Subscription Receive(std::function<void(const T&)> onMessage)
    {
        auto& slot = m_lists[std::type_index(typeid(T))];
        if (!slot.has_value()) {
            slot = std::make_shared<detail::ObserverList<T>>();
        }
        return std::any_cast<std::shared_ptr<detail::ObserverList<T>>&>(slot)->Add(std::move(onMessage), {});
    }
    // Drops every receiver (engine teardown, tests).
    void Clear() { m_lists.clear(); }

private:
    std::map<std::type_index, std::any> m_lists;
};

// Frame and interval timers. Each runs until its subscription is disposed.
class Timers {
public:
    // Calls `fn` at `point` after `dueFrames` frames (0: at the next pass of
    // the point, possibly this frame), then every `periodFrames` frames.
    static Subscription EveryFrames(int dueFrames, int periodFrames, FramePoint point, std::function<void()> fn);
    // Calls `fn` every `seconds` of the given time, at `point`, starting one
    // period from now. Ticks are never lost: when a frame covers several
    // periods, `fn` runs once per period.
    static Subscription Interval(double seconds, TimeKind kind, FramePoint point, std::function<void()> fn);
    // As Interval, but awaits `fn` before handling the next tick; ticks that
    // fall due meanwhile are handled right after, one by one.
    static Subscription IntervalAsync(double seconds, TimeKind kind, FramePoint point, std::function<Task<void>()> fn);
};

} // namespace engine
