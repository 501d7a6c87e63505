#pragma once
// The widgets the guided tutorial lays over the screens: the pointing finger
// (TutorialTappoint), the message window (TutorialWindow) and the arrow
// (TutorialArrow), each inside one of the tutorial's overlay templates, plus
// three components placed in scenes: the scroll freeze
// (UIScrollDisablerOnTutorial), a hint label (HintMessage) and a marker
// (TutorialTagScript).
//
// Sections:
//   1. The finger, the window and the arrow
//   2. Scene pieces
//   3. Templates
//
// Every widget shows and hides itself through the opacity of its opacity
// group (0 hidden, 1 shown) and starts hidden. The finger's and the window's
// delays count scaled frame time from 1 down to 0.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/scroll_rect.h"
#include "ui/localize_text.h"

// ---- 1. The finger, the window and the arrow ---------------------------------------------

// A delay shared by the finger and the window: hidden, then shown once the
// delay ran out (at once for 0). A new delay replaces a running one.
class TutorialDelayedWidget : public engine::Component {
public:
    engine::Handle<engine::ui::CanvasGroup> m_CanvasGroup;
    // The delay's remaining fraction, from 1 down to 0.
    float m_WaitForSeconds = 0.0f;

    bool isCanvasGroup() const { return static_cast<bool>(m_CanvasGroup); }
    float Alpha() const { return m_CanvasGroup ? m_CanvasGroup->Alpha() : 0.0f; }
    void SetAlpha(float alpha)
    {
        if (m_CanvasGroup) {
            m_CanvasGroup->SetAlpha(alpha);
        }
    }
    engine::ui::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }

    void SetWaitForSeconds(float seconds);
    // True while a delay runs (the widget's routine).
    bool IsDelayRunning() const { return m_CR; }

protected:
    void OnCreate() override { SetAlpha(0.0f); }
    void OnUpdate() override;
    void StopDelay() { m_CR = false; }

private:
    bool m_CR = false;
    float m_DelaySeconds = 0.0f;
};

class TutorialTappoint : public TutorialDelayedWidget {
public:
    enum class Hand {
        Right = 180,
        Left = 0
    };
    enum class TapPointDirection {
        UP = 45,
        Down = -45
    };
    static constexpr const char* m_BasePass = "Tutorial";

    engine::Handle<engine::SceneObject> m_FingerRightUP, m_FingerRightDown, m_FingerLeftUP, m_FingerLeftDown;
    engine::Handle<engine::SceneObject> m_CurrentFinger;

    // The template of a hand and direction ("" for other values).
    static const char* TemplateName(Hand hand, TapPointDirection direction);

    // Shows the widget and creates the finger of that hand and direction
    // under it (nothing for other values); a second start before Hide
    // forgets the first finger.
    void StartTapPoint(Hand hand, TapPointDirection direction);
    void Hide();
    // The finger object shown last (or null).
    engine::SceneObject* ShownFinger() const { return m_CurrentFinger.Get(); }

    // Instantiates the built-in resource "Tutorial/<name>" under `parent`;
    // null when there is no such template.
    static engine::SceneObject* CreateObject(const std::string& name, engine::Transform* parent);
    static void TapPointDestory(engine::SceneObject* object);
};

class TutorialWindow : public TutorialDelayedWidget {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_TitleText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_MassageText;

    void Set(const std::string& titleLabel, const std::string& massageLabel);
    void Hide();
};

class TutorialArrow : public engine::Component {
public:
    enum class ArrowDirection {
        UP = 90,
        Down = -90
    };

    engine::Handle<engine::ui::CanvasGroup> m_CanvasGroup;
    engine::Handle<engine::SceneObject> m_ArrowUP, m_ArrowDown;
    engine::Handle<engine::SceneObject> m_CurrentArrow;
    std::string m_BasePass = "Tutorial";

    engine::SceneObject* CurrentArrow() const { return m_CurrentArrow.Get(); }
    float Alpha() const { return m_CanvasGroup ? m_CanvasGroup->Alpha() : 0.0f; }

    // Loads the arrow of that direction when not loaded yet, hidden.
    void CreateArrow(ArrowDirection direction);
    // The same, shown.
    void StartArrow(ArrowDirection direction);
    void Hide();
    void SetPotision(float x, float y, float z);

protected:
    void OnCreate() override { SetAlpha(0.0f); }
    void OnDestroy() override;

private:
    void SetAlpha(float alpha)
    {
        if (m_CanvasGroup) {
            m_CanvasGroup->SetAlpha(alpha);
        }
    }
    void Load(ArrowDirection direction);
};

// ---- 2. Scene pieces ------------------------------------------------------------------------

// Freezes its scroll view for the life of its object when the object starts
// while a tutorial chapter runs.
class UIScrollDisablerOnTutorial : public engine::Component {
public:
    engine::Handle<engine::ui::ScrollRect> m_ScrollRect;

protected:
    void OnStart() override;
};

class HintMessage : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;

    void StartHintMessage(const std::string& label, std::vector<std::string> args = {});
    void End();
};

// A marker on scene objects the tutorial points at; no behaviour.
class TutorialTagScript : public engine::Component {};

// ---- 3. Templates ---------------------------------------------------------------------------

// Registers the overlay templates ("Tutorial/TutorialRaycastFilter",
// "Tutorial/FingerManager", "Tutorial/TutorialUI_LayoutCenter Variant",
// "Tutorial/ArrowManager") and the finger and arrow graphics.
void RegisterTutorialTemplates(engine::Engine& eng);
