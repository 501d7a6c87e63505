// The save-transfer dialogs (see ui_dialog_code_transfer.h).
//
//   1. DialogTransferPlayerInfo
//   2. The code issue
//   3. UIDialogCodeTransfer
//   4. The confirmation and the result
//   5. The templates
#include "app/ui_dialog_code_transfer.h"

#include <charconv>
#include <cstdio>

#include "app/title.h"
#include "cloud/connection.h"
#include "core/const.h"
#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_templates.h"

using QX::ZLDialog::UIDialogManager;
using ResultType = UIDialogManager::ResultType;
using ButtonState = QX::ZLUI::TouchButtonAction::State;
using M = TrellSaveDataManager;

namespace {

// Both ID texts, the one on the question and the one beside the issued code, use this key with the
// formatted ID as the argument, so a change to the message's parameters affects both dialogs.
constexpr const char* kPlayerIdLabel = "UI_OUTGAME_SUPPORT_INHERIT_ISSUE_PLAYER_ID";
constexpr const char* kPasswordLabel = "UI_OUTGAME_SUPPORT_INHERIT_ISSUE_PASSWORD";

// A decimal integer and nothing else.
template <class T>
bool ParseWhole(std::string_view text, T& out)
{
    // Parses into a local, so `out` keeps its old value on every failing path. The type of `out`
    // sets the range: a number that does not fit T makes from_chars report an error and is refused
    // rather than wrapped.
    T value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "12a" parses as 12 but stops at the 'a'. Leading zeros
    // are fine ("04" gives 4), as is a minus sign, while a plus sign or a leading blank is
    // refused.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    out = value;
    return true;
}

// String argument `index` when it exists and is not empty.
const std::string* Arg(const std::shared_ptr<UIDialogManager::DialogParams>& params, int index)
{
    // The sign of the index is tested before the cast to size_t, which would turn -1 into a huge
    // number. An empty string counts as absent, so the Take helpers below leave the dialog's field
    // as it was.
    if (!params || index < 0 || static_cast<size_t>(index) >= params->m_StringArgs.size() ||
        params->m_StringArgs[static_cast<size_t>(index)].empty()) {
        return nullptr;
    }
    // Points into the params' own vector: valid only while the params live and their string
    // arguments are not changed.
    return &params->m_StringArgs[static_cast<size_t>(index)];
}

// Copies the argument, so the dialog keeps its text after the params are released. A missing or
// empty argument leaves `out` untouched.
void TakeText(const std::shared_ptr<UIDialogManager::DialogParams>& params, int index, std::string& out)
{
    if (const std::string* a = Arg(params, index)) {
        out = *a;
    }
}

// A text that is no number leaves the value as it was.
void TakeNumber(const std::shared_ptr<UIDialogManager::DialogParams>& params, int index, int& out)
{
    if (const std::string* a = Arg(params, index)) {
        // The result is dropped on purpose: ParseWhole has already left `out` alone when the text
        // is no number.
        ParseWhole(*a, out);
    }
}

// Opens a dialog by template, or as the standard OK dialog with the same
// texts when no scene registered the template.
engine::SceneObject* OpenOrPlain(const std::shared_ptr<UIDialogManager::DialogParams>& params)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    // Null tells the caller that nothing was opened, so no closed callback can be expected from
    // this dialog. OpenAnswer relies on that to unlock the entry itself.
    if (manager == nullptr) {
        return nullptr;
    }
    if (engine::SceneObject* d = manager->CreateDialog(params)) {
        return d;
    }
    // Changes the caller's params in place, so the title, the message, its arguments and the
    // closed callback carry over to the second attempt. Params passed here should not be reused
    // for another dialog afterwards.
    params->m_DialogType = UIDialogManager::DialogType::NormalOK;
    return manager->CreateDialog(params);
}

