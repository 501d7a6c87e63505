// Components: hooks, enabling, routines and the tokens tied to their life.
#include "platform/engine/component.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/log.h"

namespace engine {

uint32_t detail::NextComponentTypeIndex()
{
    static uint32_t next = 0;
    return ++next;
}

Component::~Component() = default;

// Made on first use, so a component without routines or tokens carries only an empty pointer. Code
// that merely reads tests m_extras instead of calling this.
Component::Extras& Component::GetExtras()
{
    if (!m_extras) {
        m_extras = std::make_unique<Extras>();
    }
    return *m_extras;
}

// Cancels only a source that someone asked for; a token requested after death is cancelled by
// GetCancellationTokenOnDestroy itself.
void Component::CancelDestroyToken()
{
    if (m_extras && m_extras->destroySource) {
        m_extras->destroySource->Cancel();
    }
}

Transform& Component::GetTransform() const { return m_object->GetTransform(); }
const std::string& Component::Name() const { return m_object->Name(); }

bool Component::IsActiveAndEnabled() const { return IsAlive() && m_enabled && m_object->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled)
{
    if (m_enabled == enabled) {
        return;
    }
    RaiseStructureStamp();
    if (m_object != nullptr) {
        m_object->GetTransform().SetStructureMark();
    }
    m_enabled = enabled;
    Engine* e = Engine::Current();
    // The new flag is kept in every case, but the hooks run from here only for a live component
    // past the Constructed stage, on an active object and outside a build.
    if (!IsAlive() || m_stage == Stage::Constructed || !m_object->ActiveInHierarchy() || (e && e->Building())) {
        return;
    }
    if (enabled) {
        RunEnable();
    } else {
        RunDisable();
    }
}

void Component::RunCreate()
{
    // Set before the hook, so a SetEnabled call inside OnCreate is no longer held back by the
    // Constructed check.
    m_stage = Stage::Created;
    if (Engine* e = Engine::Current()) {
        e->QueueStart(this);
    }
    detail::Guarded("OnCreate", *this, [&] { OnCreate(); });
}

void Component::RunEnable()
{
    if (m_enabledHookDone) {
        return;
    }
    // Pairs the hooks: OnEnable cannot run again until RunDisable clears this, and OnDisable needs
    // an earlier enable. Set before the call, so a nested enable returns at once.
    m_enabledHookDone = true;
    detail::Guarded("OnEnable", *this, [&] { OnEnable(); });
}

void Component::RunDisable()
{
    if (!m_enabledHookDone) {
        return;
    }
    m_enabledHookDone = false;
    if (m_extras && m_extras->disableSource) {
        // The slot is emptied before the cancel, so the next enabled period gets a new source, not
        // one already cancelled. The copy keeps the state alive while its callbacks run, which
        // happens before OnDisable.
        CancellationTokenSource source = *m_extras->disableSource;
        m_extras->disableSource.reset();
        source.Cancel();
    }
    detail::Guarded("OnDisable", *this, [&] { OnDisable(); });
}

void Component::KillRoutines()
{
    if (!m_extras) {
        return;
    }
    // Moved out first, so the loop does not depend on the member list if killing a routine leads
    // back into this component.
    auto routines = std::move(m_extras->routines);
    m_extras->routines.clear();
    for (auto& r : routines) {
        detail::KillRoutine(r);
    }
}

// Runs when a new routine starts, so finished ones can stay listed until then; RunningRoutineCount
// therefore applies the same test instead of using the list's size.
void Component::PruneRoutines()
{
    if (!m_extras) {
        return;
    }
    std::erase_if(m_extras->routines, [](const std::shared_ptr<detail::RoutineState>& r) {
        return r->killPending || !r->task.Valid() || r->task.IsCompleted();
    });
}

RoutineHandle Component::StartRoutine(Task<void> routine)
{
    if (!routine.Valid() || routine.IsCompleted()) {
        return {};
    }
    if (!IsAlive() || !m_object->ActiveInHierarchy()) {
        Log::Warning("StartRoutine on '" + Name() +
                     "': the component is destroyed or its object inactive, so the routine was stopped; "
                     "start routines from an active, live component");
        return {};
    }
    PruneRoutines();
    auto state = detail::MakeBlockShared<detail::RoutineState>();
    state->task = std::move(routine);
    // GetExtras creates the extras if needed, which is why m_extras can be used directly below.
    state->id = ++GetExtras().nextRoutineId;
    state->task.Promise()->m_routine = state.get();
    // The list owns the state and the handle refers to it weakly, so dropping the handle does not
    // stop the routine.
    m_extras->routines.push_back(state);
    return RoutineHandle(state);
}

void Component::StopRoutine(RoutineHandle& handle)
{
    // Locked before the handle is reset, which would lose the way to the state. This local owner
    // also keeps the state alive between its removal from the list and the kill.
    auto state = handle.m_state.lock();
    handle.Reset();
    if (!state) {
        return;
    }
    if (m_extras) {
        auto& routines = m_extras->routines;
        auto it = std::find(routines.begin(), routines.end(), state);
        if (it != routines.end()) {
            routines.erase(it);
        }
    }
    detail::KillRoutine(state);
}

void Component::StopAllRoutines() { KillRoutines(); }

size_t Component::RunningRoutineCount() const
{
    if (!m_extras) {
        return 0;
    }
    const auto& routines = m_extras->routines;
    return static_cast<size_t>(std::count_if(routines.begin(), routines.end(), [](const auto& r) {
        return !r->killPending && r->task.Valid() && !r->task.IsCompleted();
    }));
}

bool RoutineHandle::IsRunning() const
{
    auto s = m_state.lock();
    return s && !s->killPending && s->task.Valid() && !s->task.IsCompleted();
}

CancellationToken Component::GetCancellationTokenOnDestroy()
{
    auto& source = GetExtras().destroySource;
    if (!source) {
        source.emplace();
        // A dead component will not cancel this source later, so it is cancelled now and a late
        // caller does not wait on a token that never fires.
        if (!IsAlive()) {
            source->Cancel();
        }
    }
    return source->Token();
}

CancellationToken Component::GetCancellationTokenOnDisable()
{
    if (!IsActiveAndEnabled()) {
        // The token shares the state, so it stays valid and cancelled after this temporary source
        // is gone; the stored source is left alone.
        CancellationTokenSource done;
        done.Cancel();
        return done.Token();
    }
    auto& source = GetExtras().disableSource;
    if (!source) {
        source.emplace();
    }
    return source->Token();
}

} // namespace engine
