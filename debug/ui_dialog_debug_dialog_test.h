#pragma once
// Two developer dialogs that try out parts of the game on their own:
//
//   UIDialogDebugDialogTest  opens one of five of the game's dialogs and
//                            closes itself (template "UIDialogDebugDialogTest")
//   UIDialogEventEffect      a preview of an event presentation: a 3D object
//                            from the content catalogue with a sound, then OK
//
// Sections: 1 the dialog test · 2 the effect preview · 3 templates
//
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "debug/debug_click_hooks.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"
#include "ui/dialog_standard.h"
#include "ui/touch_button.h"

// ---- 1. the dialog test ---------------------------------------------------------------------

class UIDialogDebugDialogTest : public QX::ZLDialog::UIDialogNormalOK {
public:
    using Button = engine::Handle<QX::ZLUI::TouchButton>;
    // Each optional: a missing button is not hooked.
    Button m_Button_MenuSettings;
    Button m_Button_Maintenance;
    Button m_Button_SaveDataBroken;
    Button m_Button_InputBirthDay;
    Button m_Button_LicenseAgreement;

    void SetParams(std::shared_ptr<DialogParams> params) override;

    // Each opens its dialog, then closes this one.
    void OnClickMenuSettings();
    void OnClickMaintenance();
    // Its OK removes the forced back dialogs and returns to "Title".
    void OnClickSaveDataBroken();
    void OnClickInputBirthDay();
    // Its closing marks the terms shown and writes the permission file.
    void OnClickLicenseAgreement();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Open(const std::string& templateName, std::function<void(ResultType)> closed);
    DebugClickHooks<UIDialogDebugDialogTest> m_ClickHooks;
};

// ---- 2. the effect preview ------------------------------------------------------------------

class UIDialogEventEffect : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        Load = 1,
        WaitLoadedAndOpenWindow = 2,
        ShowEffect = 3,
        Wait = 4,
        End = 5
    };
    // The string arguments, by index.
    static constexpr int IDX_ADDRESS_ID = 0;
    static constexpr int IDX_POS_X = 1;
    static constexpr int IDX_POS_Y = 2;
    static constexpr int IDX_POS_Z = 3;
    static constexpr int IDX_ROT_Y = 4;
    static constexpr int IDX_SCALE = 5;
    static constexpr int IDX_3D_OBJECT_PARENT_NAME = 6;
    static constexpr int IDX_SND_CUE_NAME = 7;
    static constexpr int IDX_SND_SHEET_NAME = 8;
    static constexpr int IDX_SND_DELAY = 9;

    float m_EffectShowSec = 1.0f;
    std::string m_ShowEffectCue = "Menu_SE_LankUp";
    std::string m_ShowEffectSheet = "MenuCommon_SE";
    float m_SndDelay = 0.0f;
    engine::Handle<engine::SceneObject> m_3DTop;
    engine::Handle<engine::SceneObject> m_3DModelsTop;
    engine::Handle<engine::SceneObject> m_3DImageTop;
    std::string m_Address;
    float m_PosX = 0.0f;
    float m_PosY = 0.0f;
    float m_PosZ = 0.0f;
    float m_RotY = 0.0f;
    float m_Scale = 1.0f;

    // The base set-up, then the string arguments (a number that does not
    // parse keeps its default); the parent starts as m_3DModelsTop.
    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;

    SelectMode GetSelectMode() const { return m_SelectMode; }
    engine::SceneObject* Parent() const { return m_Parent.Get(); }
    engine::SceneObject* Shown() const { return m_Instance.Get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void UpdateSelect() override;
    void OpenAnimEnd() override { m_IsOpenAnimEnd = true; }

private:
    SelectMode m_SelectMode = SelectMode::None;
    bool m_IsLoaded = false;
    bool m_IsOpenAnimEnd = false;
    float m_EffectShowTimer = 0.0f;
    bool m_HasTemplate = false;
    engine::Handle<engine::SceneObject> m_Parent;
    engine::Handle<engine::SceneObject> m_Instance;
    engine::catalogue::TemplateHandle m_LoadHandle;
};

// ---- 3. templates ---------------------------------------------------------------------------

// "UIDialogDebugDialogTest" (its five buttons and "ButtonOK") and
// "UIDialogEventEffect" (its 3D roots and "ButtonOK").
void RegisterDebugDialogTestTemplates(engine::Engine& eng);