// Counts UTF-8 code points, not bytes, so that the length rule of CheckInput speaks of characters.
int CharacterCount(const std::string& text)
{
    int count = 0;
    for (const unsigned char c : text) {
        // Bytes of the form 10xxxxxx continue a character and are skipped. "é" is C3 A9: C3 & C0
        // is C0 and counts, A9 & C0 is 80 and does not, which gives 1.
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

// Pads the month and the day to two digits: 4 gives "04", 12 stays "12". The width is a minimum,
// so a longer number is not cut.
std::string Two(int value)
{
    // Sixteen bytes hold any 32-bit int: the longest, "-2147483648", takes 11 characters and the
    // terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", value);
    return digits;
}

} // namespace

// ================================================================ 1. DialogTransferPlayerInfo

void DialogTransferPlayerInfo::Setup(const std::string& playerID, int year, int month, int day, int veskRank)
{
    // The values are stored whether or not the text parts exist; each text is then filled only if
    // the template gave the panel one.
    m_PlayerID = playerID;
    m_Year = year;
    m_Month = month;
    m_Day = day;
    m_VeskRank = veskRank;
    if (m_PlayerIDText) {
        m_PlayerIDText->SetLabel(playerID, {});
    }
    if (m_BirthDateText) {
        // One missing part is enough to show the no-data text, so a half-known date such as
        // 1999/0/5 never appears. The birthday is not checked against the calendar here.
        if (year <= 0 || month <= 0 || day <= 0) {
            m_BirthDateText->SetLabel(std::string(NODATA_TEXT_FORMAT), {});
        } else {
            // The arguments go in the order year, month, day: 1999, 4 and 5 become "1999", "04"
            // and "05".
            m_BirthDateText->SetLabel(std::string(BIRTHDAY_TEXT_FORMAT), {std::to_string(year), Two(month), Two(day)});
        }
    }
    if (m_VeskRankText) {
        m_VeskRankText->SetLabel(std::to_string(veskRank), {});
    }
}

// ================================================================ 2. The code issue

void UIDialogCodeGenerate::OnCreate()
{
    UIDialogNormalYN::OnCreate();
    m_NoUseButtonAnimState = true;
    // These are the dialogs that follow a Yes: the issued code and the error. The names are kept
    // in m_RegisteredTemplates so that OnDestroy takes back this dialog's registrations.
    UIDialogManager::AddExtraTemplates({"UIDialogCodeGenerateComplete", "UIDialogTrellNormalOK"},
                                       m_RegisteredTemplates);
}

void UIDialogCodeGenerate::OnDestroy()
{
    // Done before the base class tears down, in the reverse order of OnCreate.
    UIDialogManager::RemoveExtraTemplates(m_RegisteredTemplates);
    UIDialogNormalYN::OnDestroy();
}

void UIDialogCodeGenerate::SetParams(std::shared_ptr<DialogParams> params)
{
    // The params may be moved away because nothing below reads them. The dialogs that take string
    // arguments pass a copy to the base instead and read from their own pointer afterwards.
    UIDialogNormalYN::SetParams(std::move(params));
    // The ID comes from the save data, not from the opener, so the question needs no string
    // argument.
    m_PlayerID = M::GetInfoId();
    if (m_PlayerIDText) {
        m_PlayerIDText->SetLabel(std::string(kPlayerIdLabel), {FormatPlayerId(m_PlayerID)});
    }
}

void UIDialogCodeGenerate::Show()
{
    UIDialogNormalYN::Show();
    if (m_MaskObject) {
        m_MaskObject->SetActive(false);
    }
    // UpdateSelect passes touches on only in this mode, so the buttons have no effect before Show
    // has run.
    m_SelectMode = SelectMode::Normal;
}

void UIDialogCodeGenerate::SetTouchable(bool sw)
{
    UIDialogNormalYN::SetTouchable(sw);
    if (m_MaskObject) {
        // The mask is the inverse of the touchable state: it is on while touches are refused,
        // which is the time the upload runs and the code dialog is open.
        m_MaskObject->SetActive(!sw);
    }
}

void UIDialogCodeGenerate::UpdateSelect()
{
    // Holds back the base class's button handling in any other mode; the decided callback set in
    // OpenCodeIssue is reached through that handling.
    if (m_SelectMode == SelectMode::Normal) {
        UIDialogNormalYN::UpdateSelect();
    }
}

void UIDialogCodeGenerateComplete::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogCodeGenerateComplete::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    // The code is the one value the opener must hand over as a string argument; the player ID is
    // read from the save data below.
    TakeText(params, IDX_PASSWORD, m_Password);
    m_PlayerID = M::GetInfoId();
    if (m_PlayerIDText) {
        m_PlayerIDText->SetLabel(std::string(kPlayerIdLabel), {FormatPlayerId(m_PlayerID)});
    }
    if (m_PasswordText) {
        m_PasswordText->SetLabel(std::string(kPasswordLabel), {m_Password});
    }
}

void UIDialogCodeGenerateComplete::Show()
{
    UIDialogNormalOK::Show();
    // As in the question, OK is handled only once the dialog has been shown.
    m_SelectMode = SelectMode::Normal;
}

void UIDialogCodeGenerateComplete::UpdateSelect()
{
    if (m_SelectMode == SelectMode::Normal) {
        UIDialogNormalOK::UpdateSelect();
    }
}

