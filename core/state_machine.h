#pragma once
// Generic state machine for screens with several phases.
//
// Sections:
//   1. IState / State: one state of a machine
//   2. StateMachine: the current and previous state, direct or queued changes
//   3. StateList: one entry per value of an enumeration
//   4. StateObjectBase: the owner's state object (by id, or by enumeration)
//
// Ownership: states are shared between the state object's list and its
// machine through std::shared_ptr<IState<T>>; an empty pointer is an empty
// entry. A state refers back to its owner by a plain T*, which is safe because
// the owner holds the state object (and so every state) for its whole life.
//
// Typical use, in the owner's set-up:
//
//   StateList<Title, TitleState> list;
//   list.Add(TitleState::Boot, std::make_shared<BootState>(this));
//   ...
//   m_states = std::make_unique<StateObjectBase<Title, TitleState>>(list);
//   m_states->SetUseQueue(true);
//
// and the owner calls m_states->Update() once per frame.
//
// Main thread only. The change lock guards against re-entrant draining, not
// against threads.
#include <concepts>
#include <cstddef>
#include <deque>
#include <memory>
#include <ranges>
#include <type_traits>
#include <vector>

namespace QX::ZLState {

// ---------------------------------------------------------------------------
// 1. IState / State
// ---------------------------------------------------------------------------

template <class T>
class IState {
public:
    virtual ~IState() = default;

    // The object whose phases this state is one of.
    virtual T* Owner() const = 0;
    // Called when the state becomes current.
    virtual void Enter() = 0;
    // The per-frame step, while current.
    virtual void Execute() = 0;
    // The late per-frame step, while current.
    virtual void LateExecute() = 0;
    // Called when another state (or the state itself) replaces it.
    virtual void Exit() = 0;
    // Part of the contract for owners that reset their states themselves; the
    // machine never calls it.
    virtual void OnReset() = 0;
};

template <class T>
using StatePtr = std::shared_ptr<IState<T>>;

// Base of concrete states: every step is empty, so a state overrides only
// what it needs.
template <class T>
class State : public IState<T> {
public:
    explicit State(T* owner)
        : m_owner(owner)
    {
    }

    T* Owner() const override { return m_owner; }
    void Enter() override {}
    void Execute() override {}
    void LateExecute() override {}
    void Exit() override {}
    void OnReset() override {}

protected:
    T* m_owner = nullptr;
};

// ---------------------------------------------------------------------------
// 2. StateMachine
// ---------------------------------------------------------------------------

// Holds the current and the previous state.
//
// Direct mode (the default): a change runs Exit of the current state, then
// Enter of the new one, at once, even when requested from inside a state's
// Enter, Execute or Exit (the change then runs nested in that call).
//
// Queue mode: a change requested while a state's Execute / LateExecute runs,
// or while earlier changes are being applied, waits in a queue; the queue is
// applied in request order right after that step (or by the running drain).
// A change requested from anywhere else (a dialog callback, say) is applied
// at once.
//
// Every change leaves the replaced state as the previous state; changing to
// the current state runs its Exit and then its Enter, and it becomes its own
// previous state. An empty state pointer is a caller error and is ignored.
template <class T>
class StateMachine {
public:
    const StatePtr<T>& CurrentState() const { return m_currentState; }
    const StatePtr<T>& PrevState() const { return m_prevState; }

    bool UseQueue() const { return m_useQueue; }
    void SetUseQueue(bool useQueue) { m_useQueue = useQueue; }

    // Changes to `state`: in queue mode as ChangeState(state, false),
    // otherwise at once. An empty `state` does nothing.
    void ChangeState(StatePtr<T> state)
    {
        if (!state) {
            return;
        }
        if (m_useQueue) {
            ChangeState(std::move(state), false);
            return;
        }
        StatePtr<T> old = m_currentState;
        if (old) {
            old->Exit();
            m_prevState = old;
        }
        m_currentState = state;
        state->Enter();
    }

