/*
 * Runs registered callbacks once when a state is cancelled, and chains states for linked sources.
 * A source and its tokens share one state, whose flag is set before any callback runs, so a
 * registration made during the run is called at once instead of stored.
 */
#include "platform/engine/cancellation.h"

namespace engine {

void detail::CancelState::Cancel()
{
    if (canceled) {
        return;
    }
    canceled = true;
    // Run from a local list, so callbacks may register or unregister without disturbing the loop;
    // unregistering one that is still waiting here no longer stops it.
    auto pending = std::move(callbacks);
    callbacks.clear();
    for (auto& [id, fn] : pending) {
        if (fn) {
            fn();
        }
    }
}

uint64_t CancellationToken::Register(detail::Callback callback) const
{
    if (!m_state) {
        return 0;
    }
    if (m_state->canceled) {
        if (callback) {
            callback();
        }
        // Nothing was stored, so there is no id to return; real ids start at 1 and Unregister
        // ignores 0.
        return 0;
    }
    const uint64_t id = ++m_state->nextId;
    m_state->callbacks.emplace_back(id, std::move(callback));
    return id;
}

void CancellationToken::Unregister(uint64_t id) const
{
    if (!m_state || id == 0) {
        return;
    }
    auto& cbs = m_state->callbacks;
    for (auto it = cbs.begin(); it != cbs.end(); ++it) {
        if (it->first == id) {
            cbs.erase(it);
            return;
        }
    }
}

CancellationTokenSource CancellationTokenSource::CreateLinked(const CancellationToken& token)
{
    CancellationTokenSource linked;
    // Weak, so a long-lived parent token does not keep the linked state alive.
    std::weak_ptr<detail::CancelState> weak = linked.m_state;
    token.Register([weak] {
        if (auto s = weak.lock()) {
            s->Cancel();
        }
    });
    return linked;
}

CancellationTokenSource CancellationTokenSource::CreateLinked(const std::vector<CancellationToken>& tokens)
{
    CancellationTokenSource linked;
    std::weak_ptr<detail::CancelState> weak = linked.m_state;
    for (const auto& t : tokens) {
        t.Register([weak] {
            if (auto s = weak.lock()) {
                s->Cancel();
            }
        });
    }
    return linked;
}

} // namespace engine