// Opens the question and drives the whole issue: Yes locks it and starts the upload, then a
// success puts the code dialog over it and a failure closes it. Returns null when nothing was
// opened, and then `closed` is not called by this function. An empty `closed` is allowed.
engine::SceneObject* OpenCodeIssue(std::function<void()> closed)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr) {
        return nullptr;
    }
    // An opener that has not registered the question's template has it
    // registered while the question is open.
    const bool ownTemplate = manager->TemplateCount("UIDialogCodeGenerate") == 0;
    // Registered only when the count is zero, so a template the opener put there is neither
    // doubled nor removed at the end.
    if (ownTemplate) {
        manager->AddTemplate("UIDialogCodeGenerate", "UIDialogCodeGenerate");
    }
    const auto release = [ownTemplate] {
        // Asks for the manager again instead of capturing the pointer: this runs when the question
        // closes, and the manager may be gone by then.
        UIDialogManager* m = UIDialogManager::Instance();
        if (ownTemplate && m != nullptr) {
            m->RemoveTemplate("UIDialogCodeGenerate", false);
        }
    };
    // Held as the Yes/No base: a template may put its own question dialog there.
    auto question = std::make_shared<engine::Handle<QX::ZLDialog::UIDialogNormalYN>>();
    // The callbacks must be in the params before the dialog exists, so they share an empty handle
    // that is filled after CreateDialog. Each callback reads it at the time it runs and so sees
    // the final value.
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogCodeGenerate";
    // A press does not close the question by itself: after a Yes it has to stay open for the
    // upload, so the decided callback closes it where that is wanted.
    params->m_PushAndClose = false;
    params->m_ClosedCallback = [closed, release](ResultType) {
        // The template goes first, so a `closed` that opens the question again finds the count as
        // it was before this call and registers its own.
        release();
        if (closed) {
            closed();
        }
    };
    params->m_DecidedCallback = [question](ResultType result) {
        QX::ZLDialog::UIDialogNormalYN* q = question->Get();
        // The handle is empty when the question is gone or has no Yes/No component; there is then
        // nothing to lock and no owner for the upload routine.
        if (q == nullptr) {
            return;
        }
        if (result != ResultType::Yes) {
            q->CloseWindow();
            return;
        }
        // Locked before the upload starts, so a second Yes cannot start another one. The closing
        // of the code dialog, or the failure to open it, gives the touches back.
        q->SetTouchable(false);
        auto issued = [question](const ConnectionResponse& response) {
            auto shown = std::make_shared<UIDialogManager::DialogParams>();
            shown->m_DialogTemplateName = "UIDialogCodeGenerateComplete";
            // Looked up with find rather than the index operator, since the response is const and
            // may lack the key. Without it an empty string is passed, which Arg treats as no
            // argument.
            const auto code = response.results.find(std::string(Const::MigrateCodeGenerateResponse::MIGRATE_CODE));
            shown->m_StringArgs = {code == response.results.end() ? std::string() : code->second};
            // The question stays open under the code dialog and becomes usable again when that one
            // closes. The handle is checked because the question may have gone in the meantime.
            shown->m_ClosedCallback = [question](ResultType) {
                if (QX::ZLDialog::UIDialogNormalYN* q = question->Get()) {
                    q->SetTouchable(true);
                }
            };
            if (UIDialogManager::Instance() == nullptr || !UIDialogManager::Instance()->CreateDialog(shown)) {
                // No way to show the code: the question takes touches again.
                if (QX::ZLDialog::UIDialogNormalYN* q = question->Get()) {
                    q->SetTouchable(true);
                }
            }
        };
        auto failed = [question](const ConnectionResponse& response) {
            if (QX::ZLDialog::UIDialogNormalYN* q = question->Get()) {
                // Closed before the error opens, so the error does not lie over a locked question.
                // Closing it also runs the closed callback set above.
                q->CloseWindow();
            }
            // Maintenance, a transferred account and a failed step have shown
            // their own dialog, which returns to the title; a second one on
            // top of it would only hide it.
            if (response.code != ConnectionErrorCode::Failure) {
                return;
            }
            auto error = std::make_shared<UIDialogManager::DialogParams>();
            error->m_DialogTemplateName = "UIDialogTrellNormalOK";
            error->m_TitleMesKey = "UI_OUTGAME_SUPPORT_INHERIT_ISSUE_ERROR_HEADER";
            error->m_MessageKey = "UI_OUTGAME_SUPPORT_INHERIT_ISSUE_ERROR";
            OpenOrPlain(error);
        };
        // The upload runs as the question's routine: it ends with it.
        q->StartRoutine(M::SavedataMigrateCodeGenerate(issued, failed));
    };
    engine::SceneObject* o = manager->CreateDialog(params);
    if (o == nullptr) {
        // No dialog means no closed callback, so the template registered above has to be taken
        // back here.
        release();
        return nullptr;
    }
    *question = o->GetComponent<QX::ZLDialog::UIDialogNormalYN>();
    return o;
}

// ================================================================ 3. UIDialogCodeTransfer

void UIDialogCodeTransfer::OnCreate()
{
    UIDialogNormalYN::OnCreate();
    m_NoUseButtonAnimState = true;
    if (m_InputField1) {
        // The texts are copied only when an edit ends, so the Yes button follows the finished text
        // and not each key press. The listener captures `this`; its id is kept for the removal in
        // OnDestroy.
        m_Input1Listener = m_InputField1->onEndEdit.Add([this](const std::string& text) { m_Input1Text = text; });
    }
    if (m_InputField2) {
        m_Input2Listener = m_InputField2->onEndEdit.Add([this](const std::string& text) { m_Input2Text = text; });
    }
    // The allowed characters become a set once, since CheckInput looks up each character of both
    // texts on every UpdateSelect in Normal mode.
    m_OKCharHash = std::set<char>(m_OKCharString.begin(), m_OKCharString.end());
    // The dialogs it opens, registered while it exists.
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        for (const char* name :
             {"UIDialogCodeTransferConfirm", "UIDialogCodeTransferComplete", "UIDialogTrellNormalOK"}) {
            manager->AddTemplate(name, name);
            // Every name added here must also be in this list: OnDestroy removes only what the
            // list holds.
            m_RegisteredTemplates.emplace_back(name);
        }
    }
}

