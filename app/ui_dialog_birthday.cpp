/*
 * Asks the player for a birth date, checks it against today, has it confirmed and hands it on to
 * be saved. A click on OK opens either the invalid-date notice or the yes/no dialog; Yes sends the
 * date, and the dialog closes only once the save reports success. A No, a failed save or the
 * closed notice brings it back to choosing. m_SelectMode guards this path: outside Normal no
 * further click on OK is taken. The date travels in two text forms, with slashes for checking and
 * showing, and as eight plain digits for saving. Callbacks hold a handle to the dialog, since it
 * may be gone when they run.
 */
#include "app/ui_dialog_birthday.h"

#include <cctype>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/os/date_time.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_templates.h"

namespace birthday {
namespace {

// Reads exactly `count` digits: from "2024/03/15", position 5 and count 2 give 3. Text that ends
// early or holds another character fails, with `out` left partly built. Callers ask for at most 8
// digits, which fit an int; a longer count could overflow.
bool Digits(const std::string& s, size_t from, size_t count, int& out)
{
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
        // The cast matters because isdigit is undefined for negative char values.
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) {
            return false;
        }
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be from 1 to 12, as it indexes the table; CheckDate tests this before it calls.
int DaysIn(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

} // namespace

Check CheckDate(const std::string& shown, int todayYear, int todayMonth, int todayDay)
{
    int y = 0;
    int m = 0;
    int d = 0;
    // The length comes first so that positions 4 and 7 exist. Month and day need their leading
    // zero: "2024/3/5" has 8 characters and is invalid.
    if (shown.size() != 10 || shown[4] != '/' || shown[7] != '/' || !Digits(shown, 0, 4, y) ||
        !Digits(shown, 5, 2, m) || !Digits(shown, 8, 2, d)) {
        return Check::Invalid;
    }
    // The month's range has to be tested before DaysIn uses it. 2023/02/29 ends here, as that
    // February has 28 days.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysIn(y, m)) {
        return Check::Invalid;
    }
    // Packing the parts as year, month, day makes number order equal to calendar order: 2024/03/15
    // becomes 20240315, which is below 20240401. Today's own date is still Good.
    const long picked = y * 10000L + m * 100L + d;
    const long today = todayYear * 10000L + todayMonth * 100L + todayDay;
    return picked > today ? Check::Future : Check::Good;
}

// Looks at the form only, eight digits and nothing else; whether the day exists is for CheckDate,
// which works on the form with slashes. "20240315" gives 20240315.
std::optional<int> Value(const std::string& stored)
{
    int v = 0;
    if (stored.size() != 8 || !Digits(stored, 0, 8, v)) {
        return std::nullopt;
    }
    return v;
}

void SendBirthData(const std::string& stored, std::function<void(const ConnectionResponse*)> success,
                   std::function<void(const ConnectionResponse*)> failure)
{
    const std::optional<int> value = Value(stored);
    if (!value) {
        if (failure) {
            // Called before this function returns and with no response, so a failure callback must
            // accept null.
            failure(nullptr);
        }
        return;
    }
    TrellSaveDataManager::SetBirthday(
        *value,
        [success](const ConnectionResponse& r) {
            if (success) {
                // The pointer refers to the callback's own parameter and should not be kept after
                // the call.
                success(&r);
            }
        },
        [failure](const ConnectionResponse& r) {
            if (failure) {
                failure(&r);
            }
        })
        .Forget();
}

} // namespace birthday

// ---- 2. UIDialogInputBirthDay ----------------------------------------------------------------

namespace {

using QX::ZLDialog::UIDialogManager;
using ButtonState = QX::ZLUI::TouchButtonAction::State;

std::tuple<int, int, int> LocalToday()
{
    // When the replaceable Today function is set, it stands in for the system clock.
    if (UIDialogInputBirthDay::Today) {
        return UIDialogInputBirthDay::Today();
    }
    // One reading supplies all three parts, so they cannot straddle midnight.
    const os::DateTime now = os::DateTime::Now();
    return {now.Year(), now.Month(), now.Day()};
}

engine::SceneObject* Open(const std::shared_ptr<UIDialogManager::DialogParams>& params)
{
    return UIDialogManager::OpenRegisteringTemplate(params);
}

} // namespace

void UIDialogInputBirthDay::SetParams(std::shared_ptr<DialogParams> params)
{
    // The string argument 0 some openers pass is not used.
    if (m_DialogWidgetBirthDate) {
        m_DialogWidgetBirthDate->Setup("", m_FirstSelectYear, m_FirstSelectMonth, m_FirstSelectDay);
        // The picker stays locked until OpenAnimEnd, so no date can be changed while the dialog is
        // still opening.
        m_DialogWidgetBirthDate->SetEnable(false);
    }
    UIDialogNormalOK::SetParams(std::move(params));
}

