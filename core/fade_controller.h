#pragma once
// Screen fades: panels that cover (fade-out) and uncover (fade-in) the screen.
//
// Scenes register panel templates under string tags (the first registration
// of a tag wins). The controller instantiates the panel of a tag on the
// canvas of a layer, lets it play, and keeps the fade-out panel on screen
// until a fade-in replaces it. A null tag (std::nullopt) selects nothing; the
// empty string is an ordinary tag.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/animation/animation_event.h"
#include "platform/animation/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace QX::ZLFade {

using FadeTag = std::optional<std::string>;

// A fade panel.
class IFade {
public:
    virtual ~IFade() = default;
    virtual engine::SceneObject* SelfSceneObject() const = 0;
    // The panel's animator is set, active and enabled.
    virtual bool IsActive() const = 0;
    // The panel has played out (covered or uncovered the screen).
    virtual bool IsFadeFinish() const = 0;
    // The panel's play routine.
    virtual engine::Task<void> StartFade() = 0;
    virtual void SetColor(engine::Color color) = 0;
};
class IFadeOutPanel : public virtual IFade {};
class IFadeInPanel : public virtual IFade {};

// The common base of the panels. The panel's animation plays by itself from
// the moment the panel is made and calls SetFadeFinish at its end; a time
// limit (5 s, scaled) ends a panel whose animation never does.
class FadeBase : public engine::Component, public virtual IFade, public engine::AnimationEventReceiver {
public:
    // The panel animation's end event is "OnFadeFinish".
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;
    engine::SceneObject* SelfSceneObject() const override { return m_SelfGO.Get(); }
    bool IsActive() const override;
    bool IsFadeFinish() const override { return m_IsFadeFinish; }
    void SetColor(engine::Color color) override;

    // The animation event at the end of the panel's animation.
    void SetFadeFinish() { m_IsFadeFinish = true; }
    // (Re)starts the limit timer of m_LimitTime scaled seconds.
    void StartTimer();

    // Images tinted by SetColor.
    std::vector<engine::Handle<engine::ui::Image>> m_ColorChangeImageList;
    float m_LimitTime = 5.0f;

protected:
    void OnCreate() override;
    engine::Task<void> PlayRoutine();

    bool m_IsFadeFinish = false;
    engine::Handle<engine::SceneObject> m_SelfGO;
    engine::Handle<engine::Animator> m_Animator;
    bool m_TimeOver = false;
    engine::RoutineHandle m_TimerRoutine;

private:
    engine::Task<void> TimerRoutine();
};

class FadeOutPanel : public FadeBase, public IFadeOutPanel {
public:
    engine::Task<void> StartFade() override { return PlayRoutine(); }
};

class FadeInPanel : public FadeBase, public IFadeInPanel {
public:
    engine::Task<void> StartFade() override { return PlayRoutine(); }
};

class FadeController : public QX::SimpleSingletonComponent<FadeController> {
public:
    enum class OrderType {
        Back = 0,
        Middle = 1,
        Front = 2,
        Max = 16
    };

    struct Data {
        OrderType m_Order = OrderType::Front;
        engine::Handle<engine::ui::Canvas> m_TargetCanvas;
    };

    // Registration: the first template registered under a tag stays.
    static void RegisterFadeOut(const std::string& tag, const std::string& templateName);
    static void RegisterFadeIn(const std::string& tag, const std::string& templateName);
    static void UnregisterFadeOut(const std::string& tag);
    static void UnregisterFadeIn(const std::string& tag);

    // Start a fade and return at once (ignored while one of that kind runs).
    static void FadeOut(FadeTag tag, OrderType order = OrderType::Front);
    static void FadeIn(FadeTag tag, OrderType order = OrderType::Front);
    // The same fades as routines a caller can wait on. A caller that goes
    // away mid-fade (its routine stopped) leaves the controller free for the
    // next fade of that kind; an abandoned fade-in panel is removed.
    static engine::Task<void> FadeOutProcess(FadeTag tag, OrderType order = OrderType::Front);
    static engine::Task<void> FadeInProcess(FadeTag tag, OrderType order = OrderType::Front);

    static bool IsFadeOut();
    static bool IsFadeIn();
    static bool IsFading() { return IsFadeOut() || IsFadeIn(); }
    // A finished fade-out panel covers the screen.
    static bool IsFadeOuted();
    // Tints the next panel made (of either kind), once.
    static void SetColor(engine::Color color);

    void StopFadeOutProcess();
    void StopFadeInProcess();

    Data m_Default;
    std::vector<Data> m_List;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Transform* CanvasFor(OrderType order) const;
    IFade* MakePanel(const std::map<std::string, std::string>& table, const std::string& tag, OrderType order,
                     bool fadeOut);
    void ApplyPendingColor(IFade& panel);
    engine::Task<void> FadeOutStep(std::string tag, OrderType order);
    engine::Task<void> FadeInStep(std::string tag, OrderType order);

    static inline std::map<std::string, std::string> s_RegisteredTableFadeOut;
    static inline std::map<std::string, std::string> s_RegisteredTableFadeIn;

    engine::RoutineHandle m_FadeOutRoutine;
    engine::Handle<engine::Component> m_CurrentFadeOut;
    engine::RoutineHandle m_FadeInRoutine;
    engine::Handle<engine::Component> m_CurrentFadeIn;
    bool m_FadeOutRunning = false;
    bool m_FadeInRunning = false;
    bool m_IsChangeColor = false;
    engine::Color m_ChangeColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::map<OrderType, Data> m_CanvasTable;
};

// Placed in a scene: registers its panels when it starts and unregisters
// them when it is destroyed.
class RegisterFadePanel : public engine::Component {
public:
    struct Data {
        std::string m_Tag;
        std::string m_Template;
    };
    std::vector<Data> m_ListFadeIn;
    std::vector<Data> m_ListFadeOut;

protected:
    void OnStart() override;
    void OnDestroy() override;
};

} // namespace QX::ZLFade
