#pragma once
// Multicast events.
//
// An Event holds listeners in subscription order; Invoke calls each of them
// with the arguments. A listener is removed either by the id Add returned, or,
// when it was added as an object and a member function, by that same pair.
// Listeners added while the event is being raised are not called by that
// raise; listeners removed during it are not called any more.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = uint64_t;

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId Add(Listener listener) { return AddEntry(std::move(listener), nullptr, {}); }

    // Adds obj->method as a listener; Remove(obj, method) removes it again.
    template <class T>
    ListenerId Add(T* obj, void (T::*method)(Args...))
    {
        return AddEntry([obj, method](Args... args) { (obj->*method)(args...); }, obj, MethodKey(method));
    }

    void Remove(ListenerId id)
    {
        EraseIf([id](const Entry& e) { return e.id == id; });
    }

    template <class T>
    void Remove(T* obj, void (T::*method)(Args...))
    {
        const auto key = MethodKey(method);
        // Like a delegate's removal: only the last matching subscription goes.
        bool removed = false;
        for (auto it = m_entries.rbegin(); it != m_entries.rend() && !removed; ++it) {
            if ((*it)->object == obj && (*it)->method == key) {
                (*it)->alive = false;
                m_entries.erase(std::next(it).base());
                removed = true;
            }
        }
    }

    // Removes every listener.
    void Clear()
    {
        for (auto& e : m_entries) {
            e->alive = false;
        }
        m_entries.clear();
    }

    void Invoke(Args... args) const
    {
        const size_t count = m_entries.size();
        if (count == 0) {
            return;
        }
        // The listeners of this raise, held while they run; a few fit on the
        // stack, so a raise allocates nothing (one is held alone).
        if (count == 1) {
            const std::shared_ptr<Entry> only = m_entries.front();
            if (only->alive) {
                only->fn(args...);
            }
            return;
        }
        if (count <= kInlineSnapshot) {
            std::array<std::shared_ptr<Entry>, kInlineSnapshot> snapshot;
            std::copy(m_entries.begin(), m_entries.end(), snapshot.begin());
            for (size_t i = 0; i < count; ++i) {
                if (snapshot[i]->alive) {
                    snapshot[i]->fn(args...);
                }
            }
            return;
        }
        auto snapshot = m_entries;
        for (auto& e : snapshot) {
            if (e->alive) {
                e->fn(args...);
            }
        }
    }

    size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }

private:
    static constexpr size_t kInlineSnapshot = 8;

    struct Entry {
        ListenerId id = 0;
        Listener fn;
        const void* object = nullptr;
        std::vector<unsigned char> method;
        bool alive = true;
    };

    template <class M>
    static std::vector<unsigned char> MethodKey(M method)
    {
        std::vector<unsigned char> bytes(sizeof(M));
        std::memcpy(bytes.data(), &method, sizeof(M));
        return bytes;
    }

    ListenerId AddEntry(Listener fn, const void* object, std::vector<unsigned char> method)
    {
        auto e = std::make_shared<Entry>();
        e->id = ++m_nextId;
        e->fn = std::move(fn);
        e->object = object;
        e->method = std::move(method);
        m_entries.push_back(e);
        return e->id;
    }

    template <class Pred>
    void EraseIf(Pred pred)
    {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (pred(**it)) {
                (*it)->alive = false;
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<std::shared_ptr<Entry>> m_entries;
    ListenerId m_nextId = 0;
};

} // namespace engine