void UIDialogCodeTransfer::OnDestroy()
{
    if (m_InputField1) {
        // The listeners hold a raw `this`, so they must go before the dialog does; an edit ending
        // later would otherwise write into a destroyed object.
        m_InputField1->onEndEdit.Remove(m_Input1Listener);
    }
    if (m_InputField2) {
        m_InputField2->onEndEdit.Remove(m_Input2Listener);
    }
    UIDialogManager::RemoveExtraTemplates(m_RegisteredTemplates);
    UIDialogNormalYN::OnDestroy();
}

void UIDialogCodeTransfer::Show()
{
    UIDialogNormalYN::Show();
    if (m_MaskObject) {
        m_MaskObject->SetActive(false);
    }
    // Also the mode the dialog returns to after a refused confirmation or an error dialog; in any
    // other mode UpdateSelect returns at once.
    m_SelectMode = SelectMode::Normal;
}

void UIDialogCodeTransfer::SetTouchable(bool sw)
{
    UIDialogNormalYN::SetTouchable(sw);
    if (m_MaskObject) {
        m_MaskObject->SetActive(!sw);
    }
}

// Deliberately without effect: the base class's unselect step is replaced by nothing, and the Yes
// button's look is set by FirstUpdateSelect and UpdateSelect instead.
void UIDialogCodeTransfer::SetButtonUnselect(ButtonInfo&) {}

// Reads the stored form "yyyyMMdd": "19990405" gives 1999, 4 and 5. Anything after the eighth
// character is ignored. Only the digits are checked, not whether the date exists.
UIDialogCodeTransfer::Date UIDialogCodeTransfer::ParseDate(const std::string& date)
{
    // Keeps the substr calls below in range. It also covers an empty text from a missing result
    // and a stored birthday of 0, which arrives as "0".
    if (date.size() < 8) {
        return {};
    }
    Date d;
    if (!ParseWhole(std::string_view(date).substr(0, 4), d.year) ||
        !ParseWhole(std::string_view(date).substr(4, 2), d.month) ||
        !ParseWhole(std::string_view(date).substr(6, 2), d.day)) {
        // Returns a fresh Date, not `d`: with "1999ab05" the year is already set when the month
        // fails, and a half-read date must not get out.
        return {};
    }
    return d;
}

// The same rule holds for the player ID and the code. The length counts characters with both
// limits included, while the allowed set is checked byte by byte, so every byte of a multi-byte
// character would have to be in it.
bool UIDialogCodeTransfer::CheckInput(const std::string& id, const std::string& code) const
{
    for (const std::string* text : {&id, &code}) {
        const int n = CharacterCount(*text);
        if (n < CHAR_NIN || n > CHAR_NAX) {
            return false;
        }
        for (const char c : *text) {
            if (m_OKCharHash.count(c) == 0) {
                return false;
            }
        }
    }
    return true;
}

void UIDialogCodeTransfer::FirstUpdateSelect()
{
    UIDialogNormalYN::FirstUpdateSelect();
    // Index 0 is Yes and index 1 is No throughout this dialog, as the template fills them.
    if (QX::ZLUI::TouchButton* yes = m_ButtonInfos[0].m_TouchButton.Get()) {
        yes->SetButtonState(ButtonState::Disable, true);
    }
    // Must agree with the disabled button above: UpdateSelect changes the button only when the
    // result differs from this value, so a first valid input is seen as a change.
    m_CheckInputResult = false;
}

void UIDialogCodeTransfer::UpdateSelect()
{
    if (m_SelectMode != SelectMode::Normal) {
        return;
    }
    QX::ZLUI::TouchButton* yes = m_ButtonInfos[0].m_TouchButton.Get();
    QX::ZLUI::TouchButton* no = m_ButtonInfos[1].m_TouchButton.Get();
    const bool valid = CheckInput(m_Input1Text, m_Input2Text);
    // Acts on the change only, so the button state is not set again on every update and a pressed
    // look is not overwritten while the input stays valid.
    if (valid != m_CheckInputResult) {
        if (yes != nullptr) {
            yes->SetButtonState(valid ? ButtonState::Idle : ButtonState::Disable, false);
        }
        m_CheckInputResult = valid;
    }
    if (!DidTouchEvent() || yes == nullptr || no == nullptr) {
        return;
    }
    // Clicks are tested before touch-downs, so when both are reported in one update the click
    // decides. A touch-down only moves the selection.
    if (yes->DidTouchClicked()) {
        // Set before the request starts: it locks UpdateSelect against a second click, and a
        // callback that ran at once could already choose the next mode, which a later assignment
        // would overwrite.
        m_SelectMode = SelectMode::SendCodeTransfer;
        // The callbacks hold a handle instead of `this`, because the response may come when the
        // dialog no longer exists; the handle then tests false and the answer is dropped.
        engine::Handle<UIDialogCodeTransfer> self(this);
        StartRoutine(Connection::GetSavedataMigrateInfo(
            m_Input1Text, m_Input2Text,
            [self](const ConnectionResponse& r) {
                if (self) {
                    self->OnChecked(r);
                }
            },
            [self](const ConnectionResponse& r) {
                if (self) {
                    self->OnCheckFailed(r);
                }
            }));
    } else if (no->DidTouchClicked()) {
        SelectCancel();
    } else if (yes->DidTouchDown()) {
        SelectYes();
    } else if (no->DidTouchDown()) {
        SelectNo();
    }
}

