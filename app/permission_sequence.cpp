/*
 * Takes the player through the terms of use and the device permissions as a chain of coroutines,
 * each awaiting the next, down to `ShowDialog`, which turns a dialog's closing callback into an
 * awaited answer. Storage and camera are asked for again until they are granted or the app is to
 * quit; location is asked for once and may be refused. The steps share the saved "shown" flags,
 * the quit flag in `Boot`, which is tested after each step that can set it, and `m_IsDone`. The
 * dialog templates must be registered before the sequence starts, or it goes on without the
 * player's answers.
 */
#include "app/permission_sequence.h"

#include <memory>
#include <utility>
#include <vector>

#include "app/boot.h"
#include "platform/device/permission_prompts.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_standard.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_templates.h"

namespace {

using PermissionSaves = TrellSaveDataManager;
using PermissionResult = PermissionSequence::ResultType;

// Does nothing while no `Report` is set, so the sequence can trace freely without a listener.
void PermissionSay(const std::string& line)
{
    if (PermissionSequence::Report) {
        PermissionSequence::Report("permission: " + line);
    }
}

// The member name ("CAMERA"); the two enumerations share their numbers.
const char* PermissionNameOf(AndroidPermission p) { return device::ToString(static_cast<device::Permission>(p)); }

// `first` is the text before the very first request. `again` serves both later dialogs, the
// repeated explanation and the one that leads to the settings page.
struct PermissionLabels {
    std::string title;
    std::string first;
    std::string again;
};

// The dialog texts of a permission; a storage permission that is not this
// device's leaves them empty.
PermissionLabels PermissionLabelsOf(AndroidPermission p)
{
    if (p == AndroidPermission::CAMERA) {
        return {"UI_OUTGAME_CAMERA_ACCESS_PERMISSION_HEADER", "UI_OUTGAME_CAMERA_ACCESS_PERMISSION_TEXT_01",
                "UI_OUTGAME_CAMERA_ACCESS_PERMISSION_TEXT_02"};
    }
    if (p == AndroidPermission::ACCESS_FINE_LOCATION) {
        // `again` can stay empty, since location gets a single round with `isFirst` set and is
        // left out of the settings dialog, the two places that would lead to that text.
        return {"UI_OUTGAME_MENU_APPROVAL_HEADER", "UI_OUTGAME_MENU_APPROVAL_TEXT", ""};
    }
    if (p == PermissionSequence::StoragePermission()) {
        return {"UI_OUTGAME_STORAGE_ACCESS_PERMISSION_HEADER", "UI_OUTGAME_STORAGE_ACCESS_PERMISSION_TEXT_01",
                "UI_OUTGAME_STORAGE_ACCESS_PERMISSION_TEXT_02"};
    }
    return {};
}

void SavePermissionFile()
{
    // A failed write is only logged and the sequence goes on; the player is not held up by it.
    if (PermissionSaves::SavePermission() != PermissionSaves::DataError::NoError) {
        engine::Log::Error("permission: the permission file could not be written");
    }
}

} // namespace

// ---- 1. the component -------------------------------------------------------------------

AndroidPermission PermissionSequence::StoragePermission()
{
    // Android 13 (SDK 33) brought the separate permission for images. SDK 33 thus asks for
    // `READ_MEDIA_IMAGES` and SDK 32 still for `WRITE_EXTERNAL_STORAGE`. The check, the requests
    // and the dialog texts all ask this function, so they agree on one device.
    return AndroidUtils::GetSdkInt() > 32 ? AndroidPermission::READ_MEDIA_IMAGES
                                          : AndroidPermission::WRITE_EXTERNAL_STORAGE;
}

// Tells without any dialog whether the sequence has something to ask. Terms not yet agreed to are
// enough for true; otherwise one missing permission is.
bool PermissionSequence::NeedsPermissions()
{
    if (!PermissionSaves::ShownPolicy()) {
        return true;
    }
    std::vector<AndroidPermission> list{StoragePermission(), AndroidPermission::CAMERA};
    // Location counts only until it has been asked for once. Without this test a player who
    // refused it would be sent through the sequence each time, although the sequence would not ask
    // again.
    if (!PermissionSaves::ShownGPS()) {
        list.push_back(AndroidPermission::ACCESS_FINE_LOCATION);
    }
    for (AndroidPermission p : list) {
        if (!PermissionManager::CheckPermission(p)) {
            return true;
        }
    }
    return false;
}

