// The terms, broken-save and maintenance dialogs and their templates.
//   1. The terms of use
//   2. The broken save
//   3. The maintenance information
//   4. The templates
#include "app/title_dialogs.h"

#include "app/trell_application.h"
#include "cloud/connection.h"
#include "content/global_audio_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

using QX::ZLUI::TouchButton;
using QX::ZLUI::TouchButtonAction;

namespace {

// A link button answers its own clicks: the general input checks do not
// hold it, and no touch from before the dialog counts.
void FreeFromInputChecks(const QX::ZLDialog::UIDialogBase::ButtonInfo& info)
{
    // An empty handle is skipped, so OnStart can pass every link button without testing it first.
    if (TouchButton* button = info.m_TouchButton.Get()) {
        button->SetCheckPlayerInput(false);
        button->SetCheckDialogInput(false);
        button->ClearTouchFlag();
    }
}

// True once for a click on the button; the click is used up.
bool TakeClick(const QX::ZLDialog::UIDialogBase::ButtonInfo& info)
{
    TouchButton* button = info.m_TouchButton.Get();
    // A missing button reads as not clicked, so the UpdateSelect methods can ask about a button
    // without a null test of their own.
    if (button == nullptr || !button->DidTouchClicked()) {
        return false;
    }
    button->ClearTouchFlag();
    return true;
}

// Unlike TakeClick, this asks for DidTouchEvent as well and leaves the touch flag set. The caller
// has to clear the flag or leave Normal mode, or the same click may be answered twice.
bool OKClicked(const QX::ZLDialog::UIDialogBase::ButtonInfo& info)
{
    TouchButton* ok = info.m_TouchButton.Get();
    return ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked();
}

} // namespace

// ================================================================ 1. The terms of use

void UIDialogLicenseAgreement::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    // Set after the base's OnCreate, so nothing the base does there can overwrite it.
    m_NoUseButtonAnimState = true;
}

void UIDialogLicenseAgreement::OnStart()
{
    UIDialogNormalOK::OnStart();
    // Only the two link buttons are freed; OK keeps the input checks it already has.
    FreeFromInputChecks(m_ButtonInfoEULA);
    FreeFromInputChecks(m_ButtonInfoPrivacyPolicy);
    if (engine::ui::Toggle* t = m_ToggleEULA.Get()) {
        // The lambda holds a bare this, so the listener must not outlive the dialog. The returned
        // id is kept because OnDestroy needs it to take the listener off again.
        m_EULAListener = t->onValueChanged.Add([this](bool on) { OnChangeToggleEULA(on); });
    }
    if (engine::ui::Toggle* t = m_TogglePrivacyPolicy.Get()) {
        m_PrivacyListener = t->onValueChanged.Add([this](bool on) { OnChangeTogglePrivacyPolicy(on); });
    }
    // No change event has fired yet, so OK is matched to the switches' starting state by hand.
    UpdateToggles();
}

void UIDialogLicenseAgreement::OnDestroy()
{
    // The switch may be gone before the dialog is, so the handle is asked again here instead of
    // trusting that OnStart found one.
    if (engine::ui::Toggle* t = m_ToggleEULA.Get()) {
        t->onValueChanged.Remove(m_EULAListener);
    }
    if (engine::ui::Toggle* t = m_TogglePrivacyPolicy.Get()) {
        t->onValueChanged.Remove(m_PrivacyListener);
    }
    UIDialogNormalOK::OnDestroy();
}

void UIDialogLicenseAgreement::Show()
{
    UIDialogNormalOK::Show();
    for (engine::ui::Toggle* t : {m_ToggleEULA.Get(), m_TogglePrivacyPolicy.Get()}) {
        if (t != nullptr) {
            // Each showing starts with nothing agreed. The reset goes without notice so that it
            // neither plays the tap sound nor runs OnToggleChanged, which is why UpdateToggles has
            // to be called after the loop.
            t->SetIsOnWithoutNotify(false);
        }
    }
    UpdateToggles();
    // UpdateSelect ignores clicks in any other mode, so this opens the dialog for input, and does
    // so again for one that ended earlier in End.
    m_SelectMode = SelectMode::Normal;
}

