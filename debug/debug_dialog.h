#pragma once
// The debug menu kit: a dialog that lays out a grid of command buttons made
// from its button templates and closes after a press (unless the command's
// descriptor keeps it open); the descriptor on each command; a screen button
// that is shown only in chosen scenes; and a labelled toggle for debug lists.
// The commands' own actions are components of the command templates.
//
// Sections: 1 IDebugDialogButton, DebugButtonParam · 2 DebugDialog ·
// 3 CallDebugDialog · 4 QXDebugParts_Toggle
//
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/form_controls.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_standard.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

namespace QX::ZLDebug {

// ---- 1. IDebugDialogButton, DebugButtonParam ------------------------------------------------

// A command's action, on its template's object.
class IDebugDialogButton {
public:
    virtual ~IDebugDialogButton() = default;
    virtual void OnDecide() = 0;
};

class DebugButtonParam : public engine::Component {
public:
    // The object of the command's touch button (set on the template).
    engine::Handle<engine::SceneObject> m_TouchButtonGO;
    // The menu stays open after this command.
    bool m_DontCloseOnDecide = false;

    engine::SceneObject* Top() const { return m_TouchButtonGO.Get(); }
    bool DontCloseOnDecide() const { return m_DontCloseOnDecide; }
    void SetOnClickFunc(std::function<void(engine::SceneObject*)> func) { m_OnClickFunc = std::move(func); }
    // The object's IDebugDialogButton, when it has one.
    void OnDecide();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Handle<QX::ZLUI::TouchButton> m_TouchButton;
    IDebugDialogButton* m_IUIDialogDebugButton = nullptr;
    std::function<void(engine::SceneObject*)> m_OnClickFunc;
    engine::ListenerId m_ClickListener = 0;
};

// ---- 2. DebugDialog -------------------------------------------------------------------------

class DebugDialog : public QX::ZLDialog::UIDialogNormalOK {
public:
    struct Info {
        engine::Handle<engine::SceneObject> m_Object;
        engine::Handle<DebugButtonParam> m_UIDialogDebugButtonParam;
    };

    // One command per non-empty template name, in order.
    std::vector<std::string> m_ButtonTemplates;
    // The parent of the commands.
    engine::Handle<engine::SceneObject> m_GridContent;
    // A tap on the dim back plate closes the dialog.
    bool m_IsOutsideClickCancel = true;

    void Show() override;
    // Creates the commands (again) and selects the first.
    void DebugCreate();
    // Destroys every created command.
    void DebugReset();
    void SelectItem(int no, bool force);
    // Decides command `no`: its action, then the close unless it keeps the
    // menu open.
    void SelectDecide(int no);
    void SelectCancel();
    void CallbackNo();
    void CallbackItem();
    const std::vector<Info>& InfoList() const { return m_InfoList; }
    int SelectNo() const { return m_SelectNo; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void UpdateSelect() override;

private:
    void CreateButtons();
    // A command's button reported a click: close unless its descriptor keeps
    // the menu open.
    void OnButtonClick(engine::SceneObject* pressed);

    std::vector<Info> m_InfoList;
    int m_SelectNo = 0;
};

// ---- 3. CallDebugDialog ---------------------------------------------------------------------

// The screen button that opens the debug menu: shown on each loaded scene
// exactly when the scene is in m_EnableScene (hidden with an empty list).
class CallDebugDialog : public QX::ZLUI::UICreateDialogButton {
public:
    std::vector<std::string> m_EnableScene;
    engine::Handle<engine::SceneObject> m_TouchArea;

    void OnSceneUnload();
    void OnSceneLoaded(const std::string& scene);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::ListenerId m_LoadedListener = 0;
};

// ---- 4. QXDebugParts_Toggle -----------------------------------------------------------------

class QXDebugParts_Toggle : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    engine::Handle<engine::ui::Toggle> m_Toggle;
    int m_UID = -2147483647 - 1;

    void Initialize(const std::string& text, int uid, bool isOn, std::function<void(int uid, bool isOn)> callback);
    bool IsOn() const;
    // Colours the label (nothing without one).
    void SetColor(engine::Color color);
    void OnValueChanged(bool isOn);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::function<void(int, bool)> m_valueChangedCallback;
    engine::ListenerId m_ToggleListener = 0;
};

} // namespace QX::ZLDebug