void PermissionSequence::StartPrermissions()
{
    // Cleared before the routine starts, so a caller that polls the flag right after this call
    // cannot see the end of an earlier run.
    m_IsDone = false;
    m_Routine = StartRoutine(StartPermissionRoutine());
}

// ---- 2. the routines ----------------------------------------------------------------------

engine::Task<void> PermissionSequence::StartPermissionRoutine()
{
    m_IsDone = false;
    PermissionSay("sequence started");
    // The terms come before any permission prompt, and are skipped once agreed to.
    if (!PermissionSaves::ShownPolicy()) {
        co_await ShowPolicyRoutine();
    }
    co_await StartAndroidPermissionCheckRoutine();
}

engine::Task<void> PermissionSequence::ShowPolicyRoutine()
{
    PermissionSay("terms of use shown");
    const DialogText terms{.templateName = "UIDialogLicenseAgreement"};
    co_await ShowDialog(terms);
    // Set and written only after the dialog has closed, so an app killed while the terms are open
    // shows them again. Location, further down, does it the other way round.
    PermissionSaves::SetShownPolicy(true);
    SavePermissionFile();
    PermissionSay("terms of use agreed");
    co_await engine::NextFrame();
}

engine::Task<void> PermissionSequence::StartAndroidPermissionCheckRoutine()
{
    // These two are insisted on, in this order: the camera is not asked for before storage is
    // granted.
    const AndroidPermission insisted[2] = {StoragePermission(), AndroidPermission::CAMERA};
    for (AndroidPermission p : insisted) {
        bool granted = false;
        // Once true, `granted` stays true. The callback writes to a local of this loop pass by
        // reference, which holds because each sub-routine is awaited to its end before the pass is
        // over.
        const std::function<void(bool)> onGranted = [&granted](bool g) { granted = granted || g; };
        co_await PermissionCheckSubRoutine(p, true, onGranted);
        // The first round always explains the permission; the rounds from here on pass false and
        // explain only when the platform asks for it. If storage is granted at the third request,
        // the sub-routine has run once with true and twice with false.
        while (!granted && !Boot::IsApplicationQuit()) {
            co_await PermissionCheckSubRoutine(p, false, onGranted);
        }
        // Leaves with `m_IsDone` still false, so a sequence broken off by quitting never looks
        // finished.
        if (Boot::IsApplicationQuit()) {
            // The boot quits the app; nothing more is asked.
            co_return;
        }
    }
    if (!PermissionSaves::ShownGPS()) {
        // Stored before the prompt: an app killed during it does not ask again.
        PermissionSaves::SetShownGPS(true);
        SavePermissionFile();
        // An empty callback: the answer does not matter here, and the sequence ends the same way
        // whether location is granted or refused.
        const std::function<void(bool)> none;
        co_await PermissionCheckSubRoutine(AndroidPermission::ACCESS_FINE_LOCATION, true, none);
    }
    m_IsDone = true;
    PermissionSay("sequence done");
}