bool UIDialogLicenseAgreement::CheckToggles() const
{
    const engine::ui::Toggle* eula = m_ToggleEULA.Get();
    const engine::ui::Toggle* privacy = m_TogglePrivacyPolicy.Get();
    // A missing switch counts as not agreed: a template that sets only one of them never gets a
    // usable OK.
    return eula != nullptr && privacy != nullptr && eula->IsOn() && privacy->IsOn();
}

void UIDialogLicenseAgreement::UpdateToggles()
{
    if (TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get()) {
        // The state comes from both switches and not from the one just moved, so their order does
        // not matter. With the EULA on and the privacy policy off OK stays in Disable; turning the
        // second on gives Idle, and turning either off gives Disable again.
        ok->SetButtonState(CheckToggles() ? TouchButtonAction::State::Idle : TouchButtonAction::State::Disable, false);
    }
}

void UIDialogLicenseAgreement::OnChangeToggleEULA(bool) { OnToggleChanged(); }

void UIDialogLicenseAgreement::OnChangeTogglePrivacyPolicy(bool) { OnToggleChanged(); }

void UIDialogLicenseAgreement::OnToggleChanged()
{
    // Sounds for switching off as well as on, since the new value is not looked at.
    QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::MenuSE, m_SndCue, true, 0.0f, -1.0f, 0.0f, 0,
                                              m_SndSheet);
    UpdateToggles();
}

// Answers at most one button per call, OK before the links. Opening a page leaves the mode at
// Normal, so the player can read both pages, more than once, and still agree afterwards.
void UIDialogLicenseAgreement::UpdateSelect()
{
    if (m_SelectMode != SelectMode::Normal) {
        return;
    }
    if (OKClicked(m_ButtonInfoOK)) {
        // Cleared before the switches are tested, so a refused click is dropped and cannot count
        // later, once both switches are on.
        m_ButtonInfoOK.m_TouchButton->ClearTouchFlag();
        // Agreement is what the dialog records: a click that reached a
        // disabled OK (a template whose Disable state still takes touches)
        // does not count as one.
        if (CheckToggles()) {
            // The mode changes before SelectDecide, so whatever that call runs already sees End
            // from GetSelectMode.
            m_SelectMode = SelectMode::End;
            SelectDecide();
        }
        return;
    }
    if (TakeClick(m_ButtonInfoEULA)) {
        TrellApplication::CallBrowser(Connection::GetURL(Connection::URLType::EULA));
    } else if (TakeClick(m_ButtonInfoPrivacyPolicy)) {
        TrellApplication::CallBrowser(Connection::GetURL(Connection::URLType::PRIVACY_POLICY));
    }
}

// ================================================================ 2. The broken save

void UIDialogSaveDataBroken::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogSaveDataBroken::OnStart()
{
    UIDialogNormalOK::OnStart();
    FreeFromInputChecks(m_ButtonInfoGotoSupport);
    FreeFromInputChecks(m_ButtonInfoGotoFAQ);
}

void UIDialogSaveDataBroken::Show()
{
    UIDialogNormalOK::Show();
    // Until this line has run the mode is None, or End from an earlier showing, and UpdateSelect
    // returns at once.
    m_SelectMode = SelectMode::Normal;
}

void UIDialogSaveDataBroken::UpdateSelect()
{
    if (m_SelectMode != SelectMode::Normal) {
        return;
    }
    // OK has no condition here. Its touch flag is not cleared; the End mode is what keeps later
    // calls from answering the same click.
    if (OKClicked(m_ButtonInfoOK)) {
        m_SelectMode = SelectMode::End;
        SelectDecide();
        return;
    }
    if (TakeClick(m_ButtonInfoGotoSupport)) {
        // The mode stays Normal, so the dialog remains up behind the support form until OK is
        // clicked.
        TrellApplication::CallBrowser(TrellApplication::MakeQuestionURL());
    }
    TakeClick(m_ButtonInfoGotoFAQ);
}