void UIDialogInputBirthDay::Show()
{
    UIDialogNormalOK::Show();
    // Lets a dialog that ended in an earlier use take clicks again.
    m_SelectMode = SelectMode::Normal;
}

void UIDialogInputBirthDay::OpenAnimEnd()
{
    if (m_DialogWidgetBirthDate) {
        m_DialogWidgetBirthDate->SetEnable(true);
    }
    // The picker may already hold a full date when the dialog opens, so the look of OK is set from
    // its state. Without a picker OK gets the disabled look.
    ShowDateSelect(m_DialogWidgetBirthDate && m_DialogWidgetBirthDate->IsDateSelect());
}

void UIDialogInputBirthDay::ShowDateSelect(bool selected)
{
    // Remembered so that UpdateSelect can tell when the selection changes.
    m_IsDateSelect = selected;
    if (QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get()) {
        ok->SetButtonState(selected ? ButtonState::Idle : ButtonState::Disable, true);
    }
}

void UIDialogInputBirthDay::BackToNormal()
{
    // Only ShowOther goes back: a late callback must not make a dialog that has reached End take
    // clicks again.
    if (m_SelectMode == SelectMode::ShowOther) {
        m_SelectMode = SelectMode::Normal;
    }
}

void UIDialogInputBirthDay::UpdateSelect()
{
    // While another dialog is up or a save is under way, clicks on OK are not looked at and its
    // look is not refreshed.
    if (m_SelectMode != SelectMode::Normal) {
        return;
    }
    QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get();
    if (ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked()) {
        // Otherwise the same click could be taken a second time once the mode is Normal again.
        ok->ClearTouchFlag();
        // Must come before the dialogs are opened: if one fails to open, `back` runs at once, and
        // setting the mode afterwards would leave the dialog stuck in ShowOther.
        m_SelectMode = SelectMode::ShowOther;
        // Without a picker the text is empty, which CheckDate calls Invalid, so the notice
        // appears.
        const std::string shown = m_DialogWidgetBirthDate ? m_DialogWidgetBirthDate->GetDate() : std::string();
        const auto [y, m, d] = LocalToday();
        engine::Handle<UIDialogInputBirthDay> self(this);
        auto back = [self] {
            if (UIDialogInputBirthDay* dialog = self.Get()) {
                dialog->BackToNormal();
            }
        };
        // An impossible date and one in the future get the same notice.
        if (birthday::CheckDate(shown, y, m, d) != birthday::Check::Good) {
            CallErrorDateDialog(back);
        } else {
            CallGoodDateDialogYN(
                [self, back] {
                    UIDialogInputBirthDay* dialog = self.Get();
                    if (dialog == nullptr) {
                        return;
                    }
                    dialog->SendBirthData(
                        [self](const ConnectionResponse*) {
                            // Written: only now may the dialog close.
                            if (UIDialogInputBirthDay* written = self.Get()) {
                                written->m_SelectMode = SelectMode::End;
                                written->SelectDecide();
                            }
                        },
                        [back](const ConnectionResponse*) { back(); });
                },
                back);
        }
    }
    if (m_DialogWidgetBirthDate) {
        const bool selected = m_DialogWidgetBirthDate->IsDateSelect();
        // The button is touched only when the selection state changes, not on each update.
        if (selected != m_IsDateSelect) {
            ShowDateSelect(selected);
        }
    }
}

void UIDialogInputBirthDay::SendBirthData(std::function<void(const ConnectionResponse*)> successFunc,
                                          std::function<void(const ConnectionResponse*)> failFunc)
{
    // With no picker the text is empty, so failFunc is called with null and nothing is sent.
    const std::string stored = m_DialogWidgetBirthDate ? m_DialogWidgetBirthDate->GetDataNonSlash() : std::string();
    // The namespace has to be written out, because the member function of the same name hides the
    // free one.
    birthday::SendBirthData(stored, std::move(successFunc), std::move(failFunc));
}

void UIDialogInputBirthDay::CallErrorDateDialog(std::function<void()> then)
{
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogTrellNormalOK";
    params->m_TitleMesKey = "UI_OUTGAME_AGE_VERIFICATION_HEADER";
    params->m_MessageKey = "UI_OUTGAME_DATE_OF_BIRTH_INVALID";
    // However the notice was closed, the player goes back to choosing, so the result is ignored.
    params->m_ClosedCallback = [then](UIDialogManager::ResultType) {
        if (then) {
            then();
        }
    };
    if (Open(params) == nullptr) {
        // Without the notice the player must still be able to choose again.
        engine::Log::Error("birthday: the invalid-date dialog could not be opened");
        if (then) {
            then();
        }
    }
}

