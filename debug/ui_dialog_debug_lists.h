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
//
// Each template has the dialog's own name (RegisterDebugListTemplates).
// Main thread only, once the master database is ready.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/scroll_rect.h"
#include "ui/dialog_standard.h"
#include "ui/localize_text.h"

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

// The five templates, each under its dialog's name: the window, "Status",
// "ScrollView" with its "Content", and "ButtonOK".
void RegisterDebugListTemplates(engine::Engine& eng);
// The templates' names, in the order above.
const std::vector<std::string>& DebugListTemplateNames();
