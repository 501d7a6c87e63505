/*
 * Runs the main menu and its support sub-menu, each as a small state machine built on the
 * menudialog helpers. While the mode is Top, UpdateSelect passes the entry table to
 * menudialog::SelectAtTop, whose kind callback leads to Act. Act either sends a page to the
 * browser and leaves the mode alone, or sets another mode, which stops entry handling. For a
 * dialog, the closing callback or a failed open brings the mode back to Top, so a new path that
 * leaves Top needs both ways back. Callbacks hold an engine handle to the menu, because the menu
 * may be gone when they run.
 */
#include "app/ui_dialog_menu.h"

#include "app/ui_dialog_code_transfer.h"

// Sections:
//   1. The shared parts (menudialog)
//   2. The transfer-code issue
//   3. UIDialogMenu
//   4. UIDialogMenuSupport

#include <algorithm>

#include "app/menu_dialog_parts.h"
#include "app/trell_application.h"
#include "cloud/connection.h"
#include "cloud/login_bonus.h"
#include "core/const.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "master/trell_database.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "ui/touch_button.h"

using QX::ZLDialog::UIDialogManager;

// ---- 1. The shared parts -------------------------------------------------------------------

namespace menudialog {

// An entry without a touch button is passed over. Clearing the flag as well drops a touch noted
// before the two input checks were switched off.
void QuietEntry(const QX::ZLDialog::UIDialogBase::ButtonInfo& info)
{
    if (QX::ZLUI::TouchButton* button = info.m_TouchButton.Get()) {
        button->SetCheckPlayerInput(false);
        button->SetCheckDialogInput(false);
        button->ClearTouchFlag();
    }
}

// The hierarchy test makes a click on a button whose object or a parent is inactive count as none.
// An empty handle gives false.
bool Clicked(const QX::ZLDialog::UIDialogBase::ButtonInfo& info)
{
    const QX::ZLUI::TouchButton* button = info.m_TouchButton.Get();
    return button != nullptr && button->GetSceneObject().ActiveInHierarchy() && button->DidTouchClicked();
}

// Looser than Clicked: it takes whatever touch event the button reports and doesn't ask whether
// the object is active.
bool TouchedAny(const QX::ZLDialog::UIDialogBase::ButtonInfo& info)
{
    const QX::ZLUI::TouchButton* button = info.m_TouchButton.Get();
    return button != nullptr && button->DidTouchEvent();
}

// Hiding works on the button's whole scene object, so a hidden entry also fails the test in
// Clicked.
void ShowEntry(const QX::ZLDialog::UIDialogBase::ButtonInfo& info, bool shown)
{
    if (QX::ZLUI::TouchButton* button = info.m_TouchButton.Get()) {
        button->GetSceneObject().SetActive(shown);
    }
}

// Reads the entry's own switch, not its parents', so an entry still counts as shown while the
// dialog around it is inactive. Clicked asks the stricter question.
bool EntryShown(const QX::ZLDialog::UIDialogBase::ButtonInfo& info)
{
    const QX::ZLUI::TouchButton* button = info.m_TouchButton.Get();
    return button != nullptr && button->GetSceneObject().ActiveSelf();
}

// The callback may be empty, and OpenSub may later wrap it in one of its own.
std::shared_ptr<Params> MakeParams(const std::string& templateName, std::function<void(Result)> closed)
{
    auto params = std::make_shared<Params>();
    params->m_DialogTemplateName = templateName;
    params->m_ClosedCallback = std::move(closed);
    return params;
}

std::shared_ptr<Params> OkParams(const std::string& title, const std::string& message,
                                 std::function<void(Result)> closed)
{
    auto params = MakeParams("UIDialogTrellNormalOK", std::move(closed));
    params->m_TitleMesKey = title;
    params->m_MessageKey = message;
    return params;
}

// Returns null when there is no dialog manager or the manager makes nothing. A caller that left
// Top before the call must use that null to restore its mode. The params must not be null, since
// the warning reads the template name from them.
engine::SceneObject* Open(const std::shared_ptr<Params>& params)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    engine::SceneObject* made = manager != nullptr ? manager->CreateDialog(params) : nullptr;
    if (made == nullptr) {
        engine::Log::Warning("menu: the dialog " + params->m_DialogTemplateName + " cannot open");
    }
    return made;
}

