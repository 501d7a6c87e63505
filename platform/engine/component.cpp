// Components: hooks, enabling, routines and the tokens tied to their life.
#include "platform/engine/component.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/log.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return m_object->GetTransform(); }
const std::string& Component::Name() const { return m_object->Name(); }

bool Component::IsActiveAndEnabled() const
{
    return IsAlive() && m_enabled && m_object->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled)
{
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    Engine* e = Engine::Current();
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
    m_enabledHookDone = true;
    detail::Guarded("OnEnable", *this, [&] { OnEnable(); });
}

void Component::RunDisable()
{
    if (!m_enabledHookDone) {
        return;
    }
    m_enabledHookDone = false;
    if (m_disableSource) {
        auto source = std::move(m_disableSource);
        source->Cancel();
    }
    detail::Guarded("OnDisable", *this, [&] { OnDisable(); });
}

void Component::KillRoutines()
{
    auto routines = std::move(m_routines);
    m_routines.clear();
    for (auto& r : routines) {
        detail::KillRoutine(r);
    }
}

void Component::PruneRoutines()
{
    std::erase_if(m_routines, [](const std::shared_ptr<detail::RoutineState>& r) {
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
    auto state = std::make_shared<detail::RoutineState>();
    state->task = std::move(routine);
    state->id = ++m_nextRoutineId;
    state->task.Promise()->m_routine = state.get();
    m_routines.push_back(state);
    return RoutineHandle(state);
}

void Component::StopRoutine(RoutineHandle& handle)
{
    auto state = handle.m_state.lock();
    handle.Reset();
    if (!state) {
        return;
    }
    auto it = std::find(m_routines.begin(), m_routines.end(), state);
    if (it != m_routines.end()) {
        m_routines.erase(it);
    }
    detail::KillRoutine(state);
}

void Component::StopAllRoutines() { KillRoutines(); }

size_t Component::RunningRoutineCount() const
{
    return static_cast<size_t>(std::count_if(m_routines.begin(), m_routines.end(), [](const auto& r) {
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
    if (!m_destroySource) {
        m_destroySource = std::make_unique<CancellationTokenSource>();
        if (!IsAlive()) {
            m_destroySource->Cancel();
        }
    }
    return m_destroySource->Token();
}

CancellationToken Component::GetCancellationTokenOnDisable()
{
    if (!IsActiveAndEnabled()) {
        CancellationTokenSource done;
        done.Cancel();
        return done.Token();
    }
    if (!m_disableSource) {
        m_disableSource = std::make_unique<CancellationTokenSource>();
    }
    return m_disableSource->Token();
}

} // namespace engine