// Decides by the check code: Ok starts the transfer at once, Confirm first shows the own and the
// incoming player side by side, and anything else ends in the error dialog.
void UIDialogCodeTransfer::OnChecked(const ConnectionResponse& response)
{
    using Check = Const::MigrateCheckResponse;
    // A missing key reads as an empty string, which ParseWhole and ParseDate both refuse, so the
    // callers need no test of their own.
    const auto result = [&response](std::string_view key) {
        const auto it = response.results.find(std::string(key));
        return it == response.results.end() ? std::string() : it->second;
    };
    const auto code = response.results.find(std::string(Check::CHECK_CODE));
    const std::string checkCode = code == response.results.end() ? std::string() : code->second;
    if (code != response.results.end() && checkCode == Check::CheckCode::Ok) {
        // Not Normal, so the entry stays locked through the transfer and the result dialog.
        m_SelectMode = SelectMode::ExecCodeTransfer;
        StartMigration();
        return;
    }
    if (code != response.results.end() && checkCode == Check::CheckCode::Confirm) {
        m_SelectMode = SelectMode::AlreadyPlayerData;
        // A missing or unreadable rank leaves m_NewVeskRank as it was.
        ParseWhole(result(Check::RANK), m_NewVeskRank);
        const Date incoming = ParseDate(result(Check::BIRTHDAY));
        m_NewBirthYear = incoming.year;
        m_NewBirthMonth = incoming.month;
        m_NewBirthDay = incoming.day;
        m_OldPlayerId = std::to_string(M::GetInfoId());
        // The stored birthday is a number in the form year x 10000 + month x 100 + day, so its
        // decimal text is what ParseDate takes: 19990405 gives "19990405".
        const Date own = ParseDate(std::to_string(M::GetBirthday()));
        m_OldBirthYear = own.year;
        m_OldBirthMonth = own.month;
        m_OldBirthDay = own.day;
        // The own rank is worked out from the stored value, whereas the incoming one arrives ready
        // in the response.
        m_OldVeskRank = TrellDatabase::GetRankFromExp(M::GetHeart());
        OpenConfirm();
        return;
    }
    OpenAnswer(std::string()); // an answer the check never gives: the network error's dialog
}

// Shared by the check and the transfer: both failures are explained by the check code in the
// response. A response without one, such as a lost connection, passes an empty string and gets the
// network error texts.
void UIDialogCodeTransfer::OnCheckFailed(const ConnectionResponse& response)
{
    const auto code = response.results.find(std::string(Const::MigrateCheckResponse::CHECK_CODE));
    OpenAnswer(code == response.results.end() ? std::string() : code->second);
}

// Sends the same two texts that were checked. They cannot change in between through UpdateSelect,
// and the mode is left as the caller set it, so the entry remains locked until OnMigrated or
// OnCheckFailed.
void UIDialogCodeTransfer::StartMigration()
{
    engine::Handle<UIDialogCodeTransfer> self(this);
    StartRoutine(Connection::SavedataMigrateProc(
        m_Input1Text, m_Input2Text,
        [self](const ConnectionResponse& r) {
            if (self) {
                self->OnMigrated(r);
            }
        },
        [self](const ConnectionResponse& r) {
            if (self) {
                self->OnCheckFailed(r);
            }
        }));
}

void UIDialogCodeTransfer::OnMigrated(const ConnectionResponse& response)
{
    using Check = Const::MigrateCheckResponse;
    const auto rank = response.results.find(std::string(Check::RANK));
    const auto birthday = response.results.find(std::string(Check::BIRTHDAY));
    // Without a rank in this answer the one from the check, if the confirmation was shown, stays
    // in place. The birthday below is replaced in any case.
    if (rank != response.results.end()) {
        ParseWhole(rank->second, m_NewVeskRank);
    }
    const Date incoming = ParseDate(birthday == response.results.end() ? std::string() : birthday->second);
    m_NewBirthYear = incoming.year;
    m_NewBirthMonth = incoming.month;
    m_NewBirthDay = incoming.day;
    OpenResult();
}

// Returns false when there is no manager or the dialog was not created. The caller must then do
// what the closed callback would have done, or the entry stays locked.
bool UIDialogCodeTransfer::Open(const std::string& templateName, std::vector<std::string> stringArgs,
                                std::function<void(ResultType)> closed)
{
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = templateName;
    params->m_StringArgs = std::move(stringArgs);
    params->m_ClosedCallback = std::move(closed);
    UIDialogManager* manager = UIDialogManager::Instance();
    return manager != nullptr && manager->CreateDialog(params) != nullptr;
}