    // Queues `state` (after dropping the pending requests when `overwrite`
    // is true) and applies the queue unless it is already being held back.
    // Works in either mode. An empty `state` does nothing, and drops nothing.
    void ChangeState(StatePtr<T> state, bool overwrite)
    {
        if (!state) {
            return;
        }
        if (overwrite) {
            m_changeRequests.clear();
        }
        m_changeRequests.push_back(std::move(state));
        ChangeStateInternal();
    }

    // Runs the current state's Execute, if any; in queue mode then applies
    // the changes it requested.
    void Update() { Step(&IState<T>::Execute); }
    // Runs the current state's LateExecute, if any; in queue mode then applies
    // the changes it requested.
    void LateUpdate() { Step(&IState<T>::LateExecute); }

private:
    void Step(void (IState<T>::*step)())
    {
        if (!m_useQueue) {
            if (StatePtr<T> current = m_currentState) {
                ((*current).*step)();
            }
            return;
        }
        if (StatePtr<T> current = m_currentState) {
            // Restored rather than cleared, so an Update called from inside a
            // drain does not unlock the drain that is running.
            const bool wasLocked = m_changeLocked;
            m_changeLocked = true;
            ((*current).*step)();
            m_changeLocked = wasLocked;
        }
        ChangeStateInternal();
    }

    // Applies the queued requests in order; requests made by their Exit and
    // Enter calls join the queue and are applied by this same loop.
    void ChangeStateInternal()
    {
        if (m_changeLocked) {
            return;
        }
        m_changeLocked = true;
        while (!m_changeRequests.empty()) {
            StatePtr<T> next = std::move(m_changeRequests.front());
            m_changeRequests.pop_front();
            StatePtr<T> old = m_currentState;
            if (old) {
                old->Exit();
                m_prevState = old;
            }
            m_currentState = next;
            next->Enter();
        }
        m_changeLocked = false;
    }

    std::deque<StatePtr<T>> m_changeRequests;
    StatePtr<T> m_prevState;
    StatePtr<T> m_currentState;
    bool m_changeLocked = false;
    bool m_useQueue = false;
};

// ---------------------------------------------------------------------------
// 3. StateList
// ---------------------------------------------------------------------------

// The number of values of a state enumeration. By convention the enumeration
// lists its states as 0 to N-1 and ends with one extra enumerator `Count`
// that names no state:
//
//   enum class TitleState { Boot, Login, Idle, Count };
//
// An enumeration without `Count` can specialise this trait instead.
template <class TEnum>
struct StateEnumCount {
    static constexpr std::size_t value = static_cast<std::size_t>(TEnum::Count);
};

// One entry per value of TEnum, at the value's integer; all start empty.
// Iterates over the entries in index order.
template <class T, class TEnum>
requires std::is_enum_v<TEnum>
class StateList {
public:
    using const_iterator = typename std::vector<StatePtr<T>>::const_iterator;

    // Stores `state` at `value`'s entry. A value outside 0..N-1 is ignored.
    void Add(TEnum value, StatePtr<T> state) { Set(value, std::move(state)); }
    // Stores `state` at `value`'s entry (the setter of the indexer). A value
    // outside 0..N-1 is ignored.
    void Set(TEnum value, StatePtr<T> state)
    {
        if (const auto index = IndexOf(value); index < list.size()) {
            list[index] = std::move(state);
        }
    }
    // The entry of `value`; empty when none was stored or the value is
    // outside 0..N-1.
    StatePtr<T> operator[](TEnum value) const
    {
        const auto index = IndexOf(value);
        return index < list.size() ? list[index] : StatePtr<T>();
    }

    std::size_t Count() const { return list.size(); }
    const_iterator begin() const { return list.begin(); }
    const_iterator end() const { return list.end(); }

private:
    static std::size_t IndexOf(TEnum value)
    {
        // A negative value wraps to a huge index and fails the range test.
        return static_cast<std::size_t>(static_cast<long long>(value));
    }

