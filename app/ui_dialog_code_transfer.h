#pragma once
// The save-transfer dialogs. On the old device: the code-issue question
// ("UIDialogCodeGenerate") and the issued code ("UIDialogCodeGenerateComplete"),
// opened by the menus through OpenCodeIssue. On the new device, from the
// title: the code entry ("UIDialogCodeTransfer"), which runs the code check
// and the migration, asks first when this device holds a save of its own
// ("UIDialogCodeTransferConfirm"), shows the result
// ("UIDialogCodeTransferComplete") and then closes with Yes; the title then
// starts itself again.
//
//   1. DialogTransferPlayerInfo: the player-data panel
//   2. The code issue: the question, the issued code, the menus' flow
//   3. UIDialogCodeTransfer: the code entry
//   4. The confirmation and the result
//   5. The templates
//
// Player ids show as "000 000 042" (FormatPlayerId). A check or migration
// runs as a routine of the code entry, so closing it (or a scene change)
// stops the routine and no answer reaches a dialog that is gone.
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/form_controls.h"
#include "ui/dialog_standard.h"
#include "ui/localize_text.h"

namespace engine {
class Engine;
class SceneObject;
} // namespace engine
struct ConnectionResponse;

// ---- 1. DialogTransferPlayerInfo ---------------------------------------------------------

class DialogTransferPlayerInfo : public engine::Component {
public:
    static constexpr const char* BIRTHDAY_TEXT_FORMAT = "UI_OUTGAME_TITLE_INHERIT_BIRTHDAY_TEXT";
    static constexpr const char* NODATA_TEXT_FORMAT = "UI_OUTGAME_TITLE_INHERIT_BIRTHDAY_NO_INPUT";

    // ---- set on the template ----------------------------------------------------------
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_PlayerIDText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_BirthDateText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_VeskRankText;

    // The id line shows the text as it is; a birthday with a part of 0 or
    // less shows the no-input label; the rank in decimal.
    void Setup(const std::string& playerID, int year, int month, int day, int veskRank);

    const std::string& PlayerID() const { return m_PlayerID; }
    int Year() const { return m_Year; }
    int Month() const { return m_Month; }
    int Day() const { return m_Day; }
    int VeskRank() const { return m_VeskRank; }

private:
    std::string m_PlayerID;
    int m_Year = 0;
    int m_Month = 0;
    int m_Day = 0;
    int m_VeskRank = 0;
};

// ---- 2. The code issue -------------------------------------------------------------------

// The question: the saved player id and Yes (issue a code) or No. Its
// opener keeps it open after the answer (close-after-decision off).
class UIDialogCodeGenerate : public QX::ZLDialog::UIDialogNormalYN {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        End = 2
    };

    // ---- set on the template ----------------------------------------------------------
    engine::Handle<engine::SceneObject> m_MaskObject;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_PlayerIDText;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;
    // Both buttons take touches or not; the mask shows exactly while not.
    void SetTouchable(bool sw) override;

    SelectMode GetSelectMode() const { return m_SelectMode; }
    int PlayerID() const { return m_PlayerID; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void UpdateSelect() override;

private:
    SelectMode m_SelectMode = SelectMode::None;
    int m_PlayerID = 0;
    std::vector<std::string> m_RegisteredTemplates;
};

// The issued code: the saved player id and the code (string argument 0).
class UIDialogCodeGenerateComplete : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        End = 2
    };
    static constexpr int IDX_PASSWORD = 0;

    // ---- set on the template ----------------------------------------------------------
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_PlayerIDText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_PasswordText;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;

    SelectMode GetSelectMode() const { return m_SelectMode; }
    const std::string& Password() const { return m_Password; }
    int PlayerID() const { return m_PlayerID; }

protected:
    void OnCreate() override;
    void UpdateSelect() override;

private:
    SelectMode m_SelectMode = SelectMode::None;
    std::string m_Password;
    int m_PlayerID = 0;
};