// ================================================================ 3. The maintenance information

void UIDialogMaintenance::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogMaintenance::OnStart()
{
    UIDialogNormalOK::OnStart();
    FreeFromInputChecks(m_ButtonInfoGotoOfficalSite);
}

void UIDialogMaintenance::Show()
{
    UIDialogNormalOK::Show();
    m_SelectMode = SelectMode::Normal;
}

// Same course as the broken save: OK ends the dialog and wins if both buttons were clicked, while
// the link opens its page and leaves the dialog waiting.
void UIDialogMaintenance::UpdateSelect()
{
    if (m_SelectMode != SelectMode::Normal) {
        return;
    }
    if (OKClicked(m_ButtonInfoOK)) {
        m_SelectMode = SelectMode::End;
        SelectDecide();
        return;
    }
    if (TakeClick(m_ButtonInfoGotoOfficalSite)) {
        TrellApplication::CallBrowser(Connection::GetURL(Connection::URLType::OFFICIAL_SITE));
    }
}

// ================================================================ 4. The templates

namespace {

namespace parts = QX::ZLUI::parts;

// Builds a button as a child of root with its label as a child of the button, and returns both in
// a ButtonInfo whose third member stays null. The label box is 20 units narrower and lower than
// the button, which keeps the text inside the frame.
QX::ZLDialog::UIDialogBase::ButtonInfo Button(engine::SceneObject& root, const char* name, engine::Vector2 position,
                                              const std::shared_ptr<engine::AnimatorController>& press,
                                              const char* label)
{
    engine::SceneObject* o = parts::Child(root, name, position, {320, 110});
    TouchButton* button = parts::MakeButton(*o, press, "ui_button_base");
    auto* text = parts::Text(*o, "Label", {0, 0}, {300, 90});
    text->SetLabel(label);
    // The text is listed with the button too, besides being handed back in the ButtonInfo.
    button->m_ButtonTexts.emplace_back(text);
    return {text, button, nullptr};
}

// An OK button whose Disable state takes no touches.
QX::ZLDialog::UIDialogBase::ButtonInfo OKButton(engine::SceneObject& root, engine::Vector2 position,
                                                const std::shared_ptr<engine::AnimatorController>& press)
{
    auto info = Button(root, "ButtonOK", position, press, "UI_OUTGAME_COMMON_OK_BUTTON");
    // The action goes on the button's own object and gives it a row per state. Without the Disable
    // row, UpdateToggles would have no look and no touch block to switch to; the Idle row leaves
    // m_CantTouch at its default.
    auto* action = info.m_TouchButton->GetSceneObject().AddComponent<TouchButtonAction>();
    action->m_StateInfoTable = {
        {.m_State = TouchButtonAction::State::Idle, .m_ImageSpriteTbl = {"ui_button_base"}},
        {.m_State = TouchButtonAction::State::Disable, .m_ImageSpriteTbl = {"ui_button_disable"}, .m_CantTouch = true},
    };
    return info;
}

engine::ui::Toggle* Switch(engine::SceneObject& root, const char* name, engine::Vector2 position, const char* label)
{
    engine::SceneObject* o = parts::Child(root, name, position, {90, 90});
    auto* image = o->AddComponent<engine::ui::Image>();
    image->SetSprite("ui_toggle_box");
    auto* toggle = o->AddComponent<engine::ui::Toggle>();
    toggle->m_Image = image;
    toggle->m_Graphic = &parts::Picture(*o, "Checkmark", {0, 0}, {70, 70}, "ui_toggle_check")->GetSceneObject();
    // The label hangs on root and not on the switch, so its position is counted from root: a
    // switch at x -380 gets its label at x -120, in the same row.
    parts::Text(root, (std::string(name) + "Label").c_str(), {position.x + 260, position.y}, {420, 90})
        ->SetLabel(label);
    return toggle;
}

} // namespace