void UIDialogCodeTransfer::OpenConfirm()
{
    // 64 bits, since FormatPlayerId takes the ID as a number. A text that is no whole number
    // leaves the 0 set here.
    int64_t entered = 0;
    ParseWhole(m_Input1Text, entered);
    int64_t own = 0;
    ParseWhole(m_OldPlayerId, own);
    engine::Handle<UIDialogCodeTransfer> self(this);
    // The order must match the IDX_ constants that UIDialogCodeTransferConfirm reads: the five own
    // values, then the five incoming ones. Numbers travel as plain text, so month 4 goes as "4"
    // and is padded only in the panel.
    const bool opened = Open("UIDialogCodeTransferConfirm",
                             {FormatPlayerId(own), std::to_string(m_OldBirthYear), std::to_string(m_OldBirthMonth),
                              std::to_string(m_OldBirthDay), std::to_string(m_OldVeskRank), FormatPlayerId(entered),
                              std::to_string(m_NewBirthYear), std::to_string(m_NewBirthMonth),
                              std::to_string(m_NewBirthDay), std::to_string(m_NewVeskRank)},
                             [self](ResultType result) {
                                 if (!self) {
                                     return;
                                 }
                                 if (result == ResultType::Yes) {
                                     self->StartMigration(); // the mode stays AlreadyPlayerData
                                 } else {
                                     // A No returns the player to the entry with both texts kept,
                                     // so Yes can be pressed again without typing.
                                     self->m_SelectMode = SelectMode::Normal;
                                 }
                             });
    if (!opened) {
        // Without its confirmation nothing is taken over.
        m_SelectMode = SelectMode::Normal;
    }
}

void UIDialogCodeTransfer::OpenResult()
{
    int64_t entered = 0;
    ParseWhole(m_Input1Text, entered);
    engine::Handle<UIDialogCodeTransfer> self(this);
    const auto finish = [self](ResultType) {
        if (!self) {
            return;
        }
        // The transfer is done: the entry closes with Yes.
        self->SelectYes();
        // Decides on what SelectYes has just selected, so the two calls must keep this order.
        self->SelectDecide();
    };
    const bool opened = Open("UIDialogCodeTransferComplete",
                             {FormatPlayerId(entered), std::to_string(m_NewBirthYear), std::to_string(m_NewBirthMonth),
                              std::to_string(m_NewBirthDay), std::to_string(m_NewVeskRank)},
                             finish);
    if (!opened) {
        // The transfer has already happened, so the entry is finished even when its result cannot
        // be shown. The handler ignores the argument.
        finish(ResultType::OK);
    }
}

// Turns a check code into a title and a message. The chain ends in the network error, which takes
// the empty string and any code not listed, so every answer gives the player a dialog.
void UIDialogCodeTransfer::OpenAnswer(const std::string& checkCode)
{
    using C = Const::MigrateCheckResponse::CheckCode;
    using Reason = NetworkErrorCode::Reason;
    const auto code = [](Reason reason) {
        // The location is the same for all of these errors and the reason tells them apart; the
        // result is the message's single argument. The version error and the network error pass
        // none.
        return "(" + Connection::GetMigrateErrorCode(NetworkErrorCode::Location::MIGRATE_OTHER, reason) + ")";
    };
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogTrellNormalOK";
    if (checkCode == C::VersionError) {
        params->m_TitleMesKey = VERSION_ERROR_TITLE;
        params->m_MessageKey = VERSION_ERROR_MESSAGE;
    } else if (checkCode == C::InputError) {
        params->m_TitleMesKey = INPUT_ERROR_TITLE;
        params->m_MessageKey = INPUT_ERROR_MESSAGE;
        params->m_MessageArgs = {code(Reason::INPUT_ERROR)};
    } else if (checkCode == C::ExpiredError) {
        params->m_TitleMesKey = EXPIRED_ERROR_TITLE;
        params->m_MessageKey = EXPIRED_ERROR_MESSAGE;
        params->m_MessageArgs = {code(Reason::EXPIRED_ERROR)};
    } else if (checkCode == C::AlreadyError) {
        params->m_TitleMesKey = ALREADY_ERROR_TITLE;
        params->m_MessageKey = ALREADY_ERROR_MESSAGE;
        params->m_MessageArgs = {code(Reason::ALREADY_ERROR)};
    } else if (checkCode == C::MigratedError) {
        params->m_TitleMesKey = MIGRATED_ERROR_TITLE;
        params->m_MessageKey = MIGRATED_ERROR_MESSAGE;
        params->m_MessageArgs = {code(Reason::MIGRATED)};
    } else {
        params->m_TitleMesKey = "UI_OUTGAME_COMMON_NETWORK_ERROR_HEADER";
        params->m_MessageKey = "UI_OUTGAME_SUPPORT_INHERIT_ISSUE_NETWORK_ERROR_TEXT";
    }
    engine::Handle<UIDialogCodeTransfer> self(this);
    params->m_ClosedCallback = [self](ResultType) {
        if (self) {
            // The entry is unlocked only when the message closes, so its buttons do not react
            // underneath.
            self->m_SelectMode = SelectMode::Normal;
        }
    };
    if (OpenOrPlain(params) == nullptr) {
        // Nothing was opened, so the callback above will not run and the lock has to be released
        // here.
        m_SelectMode = SelectMode::Normal;
    }
}

// ================================================================ 4. The confirmation and the result

