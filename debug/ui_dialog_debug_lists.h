#pragma once
// The master-data viewers' list dialogs: each shows one snapshot of master
// data or player state (debug/debug_master_viewers.h builds the texts) as
// one line object per text under its scroll view's content, with a status
// text above. OK closes them; they change nothing.
//
//   UIDialogDebugRoomItemList     held room items, by id
//   UIDialogDebugShopList         the pack line-up on sale, by id
//   UIDialogDebugCrystalShopList  the crystal-shop line-up, by id
//   UIDialogDebugPlayerLevelList  the rank table, in table order
//   UIDialogDebugInfos            birthday and the web addresses
//   UIDialogDebugItemData         the item inspector: a row by number, the two
//                                 consistency checks, the name-length ranking
//   UIDialogDebugVeskEventList    the artist-event override: one switch per
//                                 event row; Yes keeps the switched-on ids
//                                 (TrellDebugDatabase), No clears them
//
// Each template has the dialog's own name (RegisterDebugListTemplates).
// Main thread only, once the master database is ready.
#include <memory>
#include <string>
#include <vector>

#include "debug/debug_click_hooks.h"
#include "debug/debug_dialog.h"
#include "debug/trell_debug_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/form_controls.h"
#include "platform/ui/scroll_rect.h"
#include "ui/dialog_standard.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

class UIDialogDebugTextList : public QX::ZLDialog::UIDialogNormalOK {
public:
    engine::Handle<engine::ui::ScrollRect> m_ScrollView;
    // The scroll view's content: the lines go under it.
    engine::Handle<engine::SceneObject> m_Content;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_StatusText;

    // The base's set-up (which shows the dialog), then the view filled once.
    void SetParams(std::shared_ptr<DialogParams> params) override;

    // The texts shown, in order (each line's literal text).
    std::vector<std::string> Lines() const;
    std::string Status() const;

protected:
    void OnCreate() override;
    void OpenAnimEnd() override {}
    // The status ("" for none) and the texts of the list.
    virtual std::string MakeStatus() const { return {}; }
    virtual std::vector<std::string> MakeLines() const = 0;

private:
    void AddLine(const std::string& text);
};

class UIDialogDebugRoomItemList : public UIDialogDebugTextList {
protected:
    std::string MakeStatus() const override;
    std::vector<std::string> MakeLines() const override;
};

class UIDialogDebugShopList : public UIDialogDebugTextList {
protected:
    std::string MakeStatus() const override;
    std::vector<std::string> MakeLines() const override;
};

class UIDialogDebugCrystalShopList : public UIDialogDebugTextList {
protected:
    std::string MakeStatus() const override;
    std::vector<std::string> MakeLines() const override;
};

class UIDialogDebugPlayerLevelList : public UIDialogDebugTextList {
protected:
    std::string MakeStatus() const override;
    std::vector<std::string> MakeLines() const override;
};

class UIDialogDebugInfos : public UIDialogDebugTextList {
protected:
    std::vector<std::string> MakeLines() const override;
};

class UIDialogDebugItemData : public QX::ZLDialog::UIDialogNormalOK {
public:
    using Button = engine::Handle<QX::ZLUI::TouchButton>;
    engine::Handle<engine::ui::InputField> m_InputItemNo;
    Button m_ViewItemNoButton;
    Button m_ButtonPieceIntoRoom;
    Button m_ButtonRoomIntoPiece;
    Button m_ButtonItemNameCharNum;
    // The log's lines go under it.
    engine::Handle<engine::SceneObject> m_LogContent;

    // The base's set-up, then the four buttons hooked.
    void SetParams(std::shared_ptr<DialogParams> params) override;
    // Each rebuilds the log; an empty number leaves it as it is.
    void OnClickViewItemNo();
    void OnClickPieceIntoRoom();
    void OnClickRoomIntoPiece();
    void OnClickItemNameCharNum();
    std::vector<std::string> Lines() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OpenAnimEnd() override {}

private:
    void Show(const std::vector<std::string>& lines);
    DebugClickHooks<UIDialogDebugItemData> m_ClickHooks;
};

class UIDialogDebugVeskEventList : public QX::ZLDialog::UIDialogNormalYN {
public:
    // The switches' parent.
    engine::Handle<engine::SceneObject> m_ListTop;
    const DebugVeskEventChoices& Choices() const { return m_Choices; }
    // The switch of an event id; null when there is none.
    QX::ZLDebug::QXDebugParts_Toggle* ToggleOf(int id) const;

protected:
    // The base's start, then one switch per artist-event row, off.
    void OnStart() override;
    // The choices become the override first, then the base's step.
    void CallClosedCallback() override;

private:
    DebugVeskEventChoices m_Choices{{}};
    std::vector<engine::Handle<QX::ZLDebug::QXDebugParts_Toggle>> m_Toggles;
};

// The list templates, each under its dialog's name: the window, "Status",
// "ScrollView" with its "Content", and "ButtonOK"; the inspector's
// "UIDialogDebugItemData" ("ItemNo" input, "ViewItemNo", "PieceIntoRoom",
// "RoomIntoPiece", "ItemNameCharNum", "Log/Content", "ButtonOK"); the
// override's "UIDialogDebugVeskEventList" ("List", "ButtonYes", "ButtonNo").
void RegisterDebugListTemplates(engine::Engine& eng);
// The five list templates' names, in the order above.
const std::vector<std::string>& DebugListTemplateNames();
