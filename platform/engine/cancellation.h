#pragma once
// Cancellation sources and tokens.
//
// A source is cancelled once; its token reports that to every holder, and the
// callbacks registered on it run in registration order at the Cancel call.
// Waits that take a token end with OperationCanceled at their next resume
// point after the cancellation (never earlier, never running the code that
// follows the wait).
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/block_pool.h"

namespace engine {

class OperationCanceled : public std::exception {
public:
    const char* what() const noexcept override { return "operation canceled"; }
};

namespace detail {
struct CancelState {
    bool canceled = false;
    uint64_t nextId = 0;
    BlockVector<std::pair<uint64_t, Callback>> callbacks;
    void Cancel();
};
} // namespace detail

class CancellationToken {
public:
    CancellationToken() = default;
    // A token that is never cancelled.
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return m_state && m_state->canceled; }
    bool CanBeCanceled() const { return m_state != nullptr; }
    void ThrowIfCancellationRequested() const
    {
        if (IsCancellationRequested()) {
            throw OperationCanceled();
        }
    }

    // Runs `callback` when the token is cancelled (at once when it already is).
    // Returns an id for Unregister; 0 when the token can never be cancelled.
    uint64_t Register(detail::Callback callback) const;
    void Unregister(uint64_t id) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> s)
        : m_state(std::move(s))
    {
    }
    std::shared_ptr<detail::CancelState> m_state;
};

class CancellationTokenSource {
public:
    CancellationTokenSource()
        : m_state(detail::MakeBlockShared<detail::CancelState>())
    {
    }

    // A source cancelled when any of the given tokens is (or at once, when one already is).
    static CancellationTokenSource CreateLinked(const std::vector<CancellationToken>& tokens);
    // The same for one token (makes no list).
    static CancellationTokenSource CreateLinked(const CancellationToken& token);

    CancellationToken Token() const { return CancellationToken(m_state); }
    void Cancel() { m_state->Cancel(); }
    bool IsCancellationRequested() const { return m_state->canceled; }

private:
    std::shared_ptr<detail::CancelState> m_state;
};

} // namespace engine
