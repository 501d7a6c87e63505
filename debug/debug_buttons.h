#pragma once
// The debug screens' single-purpose buttons: the log-in with a test account,
// deleting the save files (with or without the account) or the room layout,
// the info panel's
// switch, the corner switch of the debug canvases and the store review.
//
// The test accounts are configuration, never part of the program: a
// developer names a file of them with the environment variable
// VESK_DEBUG_ACCOUNTS (one account a line, "ACCOUNT_ID PASSWORD", '#'
// comments); without it the log-in lists no account. A notice names an
// account by its id, never its password.
//
// Sections: 0 UIButtonProcess · 1 test accounts · 2 log-in · 3 save and
// layout deletion · 4 panels and canvases · 5 review and the dialog
// button's save reload · 6 placeholders
//
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/form_controls.h"
#include "platform/ui/rich_text.h"
#include "ui/dialog_manager.h"
#include "ui/touch_button.h"

namespace QX::ZLDebug {

// ---- 0. UIButtonProcess ---------------------------------------------------------------------

// The base of the click receivers a UISimpleTouchButton on the same object
// forwards to: every step does nothing until a subclass says otherwise.
class UIButtonProcess : public engine::Component, public QX::ZLUI::IButtonReceiver {
public:
    void OnClick() override {}
    void OnDown() override {}
};

// ---- 1. test accounts -----------------------------------------------------------------------

struct DebugTestAccount {
    std::string id;
    std::string password;
};

struct DebugTestAccounts {
    static constexpr const char* kEnvironmentVariable = "VESK_DEBUG_ACCOUNTS";
    std::vector<DebugTestAccount> accounts;
    // Why nothing was read: the variable unset, the file unreadable, a bad
    // line (its number); "" when the file was read.
    std::string problem;

    // Reads the file the variable names; `env` answers the variable.
    static DebugTestAccounts Load(const std::function<std::string(const char*)>& env);
    static DebugTestAccounts Parse(const std::string& text);
};

// ---- 2. log-in ------------------------------------------------------------------------------

// On the log-in dialog: the accounts' dropdown.
class DebugLoginDialog : public engine::Component {
public:
    engine::Handle<engine::ui::Dropdown> dropdown;
    int selectIndex = 0;
    std::vector<std::string> m_DropOptions;
    // The accounts listed (read at creation).
    std::vector<DebugTestAccount> list;

    void OnChanged(int index) { selectIndex = index; }
    // The selected account; none without accounts.
    std::optional<DebugTestAccount> GetSelectAccount() const;

    // Where the accounts come from; the environment by default.
    static inline std::function<std::string(const char*)> Environment;

protected:
    void OnCreate() override;
};

class DebugLogin : public engine::Component, public QX::ZLUI::IButtonReceiver {
public:
    // Each notice's text, as it is shown (tests and the trace).
    static inline std::function<void(const std::string&)> Report;

    void OnClick() override;
    void OnDown() override {}
    bool IsDialogOpen() const { return static_cast<bool>(m_Dialog); }

private:
    void OnDialogClosed(QX::ZLDialog::UIDialogManager::ResultType result);
    engine::Handle<DebugLoginDialog> m_Dialog;
};

// ---- 3. save deletion -----------------------------------------------------------------------

// Asks first; Yes deletes the save files (those that exist) and says so.
class DebugDeleteSaveData : public engine::Component, public QX::ZLUI::IButtonReceiver {
public:
    void OnClick() override;
    void OnDown() override {}
    // The files deleted: every save file with its checksum; the safe kind
    // keeps the user-info file (the account).
    virtual std::vector<std::string> Files() const;
    virtual bool KeepsAccount() const { return false; }
    // Deletes the files now, without asking.
    void DeleteNow() const;
};

class DebugDeleteSaveDataSafeAccount : public DebugDeleteSaveData {
public:
    bool KeepsAccount() const override { return true; }
};

// Deletes the room layout without asking (the room framework's reset: the
// default placement again, or a cleared record without a room open), then
// says so.
class DebugDeleteRoomPlacement : public UIButtonProcess {
public:
    void OnClick() override;
};

// ---- 4. panels and canvases -----------------------------------------------------------------

// Flips the alpha of the "TrellDebugInfo" object's canvas group: 1 at 0,
// else 0.
class DebugShowInfo : public engine::Component, public QX::ZLUI::IButtonReceiver {
public:
    engine::Handle<engine::SceneObject> m_InfoPanel;
    void OnClick() override;
    void OnDown() override {}

protected:
    void OnStart() override;
};

// One finger's long touch in the top-right corner switches the canvases off,
// the next one on again.
class DebugCanvasOnOff : public engine::Component {
public:
    std::vector<engine::Handle<engine::ui::Canvas>> m_CanvasTbl;
    bool m_DefaultOnOff = true;
    bool m_OnOff = true;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Apply();
};

// ---- 5. review and the dialog button's save reload -------------------------------------------

class DebugStoreReview : public engine::Component, public QX::ZLUI::IButtonReceiver {
public:
    void OnClick() override;
    void OnDown() override {}
};

// Beside a dialog-opening button: the main save is read again from its file
// before the button's dialog opens (the hook of the button's click event,
// set at creation and taken back at destruction).
class TrellDebugDialogOnClick : public engine::Component {
public:
    engine::Handle<QX::ZLUI::UICreateDialogButton> button;
    // How many times the save was read again (tests and the trace).
    static inline int s_Reloads = 0;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

// ---- 6. placeholders: no behaviour ---------------------------------------------------------

class Debug4am : public UIButtonProcess {
protected:
    void OnStart() override {}
};
class DebugMaintenance : public UIButtonProcess {
protected:
    void OnStart() override {}
};
class DebugInitializeSaveData : public UIButtonProcess {};
class DebugAddItem : public engine::Component {
protected:
    void OnStart() override {}
};
// The frame-rate display's fields; it has no steps.
class DebugInfo : public engine::Component {
public:
    engine::Handle<engine::ui::RichTextLabel> m_Text;
    bool m_IsBeginFromRunScene = false;
    float m_updateInterval = 1;
    float m_accum = 0;
    int m_frames = 0;
    float m_timeleft = 0;
    float m_fps = 0;
};
class DebugConnection : public engine::Component {
public:
    // Read and written by nobody.
    static inline bool IsConnecting = false;
    static void Log(const std::string&) {}

protected:
    void OnStart() override {}
};
// The title screen's debug panel, switched off: its object deactivates
// itself at start and every frame.
class DebugFromTitle : public engine::Component {
public:
    static constexpr bool EnableDebug = false;
    engine::Handle<engine::SceneObject> debugPanelRoot;
    engine::Handle<engine::SceneObject> debugButton;
    engine::Handle<engine::ui::InputField> debugUserId;
    // On: the panel shown and the button hidden; off: the reverse.
    void ShowPanel(bool on);
    void OnTapDebugButton() {}
    void OnTapPanelCancel() {}
    void OnTapPanelOK() {}
    void ShowValidationError() {}

protected:
    void OnStart() override;
    void OnUpdate() override;
};
// The debug status fields of a scene singleton; no steps.
class DebugTrellSaveDataManager : public engine::Component {
public:
    bool m_isDebugUserStatusInitialize = false;
    int m_DebugAllPower = 0;
    int m_DebugHeart = 0;
    bool m_isDebugGameItemInitialize = false;
    std::vector<std::pair<int, int>> m_DebugGameItems;
    bool m_isDebugRoomItemInitialize = false;
    std::vector<std::pair<int, int>> m_DebugRoomItems;
};

} // namespace QX::ZLDebug