// Only the page's description is logged, not its address, so the description has to be enough to
// tell the pages apart.
void Browse(const std::string& what, const std::string& address)
{
    engine::Log::Info("menu: " + what + " opens in the browser");
    TrellApplication::CallBrowser(address);
}

} // namespace menudialog

// ---- 2. The transfer-code issue ----------------------------------------------------------------

bool StartTransferCodeIssue(std::function<void()> closed)
{
    // The question and the issued code are the transfer dialogs' own; a
    // question that cannot open hands the menu back at once.
    if (OpenCodeIssue(closed) != nullptr) {
        return true;
    }
    // OpenCodeIssue was given a copy of the callback, so it can still be called here; moving it in
    // would leave nothing to hand the menu back with.
    engine::Log::Warning("menu: the dialog UIDialogCodeGenerate cannot open");
    if (closed) {
        closed();
    }
    return false;
}

// ---- 3. UIDialogMenu -----------------------------------------------------------------------------

namespace {

// The item id that the table scan in CheckIsNewGameIcon passes over.
constexpr int kCrystal = 804100001;

} // namespace

// New means owned but not yet in the viewed list. An unviewed item with a count of 3 is new; with
// a count of 0 it isn't.
bool UIDialogMenu::IsNewIcon(int itemId)
{
    return !TrellSaveDataManager::CheckMenuItemViewList(itemId) && RoomUtility::GetItemNum(itemId) > 0;
}

// Stops at the first new item, as one is enough to light the mark. When the item table is null the
// scan is skipped and the room expansion alone decides.
bool UIDialogMenu::CheckIsNewGameIcon()
{
    if (const auto* rows = TrellDatabase::GetGameItemAllData()) {
        for (const auto& row : *rows) {
            if (row.ID != kCrystal && IsNewIcon(row.ID)) {
                return true;
            }
        }
    }
    return IsNewIcon(Const::ConstantItem::ROOM_EXPANSION_ID);
}

// Gives the first entry of that kind, or null when the template has none. The pointer leads into
// the entry table, so it must not be kept across a change to that table.
const UIDialogMenu::ButtonInfoEx* UIDialogMenu::Entry(Kind kind) const
{
    for (const auto& entry : m_ButtonInfoExTbl) {
        if (entry.m_Kind == kind) {
            return &entry;
        }
    }
    return nullptr;
}

bool UIDialogMenu::IsEntryShown(Kind kind) const
{
    const ButtonInfoEx* entry = Entry(kind);
    return entry != nullptr && menudialog::EntryShown(entry->m_ButtonInfo);
}

bool UIDialogMenu::IsNewMarkShown(Kind kind) const
{
    const ButtonInfoEx* entry = Entry(kind);
    return entry != nullptr && entry->m_NewIcon && entry->m_NewIcon->ActiveSelf();
}

// Switches the mark off without checking the items again; OnStart is where it is worked out anew.
void UIDialogMenu::OffNewItemMenu()
{
    for (auto& entry : m_ButtonInfoExTbl) {
        if (entry.m_Kind == Kind::Item && entry.m_NewIcon) {
            entry.m_NewIcon->SetActive(false);
        }
    }
}

void UIDialogMenu::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    // Decisions wait a fixed time instead of a button animation.
    m_NoUseButtonAnimState = true;
}

