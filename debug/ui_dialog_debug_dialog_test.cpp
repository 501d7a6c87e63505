/*
 * Runs two developer dialogs built on the standard OK dialog. The first wires its buttons to
 * handlers that open another dialog and then decide this one; a handler with follow-up work passes
 * it as the closed callback. The second takes its set-up from the string arguments in SetParams,
 * is started by Show, and is then moved on by UpdateSelect: load, wait for the load and the
 * opening animation, show, wait for OK, end. The registration function builds both templates and
 * fills the handles these methods work on.
 */
#include "debug/ui_dialog_debug_dialog_test.h"

#include <charconv>

#include "cloud/connection.h"
#include "content/global_audio_player.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "platform/engine/layers.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

using QX::ZLDialog::UIDialogManager;

// A float argument; the default when it does not parse.
float EffectArgFloat(const std::vector<std::string>& args, int index, float fallback)
{
    // Arguments may be left off at the end of the list: with six given, index 9 lands here and
    // takes its default.
    if (index >= static_cast<int>(args.size())) {
        return fallback;
    }
    const std::string& text = args[static_cast<size_t>(index)];
    float value = 0.0f;
    // Reads a leading number and ignores what follows: "1.5x" gives 1.5. Empty text, "abc", a
    // leading space or an out-of-range number gives the fallback.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end != text.data() ? value : fallback;
}

// Sets the layer on the node itself and then, depth first, on its whole subtree.
void EffectSetLayerDeep(engine::Transform& node, int layer)
{
    node.GetSceneObject().SetLayer(layer);
    for (engine::Transform* child : node.Children()) {
        EffectSetLayerDeep(*child, layer);
    }
}

} // namespace

// ---- 1. the dialog test ---------------------------------------------------------------------

void UIDialogDebugDialogTest::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogDebugDialogTest::SetParams(std::shared_ptr<DialogParams> params)
{
    // The pointer is moved into the base here, so nothing below may read params.
    UIDialogNormalOK::SetParams(std::move(params));
    const auto hook = [this](const Button& button, void (UIDialogDebugDialogTest::*handler)()) {
        m_ClickHooks.Hook(*this, button, handler);
    };
    hook(m_Button_MenuSettings, &UIDialogDebugDialogTest::OnClickMenuSettings);
    hook(m_Button_Maintenance, &UIDialogDebugDialogTest::OnClickMaintenance);
    hook(m_Button_SaveDataBroken, &UIDialogDebugDialogTest::OnClickSaveDataBroken);
    hook(m_Button_InputBirthDay, &UIDialogDebugDialogTest::OnClickInputBirthDay);
    hook(m_Button_LicenseAgreement, &UIDialogDebugDialogTest::OnClickLicenseAgreement);
}

void UIDialogDebugDialogTest::OnDestroy()
{
    // The hooks go before the base tears down, so a late click cannot reach a half-destroyed
    // dialog.
    m_ClickHooks.RemoveAll();
    UIDialogNormalOK::OnDestroy();
}

// The closed callback runs when the opened dialog closes. This dialog has been decided by then and
// may be gone, so callbacks passed here must not capture it. An empty function means no follow-up.
void UIDialogDebugDialogTest::Open(const std::string& templateName, std::function<void(ResultType)> closed)
{
    auto params = std::make_shared<DialogParams>();
    params->m_DialogTemplateName = templateName;
    params->m_ClosedCallback = std::move(closed);
    UIDialogManager::OpenRegisteringTemplate(params);
    SelectDecide();
}

void UIDialogDebugDialogTest::OnClickMenuSettings() { Open("UIDialogMenuSettings", {}); }

void UIDialogDebugDialogTest::OnClickMaintenance()
{
    // This call opens its dialog without going through Open, so SelectDecide has to be called here
    // as well.
    Connection::ShowMaintenanceOfficialInfoDialog();
    SelectDecide();
}

void UIDialogDebugDialogTest::OnClickSaveDataBroken()
{
    Open("UIDialogSaveDataBroken", [](ResultType result) {
        if (result != ResultType::OK) {
            return;
        }
        // The manager is looked up when the callback runs and may be null; the scene change below
        // happens either way.
        if (UIDialogManager* manager = UIDialogManager::Instance()) {
            manager->RemoveForceBackDialogs();
        }
        const std::string title(QX::ZLScene::SceneNameList::TITLE);
        QX::ZLScene::SceneController::ChangeScene(title, title, std::nullopt, std::string(), std::string());
    });
}

void UIDialogDebugDialogTest::OnClickInputBirthDay() { Open("UIDialogInputBirthDay", {}); }

