/*
 * Plays screen fades by instantiating a panel from a registered template and waiting until its
 * play routine ends. A request goes from the static entry points through FadeOutProcess or
 * FadeInProcess, which drop it when it cannot run, to the step coroutine that makes, tints, plays
 * and replaces panels. A panel's finish flag is raised by its animation event or by a time limit,
 * and the controller polls the routine that watches it. The tag tables are static, while canvases,
 * current panels and busy flags belong to the controller instance. A tag has to be registered
 * before a fade asks for it.
 */
#include "core/fade_controller.h"

#include <utility>

#include "platform/engine/engine.h"

namespace QX::ZLFade {

// ===========================================================================
// Panels
// ===========================================================================

void FadeBase::OnCreate()
{
    m_SelfGO = &GetSceneObject();
    m_Animator = GetComponent<engine::Animator>();
}

bool FadeBase::OnAnimationEvent(const engine::AnimationEvent& event)
{
    if (event.functionName == "OnFadeFinish") {
        SetFadeFinish();
        return true;
    }
    return false;
}

bool FadeBase::IsActive() const
{
    const engine::Animator* animator = m_Animator.Get();
    return animator != nullptr && animator->IsActiveAndEnabled();
}

void FadeBase::SetColor(engine::Color color)
{
    for (auto& image : m_ColorChangeImageList) {
        if (engine::ui::Image* i = image.Get()) {
            i->SetColor(color);
        }
    }
}

void FadeBase::StartTimer()
{
    // An older timer is stopped first; otherwise it could set m_TimeOver before the new limit has
    // run.
    StopRoutine(m_TimerRoutine);
    m_TimerRoutine = StartRoutine(TimerRoutine());
}

engine::Task<void> FadeBase::TimerRoutine()
{
    co_await engine::Delay(m_LimitTime);
    m_TimeOver = true;
    m_TimerRoutine.Reset();
}

engine::Task<void> FadeBase::PlayRoutine()
{
    // Returning here leaves the finish flag untouched but ends the routine, so a controller
    // waiting on it is not held up.
    if (!m_Animator) {
        co_return; // without an animation the panel never finishes
    }
    StartTimer();
    // Checks both flags once a frame. With the default limit of 5, a panel whose event never comes
    // is marked finished on the first check after the timer fires.
    for (;;) {
        if (m_TimeOver) {
            m_IsFadeFinish = true;
            co_return;
        }
        if (m_IsFadeFinish) {
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// ===========================================================================
// Controller
// ===========================================================================

void FadeController::OnCreate()
{
    SimpleSingletonComponent::OnCreate();
    m_FadeOutRoutine.Reset();
    m_CurrentFadeOut.Reset();
    m_FadeInRoutine.Reset();
    m_CurrentFadeIn.Reset();
    // try_emplace keeps the first entry of an order, so of two Front entries the earlier one wins,
    // and m_Default fills in just an order the list left open.
    for (const Data& d : m_List) {
        m_CanvasTable.try_emplace(d.m_Order, d);
    }
    if (m_Default.m_TargetCanvas) {
        m_CanvasTable.try_emplace(m_Default.m_Order, m_Default);
    }
}

void FadeController::OnDestroy()
{
    if (Instance() != nullptr && Instance() != this) {
        return; // a losing second instance leaves the tables to the first
    }
    s_RegisteredTableFadeOut.clear();
    s_RegisteredTableFadeIn.clear();
    m_CanvasTable.clear();
}

void FadeController::RegisterFadeOut(const std::string& tag, const std::string& templateName)
{
    s_RegisteredTableFadeOut.try_emplace(tag, templateName);
}

void FadeController::RegisterFadeIn(const std::string& tag, const std::string& templateName)
{
    s_RegisteredTableFadeIn.try_emplace(tag, templateName);
}

void FadeController::UnregisterFadeOut(const std::string& tag) { s_RegisteredTableFadeOut.erase(tag); }
void FadeController::UnregisterFadeIn(const std::string& tag) { s_RegisteredTableFadeIn.erase(tag); }

void FadeController::FadeOut(FadeTag tag, OrderType order)
{
    FadeController* self = Instance();
    if (self == nullptr || self->m_FadeOutRunning) {
        return;
    }
    self->StartRoutine(FadeOutProcess(std::move(tag), order));
}

void FadeController::FadeIn(FadeTag tag, OrderType order)
{
    FadeController* self = Instance();
    if (self == nullptr || self->m_FadeInRunning) {
        return;
    }
    self->StartRoutine(FadeInProcess(std::move(tag), order));
}

engine::Task<void> FadeController::FadeOutProcess(FadeTag tag, OrderType order)
{
    FadeController* self = Instance();
    // A finished fade-out still on screen also blocks a new one, until a fade-in removes it.
    // FadeInProcess has no such test, so a fade-in can run with nothing covered.
    if (!tag || self == nullptr || self->m_FadeOutRunning || IsFadeOuted()) {
        co_return;
    }
    auto step = self->FadeOutStep(*tag, order);
    co_await step;
}

engine::Task<void> FadeController::FadeInProcess(FadeTag tag, OrderType order)
{
    FadeController* self = Instance();
    if (!tag || self == nullptr || self->m_FadeInRunning) {
        co_return;
    }
    auto step = self->FadeInStep(*tag, order);
    co_await step;
}

bool FadeController::IsFadeOut()
{
    const FadeController* self = Instance();
    return self != nullptr && self->m_FadeOutRunning;
}

bool FadeController::IsFadeIn()
{
    const FadeController* self = Instance();
    return self != nullptr && self->m_FadeInRunning;
}

bool FadeController::IsFadeOuted()
{
    const FadeController* self = Instance();
    if (self == nullptr) {
        return false;
    }
    // The handle stores a Component, and the cast crosses to its IFade side; an empty handle gives
    // null and so false. A panel ended by its time limit counts as finished too.
    const auto* panel = dynamic_cast<const IFade*>(self->m_CurrentFadeOut.Get());
    return panel != nullptr && panel->IsFadeFinish();
}

void FadeController::SetColor(engine::Color color)
{
    if (FadeController* self = Instance()) {
        self->m_ChangeColor = color;
        self->m_IsChangeColor = true;
    }
}

void FadeController::StopFadeOutProcess()
{
    // The routine was started on the panel, so it is stopped through it. Call this while
    // m_CurrentFadeOut still refers to that panel; after a reset or a destroy, just the routine
    // handle is cleared.
    if (engine::Component* panel = m_CurrentFadeOut.Get()) {
        panel->StopRoutine(m_FadeOutRoutine);
    }
    m_FadeOutRoutine.Reset();
}

void FadeController::StopFadeInProcess()
{
    if (engine::Component* panel = m_CurrentFadeIn.Get()) {
        panel->StopRoutine(m_FadeInRoutine);
    }
    m_FadeInRoutine.Reset();
}

engine::Transform* FadeController::CanvasFor(OrderType order) const
{
    auto it = m_CanvasTable.find(order);
    if (it == m_CanvasTable.end()) {
        return nullptr;
    }
    engine::ui::Canvas* canvas = it->second.m_TargetCanvas.Get();
    return canvas ? &canvas->GetTransform() : nullptr;
}

IFade* FadeController::MakePanel(const std::map<std::string, std::string>& table, const std::string& tag,
                                 OrderType order, bool fadeOut)
{
    // Gives null for an unknown tag, a failed instantiation, or an object without a panel
    // component of the wanted kind, and both steps treat these alike.
    auto it = table.find(tag);
    if (it == table.end()) {
        return nullptr;
    }
    engine::SceneObject* instance = engine::Instantiate(it->second, CanvasFor(order));
    if (instance == nullptr) {
        return nullptr;
    }
    if (fadeOut) {
        return instance->GetComponent<IFadeOutPanel>();
    }
    return instance->GetComponent<IFadeInPanel>();
}

void FadeController::ApplyPendingColor(IFade& panel)
{
    // The steps call this once a panel exists, so a fade whose tag yields no panel leaves the
    // color pending for the next one.
    if (!m_IsChangeColor) {
        return;
    }
    panel.SetColor(m_ChangeColor);
    m_ChangeColor = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    m_IsChangeColor = false;
}

namespace {
engine::Component* AsComponent(IFade* panel) { return dynamic_cast<engine::Component*>(panel); }

// Runs `f` when the step's body is left: at its end, or when its frame is
// destroyed mid-wait because whoever awaited the fade went away (a screen or
// a scene change destroyed mid-fade).
template <class F>
struct OnStepExit {
    explicit OnStepExit(F fn)
        : f(std::move(fn))
    {
    }
    OnStepExit(const OnStepExit&) = delete;
    OnStepExit& operator=(const OnStepExit&) = delete;
    ~OnStepExit() { f(); }
    F f;
};

void DestroyPanelObject(engine::Handle<engine::Component>& panel)
{
    // Destroys the whole scene object, not just the component, and clears the caller's handle even
    // when the panel is already gone.
    if (engine::Component* c = panel.Get()) {
        engine::Destroy(&c->GetSceneObject());
    }
    panel.Reset();
}
} // namespace

engine::Task<void> FadeController::FadeOutStep(std::string tag, OrderType order)
{
    m_FadeOutRunning = true;
    // The busy flag never outlives the step; an abandoned panel plays on and
    // stays, as a finished fade-out does, until a fade-in replaces it.
    engine::Handle<FadeController> self(this);
    // Captures a handle rather than this, because the frame may be destroyed after the controller.
    auto leave = [self] {
        if (FadeController* c = self.Get()) {
            c->m_FadeOutRunning = false;
        }
    };
    OnStepExit onExit{leave};
    StopFadeOutProcess();
    engine::Handle<engine::Component> previous = m_CurrentFadeOut;
    m_CurrentFadeOut.Reset();

    IFade* panel = MakePanel(s_RegisteredTableFadeOut, tag, order, true);
    m_CurrentFadeOut = AsComponent(panel);
    // The old panel goes after the new one is made, and also when none could be made, which leaves
    // no current fade-out panel.
    DestroyPanelObject(previous);
    if (panel == nullptr) {
        m_FadeOutRunning = false;
        co_return;
    }
    ApplyPendingColor(*panel);

    // The play routine belongs to the panel, so it ends with it.
    engine::Component* owner = m_CurrentFadeOut.Get();
    m_FadeOutRoutine = owner->StartRoutine(panel->StartFade());
    auto played = [this] { return !m_FadeOutRoutine.IsRunning(); };
    // Ends on the event, the time limit, or the routine being stopped, for instance by a fade-in
    // that takes over.
    co_await engine::WaitUntil(played);
    m_FadeOutRoutine.Reset();
    m_FadeOutRunning = false;
}

engine::Task<void> FadeController::FadeInStep(std::string tag, OrderType order)
{
    m_FadeInRunning = true;
    // The busy flag never outlives the step, and neither does the panel: a
    // fade-in abandoned midway ends with the screen uncovered.
    engine::Handle<FadeController> self(this);
    auto leave = [self] {
        // Also runs after a normal end, where the handles are already empty and these calls find
        // nothing to do.
        if (FadeController* c = self.Get()) {
            c->StopFadeInProcess();
            DestroyPanelObject(c->m_CurrentFadeIn);
            c->m_FadeInRunning = false;
        }
    };
    OnStepExit onExit{leave};
    StopFadeInProcess();
    engine::Handle<engine::Component> previous = m_CurrentFadeIn;
    m_CurrentFadeIn.Reset();

    IFade* panel = MakePanel(s_RegisteredTableFadeIn, tag, order, false);
    m_CurrentFadeIn = AsComponent(panel);
    DestroyPanelObject(previous);
    // Leaving here, before the fade-out panel is touched, means an unknown fade-in tag keeps the
    // screen covered.
    if (panel == nullptr) {
        m_FadeInRunning = false;
        co_return;
    }
    ApplyPendingColor(*panel);

    // The fade-in replaces the panel that covers the screen.
    if (m_CurrentFadeOut) {
        StopFadeOutProcess();
        DestroyPanelObject(m_CurrentFadeOut);
    }

    engine::Component* owner = m_CurrentFadeIn.Get();
    m_FadeInRoutine = owner->StartRoutine(panel->StartFade());
    auto played = [this] { return !m_FadeInRoutine.IsRunning(); };
    co_await engine::WaitUntil(played);

    DestroyPanelObject(m_CurrentFadeIn);
    m_FadeInRoutine.Reset();
    m_FadeInRunning = false;
}

// ===========================================================================
// RegisterFadePanel
// ===========================================================================

void RegisterFadePanel::OnStart()
{
    // Registration works on static tables, so no controller has to exist yet. If a list holds a
    // tag twice, its first template is kept.
    for (const Data& d : m_ListFadeIn) {
        FadeController::RegisterFadeIn(d.m_Tag, d.m_Template);
    }
    for (const Data& d : m_ListFadeOut) {
        FadeController::RegisterFadeOut(d.m_Tag, d.m_Template);
    }
}

// Erasing an absent tag does nothing, so this can run after the controller has already cleared the
// tables.
void RegisterFadePanel::OnDestroy()
{
    for (const Data& d : m_ListFadeIn) {
        FadeController::UnregisterFadeIn(d.m_Tag);
    }
    for (const Data& d : m_ListFadeOut) {
        FadeController::UnregisterFadeOut(d.m_Tag);
    }
}

} // namespace QX::ZLFade