// The menus' code issue (the menu's entry and the support sub-menu's are the
// same): the question opens; its Yes makes it untouchable and uploads the
// save with a new code, then shows the issued code, after which the question
// is touchable again; its No closes it. A failed upload closes the question
// (the upload's own dialog, or the issue-error dialog for a plain failure).
// `closed` runs when the question has closed. Null when it cannot open.
engine::SceneObject* OpenCodeIssue(std::function<void()> closed);

// ---- 3. UIDialogCodeTransfer -------------------------------------------------------------

class UIDialogCodeTransfer : public QX::ZLDialog::UIDialogNormalYN {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        AlreadyPlayerData = 2,
        ExecCodeTransfer = 3,
        SendCodeTransfer = 4,
        End = 5
    };
    struct Date {
        int year = 0;
        int month = 0;
        int day = 0;
        bool operator==(const Date&) const = default;
    };

    static constexpr int CHAR_NIN = 8;
    static constexpr int CHAR_NAX = 16;
    static constexpr const char* INPUT_ERROR_TITLE = "UI_OUTGAME_TITLE_INHERIT_INPUT_ERROR";
    static constexpr const char* INPUT_ERROR_MESSAGE = "UI_OUTGAME_TITLE_INHERIT_INPUT_ERROR_TEXT";
    static constexpr const char* VERSION_ERROR_TITLE = "UI_OUTGAME_TITLE_INHERIT_VERSION_ERROR";
    static constexpr const char* VERSION_ERROR_MESSAGE = "UI_OUTGAME_TITLE_INHERIT_VERSION_ERROR_TEXT";
    static constexpr const char* EXPIRED_ERROR_TITLE = "UI_OUTGAME_TITLE_INHERIT_EXPIRED_ERROR";
    static constexpr const char* EXPIRED_ERROR_MESSAGE = "UI_OUTGAME_TITLE_INHERIT_EXPIRED_ERROR_TEXT";
    static constexpr const char* ALREADY_ERROR_TITLE = "UI_OUTGAME_TITLE_INHERIT_INPUT_ERROR";
    static constexpr const char* ALREADY_ERROR_MESSAGE = "UI_OUTGAME_TITLE_INHERIT_SAME_ID_ERROR_TEXT";
    static constexpr const char* MIGRATED_ERROR_TITLE = "UI_OUTGAME_TITLE_INHERIT_INPUT_ERROR";
    static constexpr const char* MIGRATED_ERROR_MESSAGE = "UI_OUTGAME_TITLE_INHERIT_COMPLETE_ERROR_TEXT";

    // ---- set on the template ----------------------------------------------------------
    engine::Handle<engine::ui::InputField> m_InputField1;
    engine::Handle<engine::ui::InputField> m_InputField2;
    engine::Handle<engine::SceneObject> m_MaskObject;
    std::string m_OKCharString = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

    void Show() override;
    void SetTouchable(bool sw) override;
    // The selection moving away leaves a button's look as it is, so a Yes
    // in the Disable look keeps it.
    void SetButtonUnselect(ButtonInfo& info) override;

    // Empty or shorter than 8 characters: (0, 0, 0); else characters 1-4,
    // 5-6 and 7-8 as year, month and day, (0, 0, 0) when any is no number.
    static Date ParseDate(const std::string& date);
    // Both texts 8 to 16 characters, every character in the allowed set.
    bool CheckInput(const std::string& id, const std::string& code) const;

    SelectMode GetSelectMode() const { return m_SelectMode; }
    const std::string& Input1Text() const { return m_Input1Text; }
    const std::string& Input2Text() const { return m_Input2Text; }
    bool CheckInputResult() const { return m_CheckInputResult; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void FirstUpdateSelect() override;
    void UpdateSelect() override;

private:
    void OnChecked(const ConnectionResponse& response);
    void OnCheckFailed(const ConnectionResponse& response);
    void StartMigration();
    void OnMigrated(const ConnectionResponse& response);
    void OpenConfirm();
    void OpenResult();
    // The answer dialog for a "CHECK_CODE" (the network error's for any
    // other); it returns the dialog to Normal when it closes.
    void OpenAnswer(const std::string& checkCode);
    bool Open(const std::string& templateName, std::vector<std::string> stringArgs,
              std::function<void(QX::ZLDialog::UIDialogManager::ResultType)> closed);

    std::string m_Input1Text;
    std::string m_Input2Text;
    SelectMode m_SelectMode = SelectMode::None;
    std::string m_OldPlayerId;
    int m_OldBirthYear = 0;
    int m_OldBirthMonth = 0;
    int m_OldBirthDay = 0;
    int m_OldVeskRank = 0;
    int m_NewBirthYear = 0;
    int m_NewBirthMonth = 0;
    int m_NewBirthDay = 0;
    int m_NewVeskRank = 0;
    bool m_CheckInputResult = false;
    std::set<char> m_OKCharHash;
    engine::ListenerId m_Input1Listener = 0;
    engine::ListenerId m_Input2Listener = 0;
    std::vector<std::string> m_RegisteredTemplates;
};