void UIDialogMenu::OnStart()
{
    UIDialogNormalOK::OnStart();
    // The entries follow the game info's page switches. A template sets its
    // entries after the component is made, so they are read here, before
    // the first frame.
    m_IsActiveNotice = m_IsActiveHelp = Connection::CheckURLPreparation();
    m_IsActiveWebViewInformation = Connection::CheckMainSceneWebviewPreparation();
    // Only these three kinds are switched here; the others keep the visibility their template gave
    // them.
    for (const auto& entry : m_ButtonInfoExTbl) {
        if (entry.m_Kind == Kind::Notice) {
            menudialog::ShowEntry(entry.m_ButtonInfo, m_IsActiveNotice);
        } else if (entry.m_Kind == Kind::Help) {
            menudialog::ShowEntry(entry.m_ButtonInfo, m_IsActiveHelp);
        } else if (entry.m_Kind == Kind::WebViewInformation) {
            menudialog::ShowEntry(entry.m_ButtonInfo, m_IsActiveWebViewInformation);
        }
    }
    // OnDestroy passes the same m_RegisteredTemplates to RemoveExtraTemplates, so the two calls
    // must stay paired.
    UIDialogManager::AddExtraTemplates(m_AddTemplates, m_RegisteredTemplates);
    // Worked out once before the loop, because it may walk the whole item table.
    const bool newItems = CheckIsNewGameIcon();
    for (const auto& entry : m_ButtonInfoExTbl) {
        menudialog::QuietEntry(entry.m_ButtonInfo);
        if (entry.m_NewIcon) {
            // Every entry that has a mark is written, so a mark left on in the template for a kind
            // other than Item goes off.
            entry.m_NewIcon->SetActive(entry.m_Kind == Kind::Item && newItems);
        }
    }
}

void UIDialogMenu::OnDestroy()
{
    UIDialogManager::RemoveExtraTemplates(m_RegisteredTemplates);
    UIDialogNormalOK::OnDestroy();
}

void UIDialogMenu::Show()
{
    // Without this reset a menu shown again after End would ignore its entries, because
    // UpdateSelect returns early in that mode.
    m_SelectMode = SelectMode::Top;
    UIDialogNormalOK::Show();
}

void UIDialogMenu::UpdateSelect()
{
    // Act only sets ReturnTitle; the scene change happens here on a later pass. Moving on to End
    // keeps further passes from asking for it again.
    if (m_SelectMode == SelectMode::ReturnTitle) {
        QX::ZLScene::SceneController::ChangeScene(std::string(QX::ZLScene::SceneNameList::TITLE), std::string(),
                                                  std::string(), std::string(), std::string());
        CloseWindow();
        m_SelectMode = SelectMode::End;
        return;
    }
    if (m_SelectMode != SelectMode::Top) {
        return;
    }
    menudialog::SelectAtTop(
        m_ButtonInfoOK, m_ButtonInfoExTbl, [this] { SelectDecide(); }, [this](Kind kind) { Act(kind); });
}

// Opens a dialog and holds the menu in the given mode until it closes. On closing, the callback
// already in the params runs first, then `closed`, and the mode returns to Top last. The first of
// these runs even if the menu is gone, so a privacy answer is still stored; the other two steps
// are then skipped.
void UIDialogMenu::OpenSub(SelectMode mode, std::shared_ptr<QX::ZLDialog::UIDialogManager::DialogParams> params,
                           std::function<void()> closed)
{
    engine::Handle<UIDialogMenu> self(this);
    // Taken out before the field is overwritten, or the dialog's own result handler would be lost.
    auto previous = params->m_ClosedCallback;
    params->m_ClosedCallback = [self, previous, closed](menudialog::Result result) {
        if (previous) {
            previous(result);
        }
        if (!self) {
            return;
        }
        if (closed) {
            closed();
        }
        self->m_SelectMode = SelectMode::Top;
    };
    // Set before opening, so that a callback running during the open would still leave Top as the
    // final value.
    m_SelectMode = mode;
    if (menudialog::Open(params) == nullptr) {
        m_SelectMode = SelectMode::Top;
    }
}