// One round for one permission: check, explain, request, check again. The callback is called with
// true on a grant and not at all otherwise, so a caller learns of a refusal by its flag staying
// false. The parameters are taken by value because they must outlast the suspensions in between.
engine::Task<void> PermissionSequence::PermissionCheckSubRoutine(AndroidPermission permission, bool isFirst,
                                                                 std::function<void(bool)> grantedCallback)
{
    auto granted = [&grantedCallback] {
        if (grantedCallback) {
            grantedCallback(true);
        }
    };
    if (PermissionManager::CheckPermission(permission)) {
        PermissionSay(std::string(PermissionNameOf(permission)) + " already granted");
        granted();
        co_return;
    }
    // After a plain refusal Android reports that a rationale is due, so the second round shows
    // one. When it reports none, the request goes out without a dialog before it, and the check
    // after the answer deals with the refusal.
    if (isFirst) {
        co_await ShowFirstRationale(permission);
    } else if (PermissionManager::ShouldShowRationale(permission)) {
        co_await ShowRationale(permission);
    }
    // `ShowRationale` may just have set the flag. Returning here keeps the system prompt from
    // opening over an app that is closing; the caller's loop then sees the flag and ends.
    if (Boot::IsApplicationQuit()) {
        co_await engine::Delay(1.0);
        co_return;
    }
    // The request is awaited: the permission is checked again only once the
    // player answered the prompt.
    auto answered = std::make_shared<bool>(false);
    PermissionSay(std::string(PermissionNameOf(permission)) + " requested");
    // The callback only notes that an answer came and drops its value; the result is read afresh
    // with `CheckPermission`. It shares ownership of the flag, so it stays valid even if this
    // routine is gone when the answer arrives.
    PermissionManager::RequestPermission(permission, [answered](bool) { *answered = true; });
    auto isAnswered = [answered] { return *answered; };
    co_await engine::WaitUntil(isAnswered);
    if (PermissionManager::CheckPermission(permission)) {
        PermissionSay(std::string(PermissionNameOf(permission)) + " granted");
        granted();
        co_return;
    }
    PermissionSay(std::string(PermissionNameOf(permission)) + " not granted");
    // Not granted and no rationale due means, right after a request, that Android will not prompt
    // again, so only the settings page can help. After a first plain refusal a rationale is due,
    // and this is skipped in favour of the next round. Location is exempt, as it is optional.
    if (permission != AndroidPermission::ACCESS_FINE_LOCATION && !PermissionManager::ShouldShowRationale(permission)) {
        co_await ShowNeverAskAgain(permission);
        // Keeps the caller's loop from going straight into the next request once the dialog has
        // closed.
        co_await engine::Delay(1.0);
    }
}

engine::Task<void> PermissionSequence::ShowFirstRationale(AndroidPermission permission)
{
    const PermissionLabels l = PermissionLabelsOf(permission);
    const DialogText text{.templateName = "UIDialogTrellPermissionOK", .titleKey = l.title, .messageKey = l.first};
    // The answer is dropped: there is one button, and the request follows whatever closes the
    // dialog.
    co_await ShowDialog(text);
    co_await engine::NextFrame();
}

engine::Task<void> PermissionSequence::ShowRationale(AndroidPermission permission)
{
    const PermissionLabels l = PermissionLabelsOf(permission);
    const DialogText text{.templateName = "UIDialogTrellPermissionYN",
                          .titleKey = l.title,
                          .messageKey = l.again,
                          .buttonKeys = {"UI_OUTGAME_COMMON_OK_BUTTON", "UI_OUTGAME_APPLICATION_CLOSE_BUTTON"}};
    const PermissionResult r = co_await ShowDialog(text);
    // Only No ends the app, and it does so through the flag alone. Any other answer returns to the
    // sub-routine, which then makes the request.
    if (r == PermissionResult::No) {
        PermissionSay("the player chose to close the app");
        Boot::SetApplicationQuit(true);
    }
    co_await engine::NextFrame();
}

engine::Task<void> PermissionSequence::ShowNeverAskAgain(AndroidPermission permission)
{
    const PermissionLabels l = PermissionLabelsOf(permission);
    const DialogText text{.templateName = "UIDialogTrellPermissionYN",
                          .titleKey = l.title,
                          .messageKey = l.again,
                          .buttonKeys = {"UI_OUTGAME_SETTING_OPEN_BUTTON", "UI_OUTGAME_APPLICATION_CLOSE_BUTTON"}};
    const PermissionResult r = co_await ShowDialog(text);
    // Opening the settings page is not followed by a check here. The caller's loop runs another
    // round, whose first test finds a permission granted there and ends it.
    if (r == PermissionResult::Yes) {
        PermissionSay("settings page opened");
        PermissionManager::OpenSettings();
    } else if (r == PermissionResult::No) {
        PermissionSay("the player chose to close the app");
        Boot::SetApplicationQuit(true);
    }
    co_await engine::NextFrame();
}