void UIDialogDebugDialogTest::OnClickLicenseAgreement()
{
    // The result is ignored, so closing the dialog in whatever way counts. The flag is set before
    // the permission file is written so that the file can include it.
    Open("UIDialogLicenseAgreement", [](ResultType) {
        TrellSaveDataManager::SetShownPolicy(true);
        TrellSaveDataManager::SavePermission();
    });
}

// ---- 2. the effect preview ------------------------------------------------------------------

void UIDialogEventEffect::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
    // OK stays hidden until the ShowEffect state has run its time; UpdateSelect shows it again.
    if (QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get()) {
        ok->GetSceneObject().SetActive(false);
    }
}

void UIDialogEventEffect::SetParams(std::shared_ptr<DialogParams> params)
{
    // The pointer is copied, not moved, because the arguments are read from it below.
    UIDialogNormalOK::SetParams(params);
    // Set before the null check, so a dialog without parameters still has a parent.
    m_Parent = m_3DModelsTop;
    if (!params) {
        return;
    }
    const std::vector<std::string>& args = params->m_StringArgs;
    const auto text = [&args](int index) {
        return index < static_cast<int>(args.size()) ? args[static_cast<size_t>(index)] : std::string();
    };
    m_Address = text(IDX_ADDRESS_ID);
    m_PosX = EffectArgFloat(args, IDX_POS_X, 0.0f);
    m_PosY = EffectArgFloat(args, IDX_POS_Y, 0.0f);
    m_PosZ = EffectArgFloat(args, IDX_POS_Z, 0.0f);
    m_RotY = EffectArgFloat(args, IDX_ROT_Y, 0.0f);
    // The scale falls back to 1, unlike the other numbers, because 0 would shrink the object to
    // nothing. The arguments {"fx", "2", "abc"} give x 2, y 0, z 0 and scale 1.
    m_Scale = EffectArgFloat(args, IDX_SCALE, 1.0f);
    if (engine::SceneObject* top = m_3DTop.Get();
        top != nullptr && IDX_3D_OBJECT_PARENT_NAME < static_cast<int>(args.size())) {
        if (engine::Transform* named = top->GetTransform().Find(text(IDX_3D_OBJECT_PARENT_NAME))) {
            m_Parent = &named->GetSceneObject();
        }
    }
    // The cue and the sheet keep their member defaults unless the list reaches their index.
    if (IDX_SND_CUE_NAME < static_cast<int>(args.size())) {
        m_ShowEffectCue = text(IDX_SND_CUE_NAME);
    }
    if (IDX_SND_SHEET_NAME < static_cast<int>(args.size())) {
        m_ShowEffectSheet = text(IDX_SND_SHEET_NAME);
    }
    m_SndDelay = EffectArgFloat(args, IDX_SND_DELAY, 0.0f);
}

void UIDialogEventEffect::Show()
{
    UIDialogNormalOK::Show();
    // Starts the state machine. Until here the mode is None and UpdateSelect does nothing;
    // SetParams must have run, since Load reads the address it stored.
    m_SelectMode = SelectMode::Load;
}