// The browser entries don't touch the mode, so the menu stays usable behind the page. The entries
// that open a dialog leave Top until it closes.
void UIDialogMenu::Act(Kind kind)
{
    using menudialog::MakeParams;
    using URL = Connection::URLType;
    switch (kind) {
    case Kind::Item: {
        engine::Handle<UIDialogMenu> self(this);
        // The new mark goes off when the item dialog closes, not when it opens; a failed open
        // leaves it lit.
        OpenSub(SelectMode::Item, MakeParams("UIDialogMenuItem"), [self] {
            if (self) {
                self->OffNewItemMenu();
            }
        });
        break;
    }
    case Kind::Settings: OpenSub(SelectMode::Settings, MakeParams("UIDialogMenuSettings")); break;
    case Kind::Notice: menudialog::Browse("the notices", Connection::GetURL(URL::NOTICE)); break;
    case Kind::Ranking: menudialog::Browse("the ranking", Connection::GetURL(URL::RANKING)); break;
    case Kind::PlayrName: menudialog::Browse("the player-name page", Connection::GetURL(URL::PLAYER_NAME)); break;
    case Kind::Help: menudialog::Browse("the help", Connection::GetURL(URL::HELP)); break;
    case Kind::Support: OpenSub(SelectMode::Support, MakeParams("UIDialogMenuSupport")); break;
    case Kind::CreateCode: {
        // The mode must change before the call. When the question can't open, the callback runs
        // inside StartTransferCodeIssue and sets Top; setting CreateCode afterwards would
        // overwrite that and leave the menu stuck.
        m_SelectMode = SelectMode::CreateCode;
        engine::Handle<UIDialogMenu> self(this);
        StartTransferCodeIssue([self] {
            if (self) {
                self->m_SelectMode = SelectMode::Top;
            }
        });
        break;
    }
    case Kind::ReturnTitle: m_SelectMode = SelectMode::ReturnTitle; break;
    case Kind::GachaRate: OpenSub(SelectMode::GachaRate, MakeParams("UIDialogMenuGachaRateSmall")); break;
    case Kind::PrivacySettings: {
        // The answer is kept: "not agree" (or backing out) turns analytics
        // off, OK turns them on again.
        auto params = MakeParams("UIDialogTrellNormalYN", [](menudialog::Result result) {
            // A result other than Yes or No stores nothing and the earlier answer stands. No
            // stores declined = true, Yes stores false.
            if (result == menudialog::Result::Yes || result == menudialog::Result::No) {
                const bool declined = result == menudialog::Result::No;
                if (!Connection::SetAnalyticsDeclined(declined)) {
                    engine::Log::Warning("menu: the privacy answer could not be stored");
                }
            }
        });
        params->m_MessageKey = "UI_OUTGAME_GDPR_TEXT";
        params->m_TitleMesKey = "UI_OUTGAME_GDPR_HEADER";
        params->m_ButtonKeys = {"UI_OUTGAME_COMMON_OK_BUTTON", "UI_OUTGAME_GDPR_NOT_AGREE_BUTTON"};
        OpenSub(SelectMode::PrivacySetttings, params);
        break;
    }
    case Kind::EventCheckIn: OpenSub(SelectMode::EventCheckIn, MakeParams("UIDialogEventCheckIn")); break;
    case Kind::LoginBonus:
        // Both branches use the LoginBonus mode, so the menu waits in the same way for the
        // calendar or for the out-of-term notice.
        if (LoginBonusManager::EventsBeingHeld(0)) {
            auto params = MakeParams("UIDialogLoginBonusY");
            // The calendar in its view-only state.
            params->m_StringArgs = {"10"};
            OpenSub(SelectMode::LoginBonus, params);
        } else {
            OpenSub(SelectMode::LoginBonus,
                    menudialog::OkParams("UI_OUTGAME_LOGIN_BONUS_OUTOFTERM_HEADER",
                                         "UI_OUTGAME_LOGIN_BONUS_OUTOFTERM_TEXT"));
        }
        break;
    case Kind::WebViewInformation: {
        auto params = MakeParams("UIDialogWebViewInformation");
        // This page's address goes to a dialog as string argument 0 instead of through Browse, so
        // the menu waits until that dialog closes.
        params->m_StringArgs = {Connection::GetURL(URL::WEBVIEW_INFO)};
        OpenSub(SelectMode::WebViewInformation, params);
        break;
    }
    }
}

