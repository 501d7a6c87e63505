#pragma once
// The home screen's menu ("UIDialogMenu") and its support sub-menu
// ("UIDialogMenuSupport"): entry buttons that open the item list, the
// settings, the support pages, the transfer-code issue, the gacha rates, the
// privacy notice, the concert check-in, the login-bonus calendar, the daily
// information page, web pages in the browser, and the way back to the title.
//
// Sections:
//   1. The transfer-code issue both menus share
//   2. UIDialogMenu
//   3. UIDialogMenuSupport
//
// Both register the templates of their sub-dialogs with the dialog stack
// while they exist; a sub-dialog's closing returns them to Top. A sub-dialog
// that cannot open leaves the menu at Top (it never waits for a dialog that
// is not there).
#include <functional>
#include <string>
#include <vector>

#include "ui/dialog_standard.h"

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

// ---------------------------------------------------------------------------
// 1. The transfer-code issue
// ---------------------------------------------------------------------------

// The menus' transfer-code issue: the transfer dialogs' question and issued
// code (OpenCodeIssue). `closed` runs when the question closes, or at once
// when it cannot open. Returns whether it opened.
bool StartTransferCodeIssue(std::function<void()> closed);

// ---------------------------------------------------------------------------
// 2. UIDialogMenu
// ---------------------------------------------------------------------------

class UIDialogMenu : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class Kind : int {
        Item = 0,
        Settings = 1,
        Notice = 2,
        Ranking = 3,
        PlayrName = 4,
        Help = 5,
        Support = 6,
        CreateCode = 7,
        ReturnTitle = 8,
        GachaRate = 9,
        PrivacySettings = 10,
        EventCheckIn = 11,
        LoginBonus = 12,
        WebViewInformation = 13,
    };
    enum class SelectMode : int {
        Top = 0,
        Item = 1,
        Settings = 2,
        Ranking = 3,
        PlayrName = 4,
        CreateCode = 5,
        Support = 6,
        WebView = 7,
        ReturnTitle = 8,
        GachaRate = 9,
        PrivacySetttings = 10,
        EventCheckIn = 11,
        WebViewInformation = 12,
        LoginBonus = 13,
        End = 14,
    };
    struct ButtonInfoEx {
        Kind m_Kind = Kind::Item;
        ButtonInfo m_ButtonInfo;
        // The "new" mark (may be null).
        engine::Handle<engine::SceneObject> m_NewIcon;
    };

    // ---- set on the template ----------------------------------------------------------
    std::vector<ButtonInfoEx> m_ButtonInfoExTbl;
    std::vector<std::string> m_AddTemplates;

    bool m_IsActiveNotice = true;
    bool m_IsActiveHelp = true;
    bool m_IsActiveWebViewInformation = true;

    // A held game item other than the crystal, or a held room expansion, not
    // yet seen in the item list.
    static bool CheckIsNewGameIcon();
    // The item is held (at least one) and not yet marked as seen in the menu.
    static bool IsNewIcon(int itemId);
    // Hides the Item entry's "new" mark.
    void OffNewItemMenu();

    void Show() override;
    SelectMode GetSelectMode() const { return m_SelectMode; }
    // The entry of a kind, or null when the template has none.
    const ButtonInfoEx* Entry(Kind kind) const;
    // The entry exists and is shown.
    bool IsEntryShown(Kind kind) const;
    bool IsNewMarkShown(Kind kind) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void UpdateSelect() override;

private:
    void Act(Kind kind);
    // Opens a sub-dialog in `mode`; its closing runs `closed` and returns to
    // Top. Stays at Top when it cannot open.
    void OpenSub(SelectMode mode, std::shared_ptr<QX::ZLDialog::UIDialogManager::DialogParams> params,
                 std::function<void()> closed = {});

    SelectMode m_SelectMode = SelectMode::Top;
    std::vector<std::string> m_RegisteredTemplates;
};

// ---------------------------------------------------------------------------
// 3. UIDialogMenuSupport
// ---------------------------------------------------------------------------

class UIDialogMenuSupport : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class Kind : int {
        Question = 0,
        Terms = 1,
        License = 2,
        PrivacyPolicy = 3,
        CreateCode = 4,
        GachaRate = 5,
    };
    enum class SelectMode : int {
        Top = 0,
        Question = 1,
        WebView = 2,
        CreateCode = 3,
        GachaRate = 4,
        End = 5,
    };
    struct ButtonInfoEx {
        Kind m_Kind = Kind::Question;
        ButtonInfo m_ButtonInfo;
    };

    // ---- set on the template ----------------------------------------------------------
    std::vector<ButtonInfoEx> m_ButtonInfoExTbl;
    std::vector<std::string> m_AddTemplates;

    bool m_IsActiveLicense = true;

    void Show() override;
    SelectMode GetSelectMode() const { return m_SelectMode; }
    bool IsEntryShown(Kind kind) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void UpdateSelect() override;

private:
    void Act(Kind kind);

    SelectMode m_SelectMode = SelectMode::Top;
    std::vector<std::string> m_RegisteredTemplates;
};

// The templates "UIDialogMenu", "UIDialogMenuSupport", "UIDialogMenuSettings"
// and "UIDialogWebViewInformation".
void RegisterMenuTemplates(engine::Engine& eng);
