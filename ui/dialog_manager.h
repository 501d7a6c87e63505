#pragma once
// The app's one modal dialog stack, the registry of dialog templates, and
// two small companions (DialogAutoAdder, UICreateDialogButton).
//
//   auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
//   params->m_DialogType = UIDialogManager::DialogType::NormalYN;
//   params->m_MessageKey = "UI_OUTGAME_COMMON_CONFIRM_MESSAGE";
//   params->m_ClosedCallback = [](UIDialogManager::ResultType r) { ... };
//   UIDialogManager::Instance()->CreateDialog(params);
//
// The manager lives on its own canvas in the resident scene. A new dialog is
// instantiated from its template as a child of that canvas and becomes the
// front dialog (sorting order base + offset + 1, 301 by default); a dim back
// plate (300) lies under it and earlier dialogs stay behind the plate (299,
// 298, ... never below the base, 200). Each dialog runs its own mode machine
// (dialog_base.h) and leaves the stack when it has closed. Everything runs on
// unscaled time, so dialogs work while the game's time scale is 0.
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/singleton.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "ui/touch_button.h"

namespace QX::ZLDialog {

class UIDialogManager : public QX::SimpleSingletonComponent<UIDialogManager> {
public:
    enum class DialogType {
        UseTemplateName = 0,
        NormalYN = 1,
        NormalOK = 2,
        WarningYN = 3,
        WebViewOK = 4
    };

    enum class ResultType {
        Unknown = 0,
        Yes = 1,
        No = 2,
        OK = 3,
        Delete = 4,
        Submit = 5,
        Cancel = 6,
        Back = 7,
        Copy = 8,
        // One per language code, the code plus 9.
        Lang_ja = 9,
        Lang_en_us,
        Lang_en_gb,
        Lang_fr,
        Lang_de,
        Lang_it,
        Lang_sp,
        Lang_nl,
        Lang_pt,
        Lang_ru,
        Lang_zh_cn,
        Lang_zh_tw,
        Lang_ko,
        Lang_en_au,
        Lang_fr_ca,
        Lang_tr,
        Lang_ar = 25,
        Select01 = 26,
        Select02,
        Select03,
        Select04,
        Select05,
        Select06,
        Select07,
        Select08,
        Select09,
        Select10,
        Select11,
        Select12,
        Select13,
        Select14,
        Select15,
        Select16,
        Select17,
        Select18,
        Select19,
        Select20 = 45,
        Error01 = 46,
        Error02,
        Error03,
        Error04,
        Error05,
        Error06,
        Error07,
        Error08,
        Error09,
        Error10,
        Error11,
        Error12,
        Error13,
        Error14,
        Error15,
        Error16,
        Error17,
        Error18,
        Error19,
        Error20 = 65,
    };
    static const char* ToString(ResultType result);

    enum class BackPlateFade {
        None = 0,
        FadeIn = 1,
        FadeOut = 2
    };

    // The request record. The caller fills it; the dialog keeps it for its life.
    struct DialogParams {
        DialogType m_DialogType = DialogType::UseTemplateName;
        std::string m_DialogTemplateName;
        engine::Vector2 m_OfsetPosition;
        std::string m_MessageKey;
        std::vector<std::string> m_MessageArgs;
        // OK dialog: [0]; Yes/No dialog: [0] Yes, [1] No.
        std::vector<std::string> m_ButtonKeys;
        std::function<void(ResultType)> m_DecidedCallback;
        std::function<void(ResultType)> m_ClosedCallback;
        // True: the dialog closes after a decision; false: it stays open.
        bool m_PushAndClose = true;
        std::string m_TitleMesKey;
        // Inputs of particular dialogs by index (the web view's URL at [0]).
        std::vector<std::string> m_StringArgs;
        // The created dialog's object, filled in by the dialog.
        engine::Handle<engine::SceneObject> m_MySceneObject;
    };

    struct TemplateInfo {
        // The template's name in the engine's template registry.
        std::string m_Template;
        bool m_IsDontRemove = false;
        int m_Counter = 0;
    };

    // ---- set on the scene object ------------------------------------------------
    engine::Handle<engine::ui::Canvas> m_Canvas;
    int m_BaseSortingOrder = 200;
    int m_SortingOrderOffsetBackPlate = 100;
    engine::Handle<engine::SceneObject> m_BackPlate;
    // Template names registered when created, kept for the manager's life.
    std::vector<std::string> m_Templates;
    // Plate alpha change per second of unscaled time.
    float m_BackPlateFadeSpeed = 1.0f;
    // Folder of the resources store for unregistered templates; "" loads nothing.
    std::string m_ResourcesBasePath;

    UIDialogManager();

