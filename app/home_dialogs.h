#pragma once
// The dialogs the home buttons open: the rank reward list here, the shops
// from shop/ (their templates are registered with these). Each answers the
// "something new" question its home button's badge asks.
//
// Sections:
//   1. UIDialogRankRewards: one row per rank with a reward
//   2. Templates
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "shop/ui_dialog_crystal_shop.h"
#include "ui/dialog_tab_controller.h"
#include "shop/ui_dialog_shop.h"
#include "ui/dialog_standard.h"

namespace QX::ZLMess {
class LocalizeRichTextUI;
}

// ---------------------------------------------------------------------------
// 1. UIDialogRankRewards
// ---------------------------------------------------------------------------

// One row "UIRewardIcon<rank>" per rank with a reward; its
// "Top/UIDialogButton_RewardReceive" takes a reached rank's reward once,
// then shows it in the item-get dialog.
class UIDialogRankRewards : public QX::ZLDialog::UIDialogNormalOK {
public:
    struct DialogParamsExtra {
        long m_NowExp = 0;
    };
    // A reached rank's reward is not yet taken.
    static bool CheckIsNewIcon();

    std::shared_ptr<DialogParamsExtra> m_DialogParamsExtra;
    void SetParamsExtra(std::shared_ptr<DialogParamsExtra> extra);
    void SetParams(std::shared_ptr<DialogParams> params) override;
    // Takes a rank's reward when it is reached and not taken.
    void Receive(int rank);
    bool CanReceive(int rank) const;

private:
    void BuildRows();
    void RefreshRows();
    bool m_Receiving = false;
};

// ---------------------------------------------------------------------------
// 2. Templates
// ---------------------------------------------------------------------------

// "UIDialogRankRewards" and the shops' templates (shop/ui_dialog_shop.h,
// shop/ui_dialog_crystal_shop.h), each with its OK (or Yes) button at
// "Frame/Layout/UIDialogButtonOK" ("UIDialogButtonYes"). With
// `keepRegistered`, a template of one of these names already registered
// stays.
void RegisterHomeDialogTemplates(engine::Engine& eng, bool keepRegistered = false);