// Opens a dialog and suspends until it is closed, then returns its answer. `text` is a reference,
// so the caller has to keep it alive while it awaits; the callers here do so with a local.
engine::Task<PermissionResult> PermissionSequence::ShowDialog(const DialogText& text)
{
    // `Unknown` doubles as the mark for "still open", which the wait below tests. The value is
    // shared with the closing callback, which may run after this routine has gone.
    auto result = std::make_shared<PermissionResult>(PermissionResult::Unknown);
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = text.templateName;
    params->m_TitleMesKey = text.titleKey;
    params->m_MessageKey = text.messageKey;
    params->m_ButtonKeys = text.buttonKeys;
    params->m_ClosedCallback = [result](PermissionResult r) { *result = r; };
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
        // Nothing the player could answer: go on as if the dialog's first
        // button was pressed rather than wait for ever.
        engine::Log::Error("permission: the dialog " + text.templateName + " could not open");
        // Texts without button keys belong to one-button dialogs, hence OK; those with keys are
        // Yes / No dialogs. A rationale that cannot open thus counts as Yes, and the permission is
        // requested anyway.
        co_return text.buttonKeys.empty() ? PermissionResult::OK : PermissionResult::Yes;
    }
    auto known = [result] { return *result != PermissionResult::Unknown; };
    co_await engine::WaitUntil(known);
    co_return *result;
}

// ---- the dialogs ------------------------------------------------------------------------

namespace {

QX::ZLDialog::UIDialogBase::ButtonInfo PermissionDialogButton(engine::SceneObject& root, const char* name,
                                                              engine::Vector2 position,
                                                              const std::shared_ptr<engine::AnimatorController>& press,
                                                              const char* label)
{
    namespace parts = QX::ZLUI::parts;
    // All permission buttons have this one size; the label below is 20 units smaller each way,
    // {300, 90}.
    engine::SceneObject* o = parts::Child(root, name, position, {320, 110});
    QX::ZLUI::TouchButton* button = parts::MakeButton(*o, press, "ui_button_base");
    auto* text = parts::Text(*o, "Label", {0, 0}, {300, 90});
    text->SetLabel(label);
    button->m_ButtonTexts.emplace_back(text);
    return {text, button, nullptr};
}

} // namespace

// Has to run before the sequence starts, since `ShowDialog` finds the dialogs by these names.
void RegisterPermissionTemplates(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("PermissionButtonPress");
    auto ok = [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<QX::ZLDialog::UIDialogNormalOK>(root, window, {0, 60}, {1200, 300});
        d->m_ButtonInfoOK = PermissionDialogButton(root, "ButtonOK", {0, -250}, press, "UI_OUTGAME_COMMON_OK_BUTTON");
    };
    eng.RegisterTemplate("UIDialogTrellPermissionOK", ok);
    eng.RegisterTemplate("UIDialogTrellPermissionYN", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<QX::ZLDialog::UIDialogNormalYN>(root, window, {0, 60}, {1200, 300});
        // The labels match the keys that `ShowRationale` passes. `ShowNeverAskAgain` uses the same
        // template and passes a different key for index 0, so both indices must keep their
        // meaning: 0 goes on, 1 closes the app.
        d->m_ButtonInfos[0] = PermissionDialogButton(root, "ButtonYes", {-240, -250}, press,
                                                     "UI_OUTGAME_COMMON_OK_BUTTON");
        d->m_ButtonInfos[1] = PermissionDialogButton(root, "ButtonNo", {240, -250}, press,
                                                     "UI_OUTGAME_APPLICATION_CLOSE_BUTTON");
    });
    // The title screen brings the real terms dialog with its two toggles;
    // until then an OK dialog with the same name stands in.
    if (!eng.HasTemplate("UIDialogLicenseAgreement")) {
        eng.RegisterTemplate("UIDialogLicenseAgreement", [window, press](engine::SceneObject& root) {
            auto* d = parts::Window<QX::ZLDialog::UIDialogNormalOK>(root, window, {0, 60}, {1200, 300});
            // Title and text are set in the template itself because `ShowPolicyRoutine` passes
            // nothing but the template name.
            d->m_TitleMessageText->SetLabel("UI_OUTGAME_TERMS_HEADER");
            d->m_MessageText->SetLabel("UI_OUTGAME_TERMS_TEXT");
            d->m_ButtonInfoOK = PermissionDialogButton(root, "ButtonOK", {0, -250}, press,
                                                       "UI_OUTGAME_COMMON_OK_BUTTON");
        });
    }
}