void UIDialogEventEffect::UpdateSelect()
{
    switch (m_SelectMode) {
    case SelectMode::Load: {
        // The object is a template of the content catalogue named by its
        // address; a failed lookup or load leaves no template.
        m_IsLoaded = false;
        m_HasTemplate = false;
        m_SelectMode = SelectMode::WaitLoadedAndOpenWindow;
        // Without an address there is nothing to wait for: the preview goes on with the sound and
        // no object.
        if (m_Address.empty()) {
            m_IsLoaded = true;
            break;
        }
        m_LoadHandle = engine::catalogue::Templates::LoadTemplateAsync(m_Address);
        break;
    }
    case SelectMode::WaitLoadedAndOpenWindow: {
        // The handle is polled until it is done, and the outcome is kept in m_HasTemplate. A
        // failed load also counts as loaded; otherwise the dialog would wait here forever.
        if (!m_IsLoaded && m_LoadHandle.IsValid() && m_LoadHandle.IsDone()) {
            m_HasTemplate = m_LoadHandle.Succeeded() && m_LoadHandle.Result().IsValid();
            m_IsLoaded = true;
        }
        // The load and the opening animation can finish in either order, so both flags must be set
        // before going on.
        if (!m_IsOpenAnimEnd || !m_IsLoaded) {
            break;
        }
        engine::SceneObject* parent = m_Parent.Get();
        if (m_HasTemplate && parent != nullptr) {
            if (engine::SceneObject* made = engine::Instantiate(m_Address, &parent->GetTransform())) {
                engine::Transform& t = made->GetTransform();
                t.SetLocalScale({m_Scale, m_Scale, m_Scale});
                t.SetLocalPosition({m_PosX, m_PosY, m_PosZ});
                t.SetLocalEulerAngles({0.0f, m_RotY, 0.0f});
                m_Instance = made;
            }
        }
        if (parent != nullptr) {
            // Runs after the instantiation so that the new object gets the layer too; the parent
            // and its other children are set along with it.
            EffectSetLayerDeep(parent->GetTransform(), engine::LayerMask::kRenderTextureLayer);
        }
        m_EffectShowTimer = 0.0f;
        QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::GameSE, m_ShowEffectCue, false, m_SndDelay,
                                                  -1.0f, 0.0f, 0, m_ShowEffectSheet);
        m_SelectMode = SelectMode::ShowEffect;
        break;
    }
    case SelectMode::ShowEffect:
        // Adds up frame times: with m_EffectShowSec at 1.0 and frames of 0.4 s the sum goes 0.4,
        // 0.8, 1.2, and OK appears on the third update.
        m_EffectShowTimer += engine::Time::DeltaTime();
        if (m_EffectShowTimer >= m_EffectShowSec) {
            if (QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get()) {
                ok->GetSceneObject().SetActive(true);
            }
            m_SelectMode = SelectMode::Wait;
        }
        break;
    case SelectMode::Wait:
        // The base's selection handling runs in this state alone, so a choice is taken only after
        // OK has been shown. The base leaving Mode::Select ends the preview.
        UIDialogNormalOK::UpdateSelect();
        if (m_Mode != Mode::Select) {
            m_SelectMode = SelectMode::End;
        }
        break;
    case SelectMode::None:
    case SelectMode::End: break;
    }
}

void UIDialogEventEffect::OnDestroy()
{
    // The handle is held for the dialog's whole life and released here, after a failed load too.
    // With an empty address it was never set.
    if (m_LoadHandle.IsValid()) {
        engine::catalogue::Templates::ReleaseTemplate(m_LoadHandle);
    }
    UIDialogNormalOK::OnDestroy();
}

// ---- 3. templates ---------------------------------------------------------------------------

void RegisterDebugDialogTestTemplates(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    // The controllers are captured by value below, because the builders run after this function
    // has returned.
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("TouchButtonPress");
    const auto button = [press](engine::SceneObject& parent, const char* name, engine::Vector2 at, const char* label) {
        return parts::PlainButton(parent, name, at, press, label, {.size = {420, 60}, .labelSize = {400, 50}})
            .m_TouchButton;
    };
    const auto ok = [button](engine::SceneObject& root, QX::ZLDialog::UIDialogNormalOK& d, engine::Vector2 at) {
        engine::Handle<QX::ZLUI::TouchButton> b = button(root, "ButtonOK", at, "UI_OUTGAME_COMMON_OK_BUTTON");
        d.m_ButtonInfoOK = {b->m_ButtonTexts.front(), b, nullptr};
    };
    eng.RegisterTemplate("UIDialogDebugDialogTest", [window, button, ok](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogDebugDialogTest>(root, window, {0, 300}, {800, 60});
        d->m_TitleMessageText->SetLabel("Dialog test");
        d->m_Button_MenuSettings = button(root, "MenuSettings", {0, 200}, "UIDialogMenuSettings");
        d->m_Button_Maintenance = button(root, "Maintenance", {0, 130}, "Maintenance");
        d->m_Button_SaveDataBroken = button(root, "SaveDataBroken", {0, 60}, "UIDialogSaveDataBroken");
        d->m_Button_InputBirthDay = button(root, "InputBirthDay", {0, -10}, "UIDialogInputBirthDay");
        d->m_Button_LicenseAgreement = button(root, "LicenseAgreement", {0, -80}, "UIDialogLicenseAgreement");
        ok(root, *d, {0, -200});
    });
    eng.RegisterTemplate("UIDialogEventEffect", [window, ok](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogEventEffect>(root, window, {0, 300}, {800, 60});
        engine::SceneObject* top = parts::Child(root, "3DTop", {0, 0}, {0, 0});
        d->m_3DTop = top;
        // The default parent of the previewed object. It lies under "3DTop", where SetParams also
        // looks for a parent given by name.
        d->m_3DModelsTop = parts::Child(*top, "3DModelsTop", {0, 0}, {0, 0});
        d->m_3DImageTop = parts::Child(root, "3DImageTop", {0, 0}, {600, 600});
        ok(root, *d, {0, -350});
    });
}
