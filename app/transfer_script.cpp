/*
 * Carries out the script's transfer commands, which move a player to another device by a code, by
 * tapping the real menus and dialogs and reporting through one trace callback.
 * CheckTransferScriptCommand has to pass a command before RunTransferScriptCommand gets it,
 * because the latter indexes the arguments without counting them. Dialogs are looked up afresh for
 * each command, so the callback is the only state kept between commands. A command that has to
 * wait steps the engine itself and returns when it is done or has given up; a refusal returns
 * false with the reason in error.
 */
#include "app/transfer_script.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/home_script.h"
#include "app/title.h"
#include "app/ui_dialog_code_transfer.h"
#include "app/ui_dialog_menu.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/form_controls.h"
#include "ui/dialog_manager.h"
#include "ui/localize_text.h"
#include "ui/script_finger.h"
#include "ui/touch_button.h"
#include "ui/ui_common_menu.h"

using QX::ZLDialog::UIDialogManager;

namespace {

// A local static is built at its first use, so the callback can be set at any time, even during
// static initialisation. It is empty until SetTransferTrace fills it.
std::function<void(const std::string&)>& TransferTrace()
{
    static std::function<void(const std::string&)> report;
    return report;
}

void TransferSay(const std::string& line)
{
    // Calling an empty std::function throws, so without a callback the line is dropped.
    if (TransferTrace()) {
        TransferTrace()("transfer: " + line);
    }
}

// The whole string must be a number: "60" is taken, but "60s" stops at the s and is refused,
// although out already holds 60 by then. Empty text and values too large for an int are refused
// too.
bool TransferToInt(const std::string& s, int& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// A text's label and its arguments: "LABEL [a, b]".
std::string TransferShown(const engine::Handle<QX::ZLMess::LocalizeRichTextUI>& text)
{
    if (!text) {
        return "";
    }
    std::string out = text->label().value_or("");
    // With the arguments a and b this appends " [a" and then ", b", and the return adds the
    // closing bracket. With none, the label stands alone without brackets.
    for (size_t i = 0; i < text->m_args.size(); ++i) {
        out += (i ? ", " : " [") + text->m_args[i];
    }
    return text->m_args.empty() ? out : out + "]";
}

std::string TransferPanel(const engine::Handle<DialogTransferPlayerInfo>& panel)
{
    if (!panel) {
        // Tells a panel that is missing from one whose texts are empty.
        return "none";
    }
    return "player " + TransferShown(panel->m_PlayerIDText) + ", birthday " + TransferShown(panel->m_BirthDateText) +
        ", rank " + TransferShown(panel->m_VeskRankText);
}

const char* TransferModeName(UIDialogCodeTransfer::SelectMode mode)
{
    switch (mode) {
    case UIDialogCodeTransfer::SelectMode::None: return "None";
    case UIDialogCodeTransfer::SelectMode::Normal: return "Normal";
    case UIDialogCodeTransfer::SelectMode::AlreadyPlayerData: return "AlreadyPlayerData";
    case UIDialogCodeTransfer::SelectMode::ExecCodeTransfer: return "ExecCodeTransfer";
    case UIDialogCodeTransfer::SelectMode::SendCodeTransfer: return "SendCodeTransfer";
    case UIDialogCodeTransfer::SelectMode::End: return "End";
    }
    // Reached only by a value outside the enum's names; a new mode needs its own case above.
    return "?";
}

// Back dialogs come first and the front one last. TransferOpen takes the first match, so a dialog
// further back is found before a front one of the same type. Without a manager the list is empty.
std::vector<engine::SceneObject*> TransferOpenDialogs()
{
    std::vector<engine::SceneObject*> open;
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        open = manager->BackDialogs();
        if (engine::SceneObject* front = manager->FrontDialog()) {
            open.push_back(front);
        }
    }
    return open;
}

template <class T>
T* TransferOpen()
{
    for (engine::SceneObject* d : TransferOpenDialogs()) {
        // Looks at the dialog's own object only, not at its children.
        if (auto* t = d->GetComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}

void TransferDescribe()
{
    bool any = false;
    for (engine::SceneObject* d : TransferOpenDialogs()) {
        if (auto* q = d->GetComponent<UIDialogCodeGenerate>()) {
            // An active mask means the dialog is waiting; one without a mask object counts as
            // touchable.
            const bool touchable = !q->m_MaskObject || !q->m_MaskObject->ActiveSelf();
            TransferSay("code issue: " + TransferShown(q->m_PlayerIDText) + (touchable ? ", touchable" : ", waiting"));
            any = true;
        } else if (auto* c = d->GetComponent<UIDialogCodeGenerateComplete>()) {
            // The code itself is a secret: the trace shows only that there is one.
            TransferSay("code issued: player " + FormatPlayerId(c->PlayerID()) + ", a code of " +
                        std::to_string(c->Password().size()) + " characters");
            any = true;
        } else if (auto* t = d->GetComponent<UIDialogCodeTransfer>()) {
            const QX::ZLUI::TouchButton* yes = t->m_ButtonInfos[0].m_TouchButton.Get();
            // The cast is there because GetTouchButtonAction is not a const method; the state is
            // only read. A Yes button without an action is reported as usable.
            const auto* action = yes ? const_cast<QX::ZLUI::TouchButton*>(yes)->GetTouchButtonAction() : nullptr;
            const bool disabled = action != nullptr &&
                action->GetState() == QX::ZLUI::TouchButtonAction::State::Disable;
            // Only the first field, the id, goes into the trace; the code field is left out.
            TransferSay(std::string("code entry: mode ") + TransferModeName(t->GetSelectMode()) + ", id \"" +
                        t->Input1Text() + "\", Yes " + (disabled ? "disabled" : "usable"));
            any = true;
        } else if (auto* f = d->GetComponent<UIDialogCodeTransferConfirm>()) {
            TransferSay("confirm: this device " + TransferPanel(f->m_OldPlayerInfo) + "; incoming " +
                        TransferPanel(f->m_NewPlayerInfo));
            any = true;
        } else if (auto* r = d->GetComponent<UIDialogCodeTransferComplete>()) {
            TransferSay("result: " + TransferPanel(r->m_NewPlayerInfo));
            any = true;
        }
    }
    if (!any) {
        TransferSay("no transfer dialog is open");
    }
    // The title's player-number line, when the title is up.
    if (engine::Engine* eng = engine::Engine::Current(); eng != nullptr && eng->ActiveScene() != nullptr) {
        for (engine::SceneObject* root : eng->ActiveScene()->RootObjects()) {
            if (auto* line = root->GetComponentInChildren<UIPlayerID>()) {
                TransferSay("the title shows player " + line->m_Text);
            }
        }
    }
}

// The menus' code issue as a player reaches it: a finger on the home screen's
// menu button, then, once the menu takes choices, on its transfer-code entry;
// done when the question is up. A finger that cannot reach either (covered by
// a dialog, hidden, turned off) is refused with the reason.
bool TransferIssueThroughMenu(std::string& error)
{
    // Tested first so that the reason names the wrong screen and not a missing button.
    if (FindHomeState() == nullptr) {
        error = "the code issue is in the home screen's menu; the home screen (\"Main\") is not up";
        return false;
    }
    if (!PressHomeButton("menu", error)) {
        return false;
    }
    engine::Engine* eng = engine::Engine::Current();
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    // Asked again on every frame, since the front dialog changes while the engine steps.
    auto front = [manager]() -> engine::SceneObject* { return manager ? manager->FrontDialog() : nullptr; };
    UIDialogMenu* menu = nullptr;
    // Waits at most 180 frames, and looks before stepping, so a menu that is already up costs no
    // frame. Without an engine the loop is skipped and the menu counts as not opened.
    for (int i = 0; eng != nullptr && i < 180; ++i) {
        engine::SceneObject* f = front();
        menu = f ? f->GetComponent<UIDialogMenu>() : nullptr;
        if (menu != nullptr && menu->TakesChoices()) {
            break;
        }
        // A menu that is up but takes no choices yet is forgotten again, so a non-null menu after
        // the loop means one that is ready.
        menu = nullptr;
        eng->Step();
    }
    if (menu == nullptr) {
        error = "the home screen's menu did not open to take a choice";
        return false;
    }
    if (!finger::TapShown(finger::FindShownBelow(menu->GetSceneObject(), "MenuButtonCreateCode"),
                          "the menu's transfer-code entry", error)) {
        return false;
    }
    // A second wait of up to 180 frames, this time through all open dialogs, so the question is
    // found even when it is not in front.
    for (int i = 0; eng != nullptr && i < 180; ++i) {
        if (TransferOpen<UIDialogCodeGenerate>() != nullptr) {
            return true;
        }
        eng->Step();
    }
    error = "the code issue's question did not open from the menu";
    return false;
}

} // namespace

// Replaces the earlier callback; an empty function turns the trace off.
void SetTransferTrace(std::function<void(const std::string&)> report) { TransferTrace() = std::move(report); }

// Returns an empty string for a well-formed command and the usage line otherwise. Only the form is
// tested, not whether the right screen is up. The list must hold at least the verb, or at(0)
// throws.
std::string CheckTransferScriptCommand(const std::vector<std::string>& a)
{
    int n = 0;
    const std::string& verb = a.at(0);
    if ((verb == "issue" || verb == "open" || verb == "describe") && a.size() == 1) {
        return {};
    }
    if (verb == "enter" && a.size() == 3) {
        return {};
    }
    // "hold PATH" and "hold PATH 5" pass; "hold PATH 0" and "hold PATH -5" do not, so a given wait
    // is at least one second.
    if (verb == "hold" && (a.size() == 2 || (a.size() == 3 && TransferToInt(a[2], n) && n > 0))) {
        return {};
    }
    if (verb == "note-code" && a.size() == 2) {
        return {};
    }
    return "transfer takes issue, open, enter ID CODE, describe, note-code PATH or hold PATH [SECONDS]";
}

bool RunTransferScriptCommand(const std::vector<std::string>& a, std::string& error)
{
    const std::string& verb = a.at(0);
    if (verb == "issue") {
        return TransferIssueThroughMenu(error);
    }
    if (verb == "open") {
        Title* title = FindOnActiveSceneRoot<Title>();
        if (title == nullptr) {
            error = "the data-transfer entry is on the title (\"Title\"); it is not up";
            return false;
        }
        // A finger on the title menu's data-transfer entry.
        QX::ZLUI::UICommonMenu::Info* info = title->m_UICommonMenu
            ? title->m_UICommonMenu->GetInfo(Title::BUTTON_NAME_DataTransfer)
            : nullptr;
        // The entry may be held as a touch button or as a plain object; the button is preferred,
        // and an entry that was not found is passed on as null.
        engine::SceneObject* button = info == nullptr ? nullptr
            : info->m_TouchButton                     ? &info->m_TouchButton->GetSceneObject()
                                                      : info->m_TouchButtonObject.Get();
        if (!finger::TapShown(button, "the title's data-transfer entry", error)) {
            return false;
        }
        // There is no wait loop here, unlike in the code issue: the entry must be up by the time
        // TapShown returns.
        if (TransferOpen<UIDialogCodeTransfer>() == nullptr) {
            error = "the title opened no code entry (it takes its menu only while it waits for the tap)";
            return false;
        }
        return true;
    }
    if (verb == "enter") {
        UIDialogCodeTransfer* entry = TransferOpen<UIDialogCodeTransfer>();
        if (entry == nullptr || !entry->m_InputField1 || !entry->m_InputField2) {
            error = "no code entry is open";
            return false;
        }
        // Each field is tapped to bring the keyboard up, then typed into.
        for (int i = 0; i < 2; ++i) {
            // Held by handle because the tap can make the dialog go away; the handle then reads
            // empty, and the test after the tap catches it.
            engine::Handle<engine::ui::InputField> field(i == 0 ? entry->m_InputField1.Get()
                                                                : entry->m_InputField2.Get());
            if (!finger::TapShown(&field->GetSceneObject(), i == 0 ? "the id field" : "the code field", error)) {
                return false;
            }
            if (!field) {
                error = "the code entry went away at the touch";
                return false;
            }
            // The first round types a[1], the id, and the second a[2], the code. Yes is left
            // unpressed.
            field->EndEdit(a[static_cast<size_t>(i) + 1]);
        }
        return true;
    }
    if (verb == "note-code") {
        // What the player copies down from the issued-code dialog, for the
        // other device's script: written only to the file named, readable by
        // its owner alone, never to the trace.
        auto* issued = TransferOpen<UIDialogCodeGenerateComplete>();
        if (issued == nullptr || issued->Password().empty()) {
            error = "no issued code is shown";
            return false;
        }
        // Id, space, code, in the order that enter takes them. The id is written as a plain
        // number, not through FormatPlayerId.
        const std::string line = std::to_string(issued->PlayerID()) + " " + issued->Password() + "\n";
        const int fd = ::open(a[1].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A short write counts as a failure, since half a code would be of no use to the other
        // device.
        const bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        // Closed whether or not the write went through, so the descriptor is not leaked. The
        // result matters because some file systems report a failed write only at close.
        if (fd >= 0 && ::close(fd) != 0) {
            error = "\"" + a[1] + "\" could not be written";
            return false;
        }
        if (!written) {
            error = "\"" + a[1] + "\" could not be written";
            return false;
        }
        TransferSay("the player id and the code were noted down");
        return true;
    }
    if (verb == "hold") {
        // Wall-clock seconds, since the other device runs at its own pace;
        // frames go on meanwhile, a few milliseconds apart.
        int seconds = 60;
        if (a.size() == 3) {
            // The result can be ignored, as the check has already accepted this number.
            TransferToInt(a[2], seconds);
        }
        engine::Engine* eng = engine::Engine::Current();
        // The steady clock is not moved by changes to the system time, so the wait keeps its
        // length.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (eng != nullptr) {
            std::error_code ec;
            // Only the file's existence counts, not its content, so one left from an earlier run
            // ends the hold at once. With the error code, exists does not throw, and a failed look
            // reads as not there yet.
            if (std::filesystem::exists(a[1], ec)) {
                TransferSay("the other device's step is done");
                return true;
            }
            if (std::chrono::steady_clock::now() >= until) {
                break;
            }
            eng->Step();
            // The pause keeps the loop from spinning: at 5 ms there are at most 200 looks a
            // second.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        error = "\"" + a[1] + "\" did not appear within " + std::to_string(seconds) + " s";
        return false;
    }
    // After the check only describe is left to reach this point. It reports what is open and
    // succeeds even when nothing is.
    TransferDescribe();
    return true;
}
