#pragma once
// The item-get dialog "UIDialogItemGet" and the one way a counted rewarded
// video's item is granted and shown (the course select, the power shortage
// and the home screen all take it).
//
// Sections:
//   1. UIDialogItemGet: one item got, its count before and after
//   2. Templates
//   3. GrantVideoReward
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "ui/dialog_standard.h"

namespace QX::ZLMess {
class LocalizeRichTextUI;
}

// ---------------------------------------------------------------------------
// 1. UIDialogItemGet
// ---------------------------------------------------------------------------

// String arguments: item id, count held before, count got. Missing or
// unreadable arguments read as 0; the dialog still opens and closes on OK.
class UIDialogItemGet : public QX::ZLDialog::UIDialogNormalOK {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ItemNameText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_CountText;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    int ItemId() const { return m_ItemId; }
    int BeforeNum() const { return m_BeforeNum; }
    int GetNum() const { return m_GetNum; }

private:
    int m_ItemId = 0;
    int m_BeforeNum = 0;
    int m_GetNum = 0;
};

// ---------------------------------------------------------------------------
// 2. Templates
// ---------------------------------------------------------------------------

// "UIDialogItemGet": a window with "ItemName", "Count" and the OK button at
// "Frame/Layout/UIDialogButtonOK".
void RegisterItemGetTemplate(engine::Engine& eng);

// ---------------------------------------------------------------------------
// 3. GrantVideoReward
// ---------------------------------------------------------------------------

// After a rewarded video was counted in the cloud: grants `num` of the game
// item, writes the save and shows the item-get dialog with the count before
// the grant. `closed` runs once the dialog closes, or at once when it cannot
// open.
void GrantVideoReward(int itemId, int num, std::function<void()> closed);