void UIDialogInputBirthDay::CallGoodDateDialogYN(std::function<void()> onYes, std::function<void()> onNo)
{
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogBirthDayYN";
    params->m_StringArgs = {m_DialogWidgetBirthDate ? m_DialogWidgetBirthDate->GetDate() : std::string()};
    params->m_ClosedCallback = [onYes, onNo](UIDialogManager::ResultType result) {
        // Only an explicit Yes confirms; any other result counts as No.
        const auto& run = result == UIDialogManager::ResultType::Yes ? onYes : onNo;
        if (run) {
            run();
        }
    };
    if (Open(params) == nullptr) {
        // Nothing is written without the player's confirmation.
        engine::Log::Error("birthday: the confirmation could not be opened");
        if (onNo) {
            onNo();
        }
    }
}

// ---- 3. UIDialogBirthDayYN -----------------------------------------------------------------

void UIDialogBirthDayYN::SetParams(std::shared_ptr<DialogParams> params)
{
    // Read before `params` is moved to the base class below. A missing or empty argument leaves
    // m_DateString as it was.
    if (params && params->m_StringArgs.size() > static_cast<size_t>(IDX_DATE) &&
        !params->m_StringArgs[IDX_DATE].empty()) {
        m_DateString = params->m_StringArgs[IDX_DATE];
    }
    SetText();
    UIDialogNormalYN::SetParams(std::move(params));
}

void UIDialogBirthDayYN::SetText()
{
    if (m_Text) {
        m_Text->SetLabel(UI_BIRTHDAY_YN_TEXT_FORMAT, {m_DateString});
    }
}

// ---- 4. The templates ----------------------------------------------------------------------

void RegisterBirthdayTemplates(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    // Both controllers are built once and copied into the lambdas, which run later, when a
    // template is instantiated and these locals no longer exist.
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("TouchButtonPress");
    auto button = [press](engine::SceneObject& root, const char* name, engine::Vector2 at, const char* label) {
        engine::SceneObject* o = parts::Child(root, name, at, {320, 110});
        QX::ZLUI::TouchButton* b = parts::MakeButton(*o, press, "ui_button_base");
        // The disabled look is a look only: OK with a part unpicked is
        // answered with the invalid-date notice.
        auto* action = o->AddComponent<QX::ZLUI::TouchButtonAction>();
        action->m_StateInfoTable = {
            {.m_State = ButtonState::Idle, .m_ImageSpriteTbl = {"ui_button_base"}},
            {.m_State = ButtonState::Select, .m_ImageSpriteTbl = {"ui_button_select"}},
            {.m_State = ButtonState::Disable, .m_ImageSpriteTbl = {"ui_button_disable"}},
        };
        auto* text = parts::Text(*o, "Label", {0, 0}, {300, 90});
        text->SetLabel(label);
        b->m_ButtonTexts.emplace_back(text);
        return QX::ZLDialog::UIDialogBase::ButtonInfo{text, b, nullptr};
    };
    eng.RegisterTemplate("UIDialogInputBirthDay", [window, button](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogInputBirthDay>(root, window, {0, 160}, {1200, 120});
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_AGE_VERIFICATION_HEADER");
        d->m_MessageText->SetLabel("UI_OUTGAME_DATE_OF_BIRTH_TEXT");
        // Instantiate gives null when the picker cannot be made. The dialog then comes up without
        // one, which is why the methods above test the handle before each use.
        if (engine::SceneObject* picker = engine::Instantiate("UIDialogWidgetBirthDate", &root.GetTransform())) {
            picker->SetName("BirthDate");
            parts::Place(*picker, {0, -20}, {900, 160});
            d->m_DialogWidgetBirthDate = picker->GetComponent<QX::ZLDialog::DialogWidgetBirthDate>();
        }
        d->m_ButtonInfoOK = button(root, "ButtonOK", {0, -250}, "UI_OUTGAME_COMMON_OK_BUTTON");
    });
    eng.RegisterTemplate("UIDialogBirthDayYN", [window, button](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogBirthDayYN>(root, window, {0, 40}, {1200, 360});
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_AGE_VERIFICATION_HEADER");
        // Points at the window's ordinary message text, so SetText writes the question with the
        // date into that field.
        d->m_Text = d->m_MessageText;
        d->m_ButtonInfos[0] = button(root, "ButtonYes", {-240, -250}, "UI_OUTGAME_COMMON_YES_BUTTON");
        d->m_ButtonInfos[1] = button(root, "ButtonNo", {240, -250}, "UI_OUTGAME_COMMON_NO_BUTTON");
    });
}