    // ---- the stack ----------------------------------------------------------------
    // Opens a dialog; null when the record is null or no template has the name.
    engine::SceneObject* CreateDialog(std::shared_ptr<DialogParams> params);
    void RemoveDialog(engine::SceneObject* dialog);
    void RemoveFrontDialog();
    // Destroys every dialog behind the front one (scene changes call it).
    void RemoveForceBackDialogs();
    // True when the front or a back dialog's object name contains `name`.
    bool IsCreatedDialog(const std::string& name) const;
    bool IsShow() const;
    engine::SceneObject* FrontDialog() const { return m_FrontDialog.Get(); }
    // Oldest first.
    std::vector<engine::SceneObject*> BackDialogs() const;
    int BaseSortingOrder() const { return m_BaseSortingOrder; }
    int BackPlateSortingOrder() const { return m_BackPlateSortingOrder; }
    int FrontSortingOrder() const { return m_FrontSortingOrder; }
    bool DidClickedBackPlate() const { return m_TouchButtonBackPlate && m_TouchButtonBackPlate->DidTouchClicked(); }
    float BackPlateFadeRate() const { return m_BackPlateFadeRate; }
    BackPlateFade GetBackPlateFade() const { return m_BackPlateFade; }

    // ---- the template registry --------------------------------------------------------
    void AddTemplate(const std::string& name, const std::string& templateName);
    void RemoveTemplate(const std::string& name, bool force);
    void RemoveAllTemplates(bool withDontRemove);
    std::vector<std::string> GetTemplateList() const;
    // The outstanding registrations of a name; 0 when it is not registered.
    int TemplateCount(const std::string& name) const;
    // Opens a dialog through the stack, first registering under its own name
    // an engine template nothing registered; null when there is no stack or
    // no such template.
    static engine::SceneObject* OpenRegisteringTemplate(const std::shared_ptr<DialogParams>& params);
    // A dialog's extra templates: AddExtraTemplates registers each name as a
    // template of its own name and lists it in `registered` (nothing without
    // a stack); RemoveExtraTemplates removes just those, unforced, and
    // empties the list, so a dialog that registered nothing takes nobody
    // else's registration away.
    static void AddExtraTemplates(const std::vector<std::string>& names, std::vector<std::string>& registered);
    static void RemoveExtraTemplates(std::vector<std::string>& registered);

    void SetBlackPlateFadeSpeed(float speed) { m_BackPlateFadeSpeed = speed; }
    void RestoreBlackPlateFadeSpeed() { m_BackPlateFadeSpeed = m_BackPlateFadeOrgSpeed; }

    // Raised after a dialog was created and made front (the trace listens).
    static inline engine::Event<engine::SceneObject*> dialogCreatedEvent;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override {}
    void OnUpdate() override;

    std::string GetTemplate(const std::string& name);
    // The template at m_ResourcesBasePath + "/" + name, or "" (none).
    virtual std::string LoadTemplate(const std::string& name);
    void BackPlateFadeIn() { m_BackPlateFade = BackPlateFade::FadeIn; }
    void BackPlateFadeOut() { m_BackPlateFade = BackPlateFade::FadeOut; }
    int SearchDialog(engine::SceneObject* dialog) const;
    void SetFrontDialog(engine::SceneObject* dialog);
    void ReNumberSortingOrder();
    void UpdateBackPlateFade();
    void CalcDeltaTime();
    std::string GetDialogTypeToTemplateName(DialogType type) const;

private:
    TemplateInfo* FindTemplate(const std::string& name);
    static void SetSortingOrder(engine::SceneObject* dialog, int order);

    engine::Handle<engine::ui::Canvas> m_BackPlateCanvas;
    engine::Handle<engine::ui::CanvasGroup> m_BackPlateCanvasGroup;
    engine::Handle<QX::ZLUI::TouchButton> m_TouchButtonBackPlate;
    // In registry order.
    std::vector<std::pair<std::string, TemplateInfo>> m_TemplateName;
    std::vector<engine::Handle<engine::SceneObject>> m_BackDialogTable;
    engine::Handle<engine::SceneObject> m_FrontDialog;
    int m_BackPlateSortingOrder = 300;
    int m_FrontSortingOrder = 301;
    std::map<DialogType, std::string> m_DialogTypeToTemplateName;
    BackPlateFade m_BackPlateFade = BackPlateFade::None;
    float m_BackPlateFadeRate = 0.0f;
    float m_BackPlateFadeOrgSpeed = 1.0f;
    float m_DeltaTime = 0.0f;
};

// The interface by which the manager hands a dialog its record.
class IDialogParams {
public:
    virtual ~IDialogParams() = default;
    virtual void SetParams(std::shared_ptr<UIDialogManager::DialogParams> params) = 0;
    virtual void Show() = 0;
};

// Registers a scene's dialog templates with the manager while the scene lives.
class DialogAutoAdder : public engine::Component {
public:
    std::vector<std::string> m_AddTemplates;
    bool IsAdded() const { return m_IsAdded; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void AddTemplates();
    void RemoveTemplates();
    bool m_IsAdded = false;
};

} // namespace QX::ZLDialog

namespace QX::ZLUI {

// Opens a dialog by template name from a button, without code.
class UICreateDialogButton : public engine::Component, public IButtonReceiver {
public:
    std::string m_DialogName;
    engine::Event<> m_ClickEvent;

    void OnClick() override;
    void OnDown() override {}
    void SetClickEvent(std::function<void()> callback, bool add);

private:
    std::vector<engine::ListenerId> m_Listeners;
};

} // namespace QX::ZLUI