void RegisterTitleDialogTemplates(engine::Engine& eng)
{
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("TitleDialogButtonPress");
    // The captures are copies, because the template is built after this function has returned. All
    // dialogs registered here share the one press controller.
    eng.RegisterTemplate("UIDialogLicenseAgreement", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogLicenseAgreement>(root, window, {0, 140}, {1200, 160});
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_TERMS_HEADER");
        d->m_MessageText->SetLabel("UI_OUTGAME_TERMS_TEXT");
        // Each switch shares a row with the button that opens its page: y 20 for the EULA, y -90
        // for the privacy policy.
        d->m_ToggleEULA = Switch(root, "ToggleEULA", {-380, 20}, "UI_OUTGAME_TERMS_AGREE_EULA");
        d->m_TogglePrivacyPolicy = Switch(root, "TogglePrivacyPolicy", {-380, -90}, "UI_OUTGAME_TERMS_AGREE_PRIVACY");
        d->m_ButtonInfoEULA = Button(root, "ButtonEULA", {360, 20}, press, "UI_OUTGAME_TERMS_EULA_BUTTON");
        d->m_ButtonInfoPrivacyPolicy = Button(root, "ButtonPrivacyPolicy", {360, -90}, press,
                                              "UI_OUTGAME_TERMS_PRIVACY_BUTTON");
        // OKButton and not Button, since this is the one dialog here that puts its OK into
        // Disable.
        d->m_ButtonInfoOK = OKButton(root, {0, -250}, press);
    });
    eng.RegisterTemplate("UIDialogSaveDataBroken", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogSaveDataBroken>(root, window, {0, 80}, {1200, 240});
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_TITLE_SAVEDATA_BROKEN_HEADER");
        d->m_MessageText->SetLabel("UI_OUTGAME_TITLE_SAVEDATA_BROKEN_TEXT");
        d->m_ButtonInfoGotoSupport = Button(root, "ButtonSupport", {-360, -100}, press,
                                            "UI_OUTGAME_COMMON_SUPPORT_BUTTON");
        d->m_ButtonInfoGotoFAQ = Button(root, "ButtonFAQ", {360, -100}, press, "UI_OUTGAME_COMMON_FAQ_BUTTON");
        d->m_ButtonInfoOK = Button(root, "ButtonOK", {0, -250}, press, "UI_OUTGAME_COMMON_OK_BUTTON");
    });
    // The repair button's question: Yes downloads the content again.
    eng.RegisterTemplate("UIDialogRepairYN", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<QX::ZLDialog::UIDialogNormalYN>(root, window, {0, 60}, {1200, 300});
        // The order matters: index 0 is Yes and index 1 is No. Title and message get no label in
        // this template.
        d->m_ButtonInfos[0] = Button(root, "ButtonYes", {-240, -250}, press, "UI_OUTGAME_COMMON_YES_BUTTON");
        d->m_ButtonInfos[1] = Button(root, "ButtonNo", {240, -250}, press, "UI_OUTGAME_COMMON_NO_BUTTON");
    });
    eng.RegisterTemplate("UIDialogMaintenance", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogMaintenance>(root, window, {0, 80}, {1200, 240});
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_MAINTENANCE_HEADER");
        d->m_MessageText->SetLabel("UI_OUTGAME_MAINTENANCE_INFO_TEXT");
        d->m_ButtonInfoGotoOfficalSite = Button(root, "ButtonOfficialSite", {0, -100}, press,
                                                "UI_OUTGAME_COMMON_OFFICIAL_SITE_BUTTON");
        d->m_ButtonInfoOK = Button(root, "ButtonOK", {0, -250}, press, "UI_OUTGAME_COMMON_OK_BUTTON");
    });
}
