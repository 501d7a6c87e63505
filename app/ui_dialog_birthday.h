#pragma once
// The birthday input, asked once during the tutorial: the rules (which
// picked date may be confirmed, the value written to the cloud status) and
// the two dialogs over them, "UIDialogInputBirthDay" (year, month and day
// pickers and OK) and "UIDialogBirthDayYN" (the picked date to confirm).
// The picker gives the shown form "yyyy/MM/dd" and the stored form
// "yyyyMMdd" (both empty while a part is still the placeholder).
//
// Sections:
//   1. The rules
//   2. UIDialogInputBirthDay
//   3. UIDialogBirthDayYN
//   4. The templates
//
// The input dialog closes only after the date was written: a refused date,
// a No or a failed write sends the player back to the pickers.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "cloud/connection.h"
#include "ui/dialog_standard.h"
#include "ui/dialog_widgets.h"
#include "ui/localize_text.h"

namespace engine {
class Engine;
}

// ---- 1. The rules --------------------------------------------------------------------------

namespace birthday {

enum class Check {
    // Not a real calendar date (also with a part still unpicked).
    Invalid,
    // A real date after today: refused like an invalid one.
    Future,
    // May be confirmed; today is accepted.
    Good,
};

// `shown` is "yyyy/MM/dd"; today is the device's local date.
Check CheckDate(const std::string& shown, int todayYear, int todayMonth, int todayDay);
// The stored form read as year x 10000 + month x 100 + day; empty when it is
// not an integer of eight digits.
std::optional<int> Value(const std::string& stored);
// Writes the stored form through the guarded status write. A text that is
// no integer calls `failure` with no response (null), and nothing is sent.
void SendBirthData(const std::string& stored, std::function<void(const ConnectionResponse*)> success,
                   std::function<void(const ConnectionResponse*)> failure);

} // namespace birthday

// ---- 2. UIDialogInputBirthDay ----------------------------------------------------------------

class UIDialogInputBirthDay : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        // A sub-dialog or the write is pending.
        ShowOther = 1,
        // Waiting for OK.
        Normal = 2,
        End = 3
    };

    engine::Handle<QX::ZLDialog::DialogWidgetBirthDate> m_DialogWidgetBirthDate;
    // -1 matches no option: each list starts on its placeholder.
    int32_t m_FirstSelectYear = -1;
    int32_t m_FirstSelectMonth = -1;
    int32_t m_FirstSelectDay = -1;

    // The device's local date (year, month, day); replaceable for tests.
    static inline std::function<std::tuple<int, int, int>()> Today;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;

    SelectMode GetSelectMode() const { return m_SelectMode; }
    bool IsDateSelect() const { return m_IsDateSelect; }

    // Writes the picker's stored form through the guarded status write.
    void SendBirthData(std::function<void(const ConnectionResponse*)> successFunc,
                       std::function<void(const ConnectionResponse*)> failFunc);
    // The invalid-date dialog; `then` runs when it closes.
    void CallErrorDateDialog(std::function<void()> then);
    // The confirmation of the picked date: `onYes` for Yes, `onNo` otherwise.
    void CallGoodDateDialogYN(std::function<void()> onYes, std::function<void()> onNo);

protected:
    void OpenAnimEnd() override;
    void UpdateSelect() override;

private:
    void ShowDateSelect(bool selected);
    void BackToNormal();

    SelectMode m_SelectMode = SelectMode::None;
    bool m_IsDateSelect = false;
};

// ---- 3. UIDialogBirthDayYN -----------------------------------------------------------------

class UIDialogBirthDayYN : public QX::ZLDialog::UIDialogNormalYN {
public:
    static constexpr const char* UI_BIRTHDAY_YN_TEXT_FORMAT = "UI_OUTGAME_DATE_OF_BIRTH_CONFIRM";
    static constexpr int IDX_DATE = 0;

    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    std::string m_DateString;

    void SetParams(std::shared_ptr<DialogParams> params) override;

protected:
    void FirstUpdateSelect() override { SetText(); }

private:
    void SetText();
};

// ---- 4. The templates ----------------------------------------------------------------------

// "UIDialogInputBirthDay" (the pickers "BirthDate/Year|Month|Day" and
// "ButtonOK") and "UIDialogBirthDayYN" ("ButtonYes", "ButtonNo").
void RegisterBirthdayTemplates(engine::Engine& eng);
