#pragma once
// The logo scene: plays its logos one after another under a full-screen
// plate (fade in, show, fade out; a touch may cut a phase short as each
// record allows), runs the permission sequence when one of its prompts is
// still due, then waits behind the connecting plate for the cloud start-up
// and changes to the next scene ("Title").
//
// A failed cloud start-up shows the network-error dialog; closing it starts
// the cloud start-up again and the logo goes back to waiting, so the player
// is never left on a logo with nothing to press.
//
// The phase timing is frame based: the value tested in a frame is the one
// computed in the previous frame, so a duration of 0 ends its phase after one
// frame.
//
// Sections: 1. records and settings, 2. the machine, 3. the scene.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {
class Engine;
class Scene;
class SceneObject;
namespace ui {
class CanvasGroup;
class Image;
} // namespace ui
} // namespace engine
class PermissionSequence;

class Logo : public engine::Component {
public:
    // ---- 1. records and settings ---------------------------------------------------------
    struct Info {
        // The template the logo is made from.
        std::string m_Template;
        float m_FadeInSec = 0.0f;
        engine::Color m_FadeInColor;
        float m_ShowSec = 0.0f;
        float m_FadeOutSec = 0.0f;
        engine::Color m_FadeOutColor;
        bool m_IsSkipOnFading = false;
        bool m_IsSkipOnShowing = false;
        // The show fraction (0 to 1, not seconds) a touch must wait for.
        float m_SkipIgnoreSecOnShowing = 0.0f;
    };
    enum class Mode {
        None = 0,
        Wait = 1,
        FadeIn = 2,
        Show = 3,
        FadeOut = 4,
        Permission = 5,
        ChangeScene = 6,
        End = 7,
    };

    engine::Handle<engine::SceneObject> m_FadePlateObject;
    engine::Handle<engine::SceneObject> m_LogoTop;
    std::vector<Info> m_InfoList;
    std::string m_NextSceneName = "Title";
    engine::Handle<PermissionSequence> m_PermissionSequence;
    std::string m_FadeTag;
    std::string m_LoadingIconTag;

    // ---- 2. the machine --------------------------------------------------------------------
    bool SetNextInfo(int index);
    bool IsSkipOnFadeIn(bool isTouch) const;
    bool IsSkipOnShowing(bool isTouch) const;
    bool IsSkipOnFadeOut(bool isTouch) const;
    void ShowErrorDialog();

    Mode GetMode() const { return m_Mode; }
    int InfoIndex() const { return m_InfoIndex; }
    float PlateAlpha() const;
    engine::Color PlateColor() const;
    engine::SceneObject* LogoObject() const { return m_LogoObject.Get(); }
    // Whether the connecting plate is up.
    bool IsPlateShown() const { return m_PlateShown; }

    // What the logo does, one line a step (vesk traces it).
    static inline std::function<void(const std::string&)> Report;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void SetMode(Mode mode);
    void SetPlate(bool shown);
    void SetPlateAlpha(float alpha);

    engine::Handle<engine::ui::Image> m_FadePlateImage;
    engine::Handle<engine::ui::CanvasGroup> m_FadePlateCanvasGroup;
    const Info* m_CurrentInfo = nullptr;
    engine::Handle<engine::SceneObject> m_LogoObject;
    int m_InfoIndex = 0;
    float m_FadeRate = 0.0f;
    float m_FadeSpeed = 0.0f;
    float m_ShowRate = 0.0f;
    float m_ShowSpeed = 0.0f;
    Mode m_Mode = Mode::None;
    bool m_PlateShown = false;
};

// ---- 3. the scene ------------------------------------------------------------------------
// The logo records of the game and the plate; the permission sequence only on
// a device with runtime permissions.
void BuildLogoScene(engine::Scene& scene);
void RegisterLogoTemplates(engine::Engine& eng);
