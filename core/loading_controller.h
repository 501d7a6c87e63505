#pragma once
// Loading icons: shown while a scene loads, with the renderer throttled to
// one frame in N once the icon's fade-in time has passed.
//
// Scenes register icon templates under string tags (the first registration
// of a tag wins). A null tag (std::nullopt) shows no icon but still
// throttles rendering.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/animation/animation_event.h"
#include "platform/animation/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"

namespace QX::ZLLoading {

using IconTag = std::optional<std::string>;

class ILoadingIcon {
public:
    virtual ~ILoadingIcon() = default;
    // Seconds the icon's show animation takes.
    virtual float IconFadeInTime() const = 0;
    // Render one frame in this many while the icon shows.
    virtual int FrameIntervalDuringLoad() const = 0;
    virtual engine::SceneObject* SelfSceneObject() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class LoadingIcon : public engine::Component, public ILoadingIcon, public engine::AnimationEventReceiver {
public:
    // The hide animation's end event is "OnHideFinish".
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;
    static inline const int ANIMATOR_PARAM_ID_ON_SHOW = engine::Animator::StringToHash("OnShow");

    float IconFadeInTime() const override { return m_IconFadeInTime; }
    int FrameIntervalDuringLoad() const override { return m_FrameIntervalDuringLoad; }
    engine::SceneObject* SelfSceneObject() const override { return &GetSceneObject(); }
    void Show() override;
    void Hide() override;
    // The animation event at the end of the hide animation.
    void OnHideFinish();

    float m_IconFadeInTime = 0.3f;
    int m_FrameIntervalDuringLoad = 5;

protected:
    void OnCreate() override;

private:
    engine::Handle<engine::Animator> m_Animator;
};

class LoadingController : public QX::SimpleSingletonComponent<LoadingController> {
public:
    static void RegisterIcon(const std::string& tag, const std::string& templateName);
    static void UnregisterIcon(const std::string& tag);
    // Starts a loading phase: shows the tag's icon, then throttles rendering.
    static void LoadStart(const IconTag& tag);
    // Ends it: full rendering at once; the icon hides and is destroyed later.
    static void LoadEnd();
    // An icon is current (false from LoadEnd on, while it still hides).
    static bool IsShowing();

    engine::Handle<engine::Transform> m_ParentTransform;
    float m_DefaultDestroyWaitTime = 3.0f;
    float m_DefaultIconFadeInTime = 0.3f;
    int m_DefaultFrameIntervalDuringLoad = 5;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Task<void> OnDemandFadeIn(float wait, int interval);

    static inline std::map<std::string, std::string> s_RegisteredTable;
    engine::RoutineHandle m_RoutineOnDemandFadeIn;
    engine::Handle<engine::Component> m_CurrentIcon;
};

// Placed in a scene: registers its icons when it starts and unregisters them
// when it is destroyed.
class RegisterLoadingIcon : public engine::Component {
public:
    struct Data {
        std::string m_Tag;
        std::string m_Template;
    };
    std::vector<Data> m_List;

protected:
    void OnStart() override;
    void OnDestroy() override;
};

} // namespace QX::ZLLoading