// ---- 4. UIDialogMenuSupport ------------------------------------------------------------------

void UIDialogMenuSupport::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogMenuSupport::OnStart()
{
    UIDialogNormalOK::OnStart();
    m_IsActiveLicense = Connection::CheckURLPreparation();
    // Only the licence entry depends on the page switch here; the others stay as the template set
    // them.
    for (const auto& entry : m_ButtonInfoExTbl) {
        if (entry.m_Kind == Kind::License) {
            menudialog::ShowEntry(entry.m_ButtonInfo, m_IsActiveLicense);
        }
    }
    UIDialogManager::AddExtraTemplates(m_AddTemplates, m_RegisteredTemplates);
    for (const auto& entry : m_ButtonInfoExTbl) {
        menudialog::QuietEntry(entry.m_ButtonInfo);
    }
}

void UIDialogMenuSupport::OnDestroy()
{
    UIDialogManager::RemoveExtraTemplates(m_RegisteredTemplates);
    UIDialogNormalOK::OnDestroy();
}

void UIDialogMenuSupport::Show()
{
    m_SelectMode = SelectMode::Top;
    UIDialogNormalOK::Show();
}

// True when at least one entry of the kind is shown, whereas UIDialogMenu looks only at the first
// entry of a kind.
bool UIDialogMenuSupport::IsEntryShown(Kind kind) const
{
    return std::any_of(m_ButtonInfoExTbl.begin(), m_ButtonInfoExTbl.end(), [kind](const ButtonInfoEx& entry) {
        return entry.m_Kind == kind && menudialog::EntryShown(entry.m_ButtonInfo);
    });
}

void UIDialogMenuSupport::UpdateSelect()
{
    // In the other modes the sub-menu waits for the `back` callback made in Act.
    if (m_SelectMode != SelectMode::Top) {
        return;
    }
    menudialog::SelectAtTop(
        m_ButtonInfoOK, m_ButtonInfoExTbl, [this] { SelectDecide(); }, [this](Kind kind) { Act(kind); });
}

void UIDialogMenuSupport::Act(Kind kind)
{
    using URL = Connection::URLType;
    engine::Handle<UIDialogMenuSupport> self(this);
    // Shared by both dialog entries, for the normal close and for a failed open. The handle turns
    // it into a no-op once the sub-menu is gone.
    auto back = [self] {
        if (self) {
            self->m_SelectMode = SelectMode::Top;
        }
    };
    switch (kind) {
    case Kind::Question: menudialog::Browse("the inquiry form", TrellApplication::MakeQuestionURL()); break;
    case Kind::Terms: menudialog::Browse("the terms", Connection::GetURL(URL::EULA)); break;
    case Kind::License: menudialog::Browse("the licences", Connection::GetURL(URL::LICENSE)); break;
    case Kind::PrivacyPolicy: menudialog::Browse("the privacy policy", Connection::GetURL(URL::PRIVACY_POLICY)); break;
    case Kind::CreateCode:
        // Set first, because a question that can't open runs `back` before the call returns.
        m_SelectMode = SelectMode::CreateCode;
        StartTransferCodeIssue(back);
        break;
    case Kind::GachaRate:
        m_SelectMode = SelectMode::GachaRate;
        // There is no OpenSub here, so the closing callback and the null result must each restore
        // Top.
        if (menudialog::Open(menudialog::MakeParams("UIDialogMenuGachaRateSmall",
                                                    [back](menudialog::Result) { back(); })) == nullptr) {
            back();
        }
        break;
    }
}