    std::vector<StatePtr<T>> list = std::vector<StatePtr<T>>(StateEnumCount<TEnum>::value);
};

// ---------------------------------------------------------------------------
// 4. StateObjectBase
// ---------------------------------------------------------------------------

template <class T, class TEnum = void>
class StateObjectBase;

// The owner's state object: the states by id (their index) and the machine
// that runs them.
template <class T>
class StateObjectBase<T, void> {
public:
    StateObjectBase() = default;
    // The list is a copy of `states` (typically a StateList), in order.
    template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<const R>, StatePtr<T>>
    explicit StateObjectBase(const R& states)
    {
        for (const auto& state : states) {
            m_stateList.push_back(state);
        }
    }
    virtual ~StateObjectBase() = default;

    // Appends `state`; its id is the count before the call.
    void AddState(StatePtr<T> state) { m_stateList.push_back(std::move(state)); }
    // True when 0 <= id < the number of entries.
    bool IsValidState(int id) const { return id >= 0 && static_cast<std::size_t>(id) < m_stateList.size(); }

    // Changes to the state at `id` (queue mode applies). An id outside the
    // list or an empty entry is the caller's error: nothing happens.
    virtual void ChangeState(int id)
    {
        if (!IsValidState(id)) {
            return;
        }
        if (const StatePtr<T>& state = m_stateList[static_cast<std::size_t>(id)]) {
            m_stateMachine.ChangeState(state);
        }
    }
    // True when the current state is the entry at `id`. Before the first
    // change an empty entry matches the absent current state.
    virtual bool IsCurrentState(int id) const { return IsEntry(id, m_stateMachine.CurrentState()); }
    // True when the previous state is the entry at `id`. Before the second
    // change an empty entry matches the absent previous state.
    virtual bool IsPrevState(int id) const { return IsEntry(id, m_stateMachine.PrevState()); }
    // Runs the current state's per-frame step; call once per frame.
    virtual void Update() { m_stateMachine.Update(); }
    // Runs the current state's late per-frame step.
    virtual void LateUpdate() { m_stateMachine.LateUpdate(); }

    bool UseQueue() const { return m_stateMachine.UseQueue(); }
    void SetUseQueue(bool useQueue) { m_stateMachine.SetUseQueue(useQueue); }

    const StatePtr<T>& CurrentState() const { return m_stateMachine.CurrentState(); }
    const StatePtr<T>& PrevState() const { return m_stateMachine.PrevState(); }

    // The first id whose entry is the current state; -1 when none is.
    int CurrentStateID() const { return FirstId(&StateObjectBase::IsCurrentState); }
    // The first id whose entry is the previous state; -1 when none is.
    int PrevStateID() const { return FirstId(&StateObjectBase::IsPrevState); }

protected:
    std::vector<StatePtr<T>> m_stateList;
    StateMachine<T> m_stateMachine;

private:
    bool IsEntry(int id, const StatePtr<T>& state) const
    {
        return IsValidState(id) && m_stateList[static_cast<std::size_t>(id)] == state;
    }

    int FirstId(bool (StateObjectBase::*test)(int) const) const
    {
        const int count = static_cast<int>(m_stateList.size());
        for (int id = 0; id < count; ++id) {
            if ((this->*test)(id)) {
                return id;
            }
        }
        return -1;
    }
};

// The state object of an owner whose states are named by an enumeration:
// the enumeration operations convert the value to its integer and call the
// integer form.
template <class T, class TEnum>
class StateObjectBase : public StateObjectBase<T, void> {
    static_assert(std::is_enum_v<TEnum>, "StateObjectBase<T, TEnum> needs an enumeration");

public:
    using Base = StateObjectBase<T, void>;
    using Base::ChangeState;
    using Base::IsCurrentState;
    using Base::IsPrevState;

    StateObjectBase() = default;
    template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<const R>, StatePtr<T>>
    explicit StateObjectBase(const R& states)
        : Base(states)
    {
    }

    // Changes to the state of `value` (queue mode applies).
    virtual void ChangeState(TEnum value) { ChangeState(static_cast<int>(value)); }
    // True when the current state is the entry of `value`.
    virtual bool IsCurrentState(TEnum value) const { return IsCurrentState(static_cast<int>(value)); }
    // True when the previous state is the entry of `value`.
    virtual bool IsPrevState(TEnum value) const { return IsPrevState(static_cast<int>(value)); }
};

} // namespace QX::ZLState