void UIDialogCodeTransferConfirm::OnCreate()
{
    UIDialogNormalYN::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogCodeTransferConfirm::SetParams(std::shared_ptr<DialogParams> params)
{
    // Passed as a copy because the lines below still read the params.
    UIDialogNormalYN::SetParams(params);
    // Each argument lands in its own field, and one that is missing or unreadable leaves that
    // field's value, so the panels can be set up whatever the opener passed.
    TakeText(params, IDX_OLD_PLAYER_ID, m_OldPlayerId);
    TakeNumber(params, IDX_OLD_BIRTH_YEAR, m_OldBirthYear);
    TakeNumber(params, IDX_OLD_BIRTH_MONTH, m_OldBirthMonth);
    TakeNumber(params, IDX_OLD_BIRTH_DAY, m_OldBirthDay);
    TakeNumber(params, IDX_OLD_VESK_RANK, m_OldVeskRank);
    TakeText(params, IDX_NEW_PLAYER_ID, m_NewPlayerId);
    TakeNumber(params, IDX_NEW_BIRTH_YEAR, m_NewBirthYear);
    TakeNumber(params, IDX_NEW_BIRTH_MONTH, m_NewBirthMonth);
    TakeNumber(params, IDX_NEW_BIRTH_DAY, m_NewBirthDay);
    TakeNumber(params, IDX_NEW_VESK_RANK, m_NewVeskRank);
    if (m_OldPlayerInfo) {
        m_OldPlayerInfo->Setup(m_OldPlayerId, m_OldBirthYear, m_OldBirthMonth, m_OldBirthDay, m_OldVeskRank);
    }
    if (m_NewPlayerInfo) {
        m_NewPlayerInfo->Setup(m_NewPlayerId, m_NewBirthYear, m_NewBirthMonth, m_NewBirthDay, m_NewVeskRank);
    }
}

void UIDialogCodeTransferComplete::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogCodeTransferComplete::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    // The player ID arrives already formatted and stays a text; only the birthday and the rank are
    // turned back into numbers.
    TakeText(params, IDX_NEW_PLAYER_ID, m_NewPlayerId);
    TakeNumber(params, IDX_NEW_BIRTH_YEAR, m_NewBirthYear);
    TakeNumber(params, IDX_NEW_BIRTH_MONTH, m_NewBirthMonth);
    TakeNumber(params, IDX_NEW_BIRTH_DAY, m_NewBirthDay);
    TakeNumber(params, IDX_NEW_VESK_RANK, m_NewVeskRank);
    if (m_NewPlayerInfo) {
        m_NewPlayerInfo->Setup(m_NewPlayerId, m_NewBirthYear, m_NewBirthMonth, m_NewBirthDay, m_NewVeskRank);
    }
}

// ================================================================ 5. The templates

namespace {

namespace parts = QX::ZLUI::parts;

// A button with its label; the Yes of the code entry gets the looks of its
// states (Disable takes no touch).
QX::ZLDialog::UIDialogBase::ButtonInfo Button(engine::SceneObject& root, const char* name, engine::Vector2 at,
                                              const std::shared_ptr<engine::AnimatorController>& press,
                                              const char* label, bool withStates = false)
{
    engine::SceneObject* o = parts::Child(root, name, at, {320, 110});
    auto* button = parts::MakeButton(*o, press, "ui_button_base");
    auto* text = parts::Text(*o, "Label", {0, 0}, {300, 90});
    text->SetLabel(std::string(label));
    button->m_ButtonTexts.emplace_back(text);
    if (withStates) {
        auto* action = o->AddComponent<QX::ZLUI::TouchButtonAction>();
        using S = QX::ZLUI::TouchButtonAction::State;
        // The last value of each entry is true for Disable alone. The table needs an entry for
        // Idle and Disable, since the code entry switches between those two as its input becomes
        // valid or not.
        action->m_StateInfoTable = {{S::Idle, {"ui_button_base"}, {}, {}, false},
                                    {S::Select, {"ui_button_base"}, {}, {}, false},
                                    {S::Disable, {"ui_button_disable"}, {}, {}, true}};
    }
    return {text, button, nullptr};
}

engine::SceneObject* Mask(engine::SceneObject& root)
{
    engine::SceneObject* mask = parts::Child(root, "Mask", {0, 0}, {1280, 720});
    parts::Picture(*mask, "Plate", {0, 0}, {1280, 720}, "ui_dialog_mask");
    // Starts hidden; the owning dialog's SetTouchable switches it on while touches are refused.
    mask->SetActive(false);
    return mask;
}

DialogTransferPlayerInfo* Panel(engine::SceneObject& root, const char* name, engine::Vector2 at)
{
    engine::SceneObject* o = parts::Child(root, name, at, {520, 260});
    auto* panel = o->AddComponent<DialogTransferPlayerInfo>();
    // Three rows 80 apart and 60 high, which leaves 20 between them. Setup fills them, so no text
    // is set here.
    panel->m_PlayerIDText = parts::Text(*o, "PlayerID", {0, 80}, {500, 60});
    panel->m_BirthDateText = parts::Text(*o, "BirthDate", {0, 0}, {500, 60});
    panel->m_VeskRankText = parts::Text(*o, "VeskRank", {0, -80}, {500, 60});
    return panel;
}

engine::ui::InputField* Input(engine::SceneObject& root, const char* name, engine::Vector2 at)
{
    engine::SceneObject* o = parts::Child(root, name, at, {640, 80});
    auto* field = o->AddComponent<engine::ui::InputField>();
    field->m_Image = parts::Picture(*o, "Frame", {0, 0}, {640, 80}, "ui_input_field");
    return field;
}

} // namespace

