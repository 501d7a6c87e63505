/*
 * Opens one of two sample dialogs through the dialog manager and reads back the dialogs that are
 * open, as names and text. The check and the opening accept the same two kinds, so a new kind has
 * to be added to both. A dialog answers later, through callbacks that hand a line to the caller's
 * report.
 */
#include "app/dialog_sample.h"

#include <memory>

#include "platform/os/text_excerpt.h"
#include "ui/dialog_base.h"
#include "ui/dialog_manager.h"

using QX::ZLDialog::UIDialogManager;

std::string CheckSampleDialogKind(const std::string& kind)
{
    return kind == "ok" || kind == "yn" ? std::string() : "open-dialog takes ok or yn, not " + os::QuotedExcerpt(kind);
}

bool OpenSampleDialog(const std::string& kind, const std::function<void(const std::string&)>& report)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    // The kind is tested again here, so a caller that skipped the check gets false instead of a
    // Yes/No dialog from the else branch below.
    if (manager == nullptr || (kind != "ok" && kind != "yn")) {
        return false;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    if (kind == "ok") {
        params->m_DialogType = UIDialogManager::DialogType::NormalOK;
        params->m_TitleMesKey = "UI_OUTGAME_COMMON_NOTICE_TITLE";
        params->m_MessageKey = "UI_DIALOG_SAMPLE_OK_MESSAGE";
    } else {
        params->m_DialogType = UIDialogManager::DialogType::NormalYN;
        params->m_TitleMesKey = "UI_OUTGAME_COMMON_CONFIRM_TITLE";
        params->m_MessageKey = "UI_DIALOG_SAMPLE_YN_MESSAGE";
        params->m_MessageArgs = {"30000"};
    }
    const std::string name = kind == "ok" ? "UIDialogNormalOK" : "UIDialogNormalYN";
    // Both callbacks hold copies of the report and the name, because they run after this function
    // has returned and its arguments are gone.
    params->m_DecidedCallback = [report, name](UIDialogManager::ResultType r) {
        report("dialog \"" + name + "\" decided " + UIDialogManager::ToString(r));
    };
    params->m_ClosedCallback = [report, name](UIDialogManager::ResultType r) {
        report("dialog \"" + name + "\" closed with " + UIDialogManager::ToString(r));
    };
    return manager->CreateDialog(params) != nullptr;
}

std::vector<std::string> OpenDialogNames()
{
    std::vector<std::string> out;
    if (const UIDialogManager* manager = UIDialogManager::Instance()) {
        for (engine::SceneObject* d : manager->BackDialogs()) {
            out.push_back(d->Name());
        }
        if (engine::SceneObject* front = manager->FrontDialog()) {
            out.push_back(front->Name());
        }
    }
    return out;
}

std::string DescribeDialog(engine::SceneObject& dialog)
{
    auto* d = dialog.GetComponent<QX::ZLDialog::UIDialogBase>();
    // A missing text handle reads as "", and line breaks become spaces so that the description
    // stays on one line: "a\nb" gives "a b".
    auto text = [](const engine::Handle<QX::ZLMess::LocalizeRichTextUI>& t) {
        std::string s = t ? t->Text() : std::string();
        for (char& c : s) {
            if (c == '\n') {
                c = ' ';
            }
        }
        return "\"" + s + "\"";
    };
    // An object without a dialog component gives an empty string.
    if (d == nullptr) {
        return {};
    }
    return "title " + text(d->m_TitleMessageText) + ", message " + text(d->m_MessageText);
}