// ---- 4. The confirmation and the result --------------------------------------------------

// This device's data beside the incoming data; Yes takes the transfer.
class UIDialogCodeTransferConfirm : public QX::ZLDialog::UIDialogNormalYN {
public:
    static constexpr int IDX_OLD_PLAYER_ID = 0;
    static constexpr int IDX_OLD_BIRTH_YEAR = 1;
    static constexpr int IDX_OLD_BIRTH_MONTH = 2;
    static constexpr int IDX_OLD_BIRTH_DAY = 3;
    static constexpr int IDX_OLD_VESK_RANK = 4;
    static constexpr int IDX_NEW_PLAYER_ID = 5;
    static constexpr int IDX_NEW_BIRTH_YEAR = 6;
    static constexpr int IDX_NEW_BIRTH_MONTH = 7;
    static constexpr int IDX_NEW_BIRTH_DAY = 8;
    static constexpr int IDX_NEW_VESK_RANK = 9;

    // ---- set on the template ----------------------------------------------------------
    engine::Handle<DialogTransferPlayerInfo> m_OldPlayerInfo;
    engine::Handle<DialogTransferPlayerInfo> m_NewPlayerInfo;

    void SetParams(std::shared_ptr<DialogParams> params) override;

protected:
    void OnCreate() override;

private:
    std::string m_OldPlayerId;
    std::string m_NewPlayerId;
    int m_OldBirthYear = 0;
    int m_OldBirthMonth = 0;
    int m_OldBirthDay = 0;
    int m_OldVeskRank = 0;
    int m_NewBirthYear = 0;
    int m_NewBirthMonth = 0;
    int m_NewBirthDay = 0;
    int m_NewVeskRank = 0;
};

// The transferred player's data; OK ends the transfer.
class UIDialogCodeTransferComplete : public QX::ZLDialog::UIDialogNormalOK {
public:
    static constexpr int IDX_NEW_PLAYER_ID = 0;
    static constexpr int IDX_NEW_BIRTH_YEAR = 1;
    static constexpr int IDX_NEW_BIRTH_MONTH = 2;
    static constexpr int IDX_NEW_BIRTH_DAY = 3;
    static constexpr int IDX_NEW_VESK_RANK = 4;

    // ---- set on the template ----------------------------------------------------------
    engine::Handle<DialogTransferPlayerInfo> m_NewPlayerInfo;

    void SetParams(std::shared_ptr<DialogParams> params) override;

protected:
    void OnCreate() override;

private:
    std::string m_NewPlayerId;
    int m_NewBirthYear = 0;
    int m_NewBirthMonth = 0;
    int m_NewBirthDay = 0;
    int m_NewVeskRank = 0;
};

// ---- 5. The templates --------------------------------------------------------------------

// "UIDialogCodeGenerate", "UIDialogCodeGenerateComplete", "UIDialogCodeTransfer",
// "UIDialogCodeTransferConfirm" and "UIDialogCodeTransferComplete". Buttons
// and fields by object name: "ButtonYes", "ButtonNo", "ButtonOK",
// "InputPlayerID", "InputCode"; the panels "OldPlayer" and "NewPlayer".
void RegisterCodeTransferTemplates(engine::Engine& eng);
