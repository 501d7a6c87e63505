#pragma once
// A named group of menu buttons on one canvas (the title screen's menu, ...).
// Each button is wrapped in a UIButtonCtrl. The menu gathers the buttons'
// touch events into per-entry events, shows or hides all of them together
// (AllDisable, applied in the next frame), and plays an optional press
// animation on the button's animator ("On", bool "Press").
//
//   menu->GetInfo("ButtonStart")->m_OnClickEvent.Add([](engine::SceneObject*, UICommonMenu::Info*) { ... });
//
// Entry names are the names of the UIButtonCtrl objects: set-up replaces the
// configured ones.
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/ui/canvas.h"
#include "ui/touch_button.h"

namespace QX::ZLUI {

class UICommonMenu : public engine::Component {
public:
    struct Info;
    using InputEvent = engine::Event<engine::SceneObject*, Info*>;

    struct Info {
        std::string m_Name;
        engine::Handle<UIButtonCtrl> m_ButtonCtrl;
        InputEvent m_OnClickEvent, m_OnLongEvent, m_OnUpEvent, m_OnDownEvent, m_OnExitEvent;
        bool m_UseButtonAnimLegacy = false;
        // True: "On" at the click and "Press" on a long touch; false: "Press" while held.
        bool m_IsAnimationOnClicked = false;
        engine::Handle<TouchButton> m_TouchButton;
        engine::Handle<engine::SceneObject> m_TouchButtonObject;
        engine::Handle<engine::Animator> m_ButtonAnimator;
        engine::Handle<engine::Animator> m_TopAnimator;
        bool m_IsLongTouchBegin = false;
    };

    static constexpr int32_t AnimHashOn = engine::Animator::StringToHash("On");
    static constexpr int32_t AnimHashPress = engine::Animator::StringToHash("Press");
    static constexpr int32_t AnimHashValueVisible = engine::Animator::StringToHash("Visible");

    engine::Handle<engine::ui::Canvas> m_Canvas;
    // The entries, in order; fill it before the component is created (the
    // entries are held by address afterwards).
    std::vector<Info> m_InfoList;
    bool m_AllDisable = false;

    Info* GetInfo(const std::string& name);
    Info* GetInfo(const engine::SceneObject* object);
    TouchButton* GetTouchButton(const std::string& name);
    // Acts as if the entry's button had been clicked (no pointer data).
    void RequestPointerClick(const std::string& name);

    bool AllDisable() const { return m_AllDisable; }
    void SetAllDisable(bool on) { m_AllDisable = on; }
    bool IsShowable() const { return !m_AllDisable; }
    engine::ui::Canvas* GetCanvas() const { return m_Canvas.Get(); }
    // The shown state last applied.
    bool PreShowable() const { return m_PreShowable; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnUpdate() override;

    virtual void UpdateSetVisible(bool) {}
    virtual void OnPointerUp(engine::SceneObject* object, const engine::ui::PointerEventData* data);
    virtual void OnPointerLong(engine::SceneObject* object, const engine::ui::PointerEventData* data);
    virtual void OnPointerDown(engine::SceneObject* object, const engine::ui::PointerEventData* data);
    virtual void OnPointerExit(engine::SceneObject* object, const engine::ui::PointerEventData* data);
    virtual void OnPointerClick(engine::SceneObject* object, const engine::ui::PointerEventData* data);

private:
    void SetupTouchButtonList();
    void ApplyShowable(bool sw);
    // The entry of that button object when its control is enabled, else null.
    Info* ActiveEntry(const engine::SceneObject* object);
    static bool Animated(const Info& info) { return info.m_UseButtonAnimLegacy && info.m_ButtonAnimator.IsValid(); }

    bool m_PreShowable = false;
    engine::Handle<engine::ui::Canvas> m_GraphicRaycaster;
    bool m_IsSetupTouchButtonList = false;
};

} // namespace QX::ZLUI
