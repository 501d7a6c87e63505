#pragma once
// Pop-up toasts: short notices that slide in from above the screen, stay a
// moment and slide out again, one at a time, in the order requested.
//
//   UIPopUpManager::Instance()->CreatePopUp("UI_OUTGAME_MISSION_CLEAR", [] { ... });
//
// A toast waits in the queue, inactive, until every toast queued before it
// has finished. Then: In (slides from the hidden y to its laid-out position,
// m_InSec) -> Show (stays m_ShowSec; m_ShowFunc is called on arrival) -> Out
// (slides back, m_OutSec) -> End (the manager destroys it). A phase time of 0
// or less is replaced by 0.5 s. The phases count scaled time.
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/engine/component.h"
#include "platform/ui/rect_transform.h"
#include "ui/localize_text.h"

namespace QX::ZLUI {

class UIPopUpBase;

class UIPopUpManager : public QX::SimpleSingletonComponent<UIPopUpManager> {
public:
    // Parent of the toasts.
    engine::Handle<engine::SceneObject> m_Top;
    // Anchored y, in canvas units, of a toast's hidden position.
    float m_HideYPos = 450.0f;
    // The template used when none is named ("" for none).
    std::string m_PopUpDefaultTemplate;
    // Folder from which named templates load; empty: none load.
    std::string m_ResourcesBasePath;

    // Creates the template under m_Top and queues its toast. Null for an
    // unknown (or empty) template; an object without a toast is returned
    // but never queued.
    engine::SceneObject* CreatePopUp(const std::string& templateName, const std::string& text,
                                     std::function<void()> showFunc);
    // With the template LoadTemplate finds for `name`.
    engine::SceneObject* CreatePopUpByName(const std::string& name, const std::string& text,
                                           std::function<void()> showFunc);
    // With the default template.
    engine::SceneObject* CreatePopUp(const std::string& text, std::function<void()> showFunc);

    // m_ResourcesBasePath + "/" + name when such a template exists; "" when
    // the base path is empty or there is none.
    virtual std::string LoadTemplate(const std::string& name);

    float HideYPos() const { return m_HideYPos; }
    // Destroys the toast's object and frees the slot.
    void FinishPopUp(UIPopUpBase* toast);

    UIPopUpBase* NowPopUp() const { return m_NowPopUp.Get(); }
    size_t QueuedCount() const { return m_StackList.size(); }

protected:
    void OnCreate() override { SimpleSingletonComponent::OnCreate(); }
    void OnUpdate() override;

private:
    std::vector<engine::Handle<UIPopUpBase>> m_StackList;
    engine::Handle<UIPopUpBase> m_NowPopUp;
};

class UIPopUpBase : public engine::Component {
public:
    enum class Mode {
        None = 0,
        In = 1,
        Show = 2,
        Out = 3,
        End = 4
    };

    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    float m_CustomOfsHideY = 0.0f;
    float m_ShowSec = 1.0f;
    float m_InSec = 0.5f;
    float m_OutSec = 0.5f;

    // Stores the callback, sets the message label (no arguments), and hides
    // the toast until it is shown.
    void Create(const std::string& text, std::function<void()> showFunc);
    // Starts the slide in.
    virtual void Show();

    Mode GetMode() const { return m_Mode; }
    float Timer() const { return m_Timer; }
    engine::Vector2 HidePos() const { return m_HidePos; }
    engine::Vector2 ShowPos() const { return m_ShowPos; }

protected:
    void OnUpdate() override;
    virtual void OnCreatePopUp() {}
    virtual void OnShow() {}
    virtual void OnHide() {}

private:
    void SetPosition(engine::Vector2 p);

    float m_Timer = 0.0f;
    float m_Speed = 0.0f;
    engine::Handle<engine::ui::RectTransform> m_RectTrans;
    engine::Vector2 m_HidePos;
    engine::Vector2 m_ShowPos;
    std::function<void()> m_ShowFunc;
    Mode m_Mode = Mode::None;
};

// The app's toast: a menu cue when it starts to slide in and another when it
// starts to slide out.
class UITrellPopUpNormal : public UIPopUpBase {
public:
    std::string m_SndInSESheet = "MenuCommon_SE";
    std::string m_SndInSECue = "Menu_SE_Achievement";
    std::string m_SndOutSESheet = "MenuCommon_SE";
    std::string m_SndOutSECue = "Menu_SE_Pagefeed";

protected:
    void OnShow() override;
    void OnHide() override;
};

} // namespace QX::ZLUI
