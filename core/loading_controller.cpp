/*
 * Shows an icon during a load and slows rendering down meanwhile. RegisterLoadingIcon fills a
 * static table of tags and templates; LoadStart creates an icon from it and starts a delayed
 * routine that raises the frame interval. LoadEnd cancels that routine, restores the interval and
 * dismisses the icon, so a LoadStart needs a LoadEnd after it.
 */
#include "core/loading_controller.h"

#include "platform/engine/engine.h"
#include "platform/render/rendering.h"

namespace QX::ZLLoading {

void LoadingIcon::OnCreate() { m_Animator = GetComponent<engine::Animator>(); }

void LoadingIcon::Show()
{
    if (engine::Animator* a = m_Animator.Get()) {
        a->SetBool(ANIMATOR_PARAM_ID_ON_SHOW, true);
    }
}

void LoadingIcon::Hide()
{
    if (engine::Animator* a = m_Animator.Get()) {
        a->SetBool(ANIMATOR_PARAM_ID_ON_SHOW, false);
    }
}

bool LoadingIcon::OnAnimationEvent(const engine::AnimationEvent& event)
{
    if (event.functionName == "OnHideFinish") {
        OnHideFinish();
        return true;
    }
    return false;
}

// Only deactivates the object; its destruction is left to the timed Destroy in LoadEnd.
void LoadingIcon::OnHideFinish() { GetSceneObject().SetActive(false); }

void LoadingController::OnCreate()
{
    SimpleSingletonComponent::OnCreate();
    m_RoutineOnDemandFadeIn.Reset();
    m_CurrentIcon.Reset();
}

void LoadingController::OnDestroy()
{
    if (Instance() != nullptr && Instance() != this) {
        return; // a losing second instance leaves the table to the first
    }
    s_RegisteredTable.clear();
}

void LoadingController::RegisterIcon(const std::string& tag, const std::string& templateName)
{
    s_RegisteredTable.try_emplace(tag, templateName);
}

void LoadingController::UnregisterIcon(const std::string& tag) { s_RegisteredTable.erase(tag); }

void LoadingController::LoadStart(const IconTag& tag)
{
    LoadingController* self = Instance();
    if (self == nullptr) {
        return;
    }
    // These defaults stay in force for a null tag, an unregistered tag or a template without an
    // icon component.
    float wait = self->m_DefaultIconFadeInTime;
    int interval = self->m_DefaultFrameIntervalDuringLoad;
    if (tag) {
        auto it = s_RegisteredTable.find(*tag);
        if (it != s_RegisteredTable.end()) {
            engine::SceneObject* instance = engine::Instantiate(it->second, self->m_ParentTransform.Get());
            ILoadingIcon* icon = instance ? instance->GetComponent<ILoadingIcon>() : nullptr;
            if (icon != nullptr) {
                // The handle holds engine components, not the interface, hence this cast and the
                // reverse one in LoadEnd.
                self->m_CurrentIcon = dynamic_cast<engine::Component*>(icon);
                icon->Show();
                wait = icon->IconFadeInTime();
                interval = icon->FrameIntervalDuringLoad();
            } else if (instance != nullptr) {
                engine::Destroy(instance);
            }
        }
    }
    // Stops a wait left from an earlier LoadStart, so only the newest interval gets applied.
    self->StopRoutine(self->m_RoutineOnDemandFadeIn);
    self->m_RoutineOnDemandFadeIn = self->StartRoutine(self->OnDemandFadeIn(wait, interval));
}

void LoadingController::LoadEnd()
{
    LoadingController* self = Instance();
    if (self == nullptr) {
        return;
    }
    // Must come before the interval is reset: if a load ends after 0.1 s of a 0.3 s wait, the
    // routine would otherwise throttle rendering after the load.
    self->StopRoutine(self->m_RoutineOnDemandFadeIn);
    engine::Rendering::SetFrameInterval(1);
    if (engine::Component* c = self->m_CurrentIcon.Get()) {
        if (auto* icon = dynamic_cast<ILoadingIcon*>(c)) {
            icon->Hide();
        }
        engine::Destroy(&c->GetSceneObject(), self->m_DefaultDestroyWaitTime);
    }
    // Makes IsShowing false at once and keeps a second LoadEnd from hiding the same icon again.
    self->m_CurrentIcon.Reset();
}

bool LoadingController::IsShowing()
{
    const LoadingController* self = Instance();
    return self != nullptr && self->m_CurrentIcon.IsValid();
}

engine::Task<void> LoadingController::OnDemandFadeIn(float wait, int interval)
{
    // Rendering keeps its rate while the icon appears; with the defaults the interval becomes 5
    // after 0.3 s.
    co_await engine::Delay(wait);
    engine::Rendering::SetFrameInterval(interval);
    m_RoutineOnDemandFadeIn.Reset();
}

void RegisterLoadingIcon::OnStart()
{
    for (const Data& d : m_List) {
        LoadingController::RegisterIcon(d.m_Tag, d.m_Template);
    }
}

void RegisterLoadingIcon::OnDestroy()
{
    for (const Data& d : m_List) {
        LoadingController::UnregisterIcon(d.m_Tag);
    }
}

} // namespace QX::ZLLoading