void RegisterCodeTransferTemplates(engine::Engine& eng)
{
    // The builders run later, when a dialog is created, so they capture these two by value; every
    // dialog built from these templates shares them.
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("TouchButtonPress");
    eng.RegisterTemplate("UIDialogCodeGenerate", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogCodeGenerate>(root, window, {0, 120}, {1200, 160});
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_SUPPORT_INHERIT_ISSUE_HEADER");
        d->m_MessageText->SetLabel("UI_OUTGAME_SUPPORT_INHERIT_ISSUE_TEXT");
        d->m_PlayerIDText = parts::Text(root, "PlayerID", {0, -40}, {1000, 80});
        // The order of the two slots matters: index 0 is Yes and index 1 is No. Their positions
        // are 480 apart and each is 320 wide, which leaves 160 between them.
        d->m_ButtonInfos[0] = Button(root, "ButtonYes", {-240, -250}, press, "UI_OUTGAME_COMMON_YES_BUTTON");
        d->m_ButtonInfos[1] = Button(root, "ButtonNo", {240, -250}, press, "UI_OUTGAME_COMMON_NO_BUTTON");
        d->m_MaskObject = Mask(root);
    });
    eng.RegisterTemplate("UIDialogCodeGenerateComplete", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogCodeGenerateComplete>(root, window, {0, 140}, {1200, 120});
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_SUPPORT_INHERIT_ISSUE_COMPLETE_HEADER");
        d->m_MessageText->SetLabel("UI_OUTGAME_SUPPORT_INHERIT_ISSUE_COMPLETE_TEXT");
        d->m_PlayerIDText = parts::Text(root, "PlayerID", {0, 20}, {1000, 80});
        // Filled by SetParams with the issued code, as is the ID above, so both start without a
        // label.
        d->m_PasswordText = parts::Text(root, "Password", {0, -80}, {1000, 80});
        d->m_ButtonInfoOK = Button(root, "ButtonOK", {0, -250}, press, "UI_OUTGAME_COMMON_OK_BUTTON");
    });
    eng.RegisterTemplate("UIDialogCodeTransfer", [window, press](engine::SceneObject& root) {
        // No character limit on the fields: the dialog's own rule refuses
        // a text that is too long, instead of a field cutting it.
        engine::ui::InputField* id = Input(root, "InputPlayerID", {0, 60});
        engine::ui::InputField* code = Input(root, "InputCode", {0, -60});
        auto* d = parts::Window<UIDialogCodeTransfer>(root, window, {0, 170}, {1200, 100});
        // The first field is the player ID and the second the code; CheckInput, the two requests
        // and both ID displays rely on this order.
        d->m_InputField1 = id;
        d->m_InputField2 = code;
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_TITLE_INHERIT_HEADER");
        d->m_MessageText->SetLabel("UI_OUTGAME_TITLE_INHERIT_TEXT");
        // The only button with state looks: it is disabled until the input is valid, and the state
        // change needs the component that `true` adds.
        d->m_ButtonInfos[0] = Button(root, "ButtonYes", {-240, -250}, press, "UI_OUTGAME_COMMON_YES_BUTTON", true);
        d->m_ButtonInfos[1] = Button(root, "ButtonNo", {240, -250}, press, "UI_OUTGAME_COMMON_NO_BUTTON");
        d->m_MaskObject = Mask(root);
    });
    eng.RegisterTemplate("UIDialogCodeTransferConfirm", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogCodeTransferConfirm>(root, window, {0, 200}, {1200, 80});
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_TITLE_INHERIT_CONFIRM_HEADER");
        d->m_MessageText->SetLabel("UI_OUTGAME_TITLE_INHERIT_CONFIRM_TEXT");
        // The own player on the left and the incoming one on the right: 600 apart and 520 wide, so
        // 80 stays free between the panels.
        d->m_OldPlayerInfo = Panel(root, "OldPlayer", {-300, 0});
        d->m_NewPlayerInfo = Panel(root, "NewPlayer", {300, 0});
        d->m_ButtonInfos[0] = Button(root, "ButtonYes", {-240, -250}, press, "UI_OUTGAME_COMMON_YES_BUTTON");
        d->m_ButtonInfos[1] = Button(root, "ButtonNo", {240, -250}, press, "UI_OUTGAME_COMMON_NO_BUTTON");
    });
    eng.RegisterTemplate("UIDialogCodeTransferComplete", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogCodeTransferComplete>(root, window, {0, 200}, {1200, 80});
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_TITLE_INHERIT_COMPLETE_HEADER");
        d->m_MessageText->SetLabel("UI_OUTGAME_TITLE_INHERIT_SUCCESS_TEXT");
        // Only the incoming player is shown, since the transfer is done; the five string arguments
        // from OpenResult fill this panel.
        d->m_NewPlayerInfo = Panel(root, "NewPlayer", {0, 0});
        d->m_ButtonInfoOK = Button(root, "ButtonOK", {0, -250}, press, "UI_OUTGAME_COMMON_OK_BUTTON");
    });
}
