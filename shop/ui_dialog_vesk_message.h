#pragma once
// The artist's message dialogs of the item-get chain, one class in four
// templates: "UIDialogCompleteRoomItem" (the finished item),
// "UIDialogVeskMessage" (the artist's written line, 300 hearts),
// "UIDialogVeskVoiceMessage" (the spoken line with its play button, 600
// hearts) and "UIDialogVeskMessageDirectingOnly" (the login bonus's form).
//
// The hearts are added by the grant step, never here
// (TrellSaveDataManager::GrantRoomItemPieces): the item-get chain passes
// what that step added, and the dialog shows it in its heart pop-up and
// opens the rank-up dialog when the ranks rose. Opened without that result
// (a presentation shown again, a sample), a heart dialog shows 0 and adds
// nothing; the presentation-only form then shows the login bonus's stored
// result.
//
// Sections:
//   1. UIDialogVeskMessage
//   2. UIDialogVeskMessageDirectingOnly
//   3. Templates
#include <memory>
#include <string>

#include "cloud/content_records.h"
#include "master/room_tables.h"
#include "platform/engine/engine.h"
#include "run_entry/vesk_message_window.h"
#include "ui/address_sprite.h"
#include "ui/dialog_standard.h"
#include "ui/item_icons.h"
#include "ui/localize_text.h"

// ---------------------------------------------------------------------------
// 1. UIDialogVeskMessage
// ---------------------------------------------------------------------------

// String arguments: [0] item id (a room item id or its piece id); from the
// item-get chain [1] hearts added, [2] rank before, [3] rank after.
class UIDialogVeskMessage : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class ProcMode {
        VeskMessage = 0,
        VeskVoice = 1,
        CompleteRoomItem = 2
    };
    enum class SelectMode {
        None = 0,
        Normal = 1,
        WaitToHeart = 2,
        WaitHeartEffect = 3,
        End = 4
    };
    static constexpr int IDX_ITEM_ID = 0;
    static constexpr int IDX_ADD_EXP = 1;
    static constexpr int IDX_RANK_BEFORE = 2;
    static constexpr int IDX_RANK_AFTER = 3;

    // Editor parts.
    engine::Handle<engine::SceneObject> m_2DImageTop;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_HeaderText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NameText;
    engine::Handle<engine::SceneObject> m_VeskMessageWindowTop;
    std::string m_VeskMessageWindowTemplate;
    engine::Handle<UIRarityIconCtrl> m_UIRarityIconCtrl;
    engine::Handle<engine::SceneObject> m_HeartCountTop;
    std::string m_HeartCountTemplate = "UIHeartCountCtrl";

    // Settings per template.
    ProcMode m_ProcMode = ProcMode::VeskMessage;
    bool m_IsVoiceWindow = false;
    bool m_UseExpProc = true;
    float m_WaitHeartSec = 1.0f;
    float m_HeartTotalSec = 3.8f;
    std::string m_ShowEffectCue = "Menu_SE_Achievement";
    std::string m_ShowEffectSheet = "MenuCommon_SE";

    void SetParams(std::shared_ptr<DialogParams> params) override;
    virtual void SetupVeskMessage();
    virtual void CheckRank();
    void PlayShowEffectSE();

    int ItemId() const { return m_ItemId; }
    SelectMode GetSelectMode() const { return m_SelectMode; }
    int AddExp() const { return m_AddExp; }
    int UpRank() const { return m_UpRank; }
    int NowRankNo() const { return m_NowRankNo; }
    int AddedRankNo() const { return m_AddedRankNo; }
    bool IsOKButtonShown() const;
    VeskMessageWindow* Window() const { return m_VeskMessageWindow.Get(); }

    // The item's picture has loaded and shows.
    bool IsPictureShown() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void UpdateSelect() override;
    void OpenAnimEnd() override;
    void ProcSelectDecide() override;
    void SetOKButtonShown(bool shown);
    // The result the item-get chain passed, when it passed one.
    bool ReadHeartArgs();

    int m_ItemId = -1;
    const RoomItemDataRow* m_ItemData = nullptr;
    int m_AddExp = 0;
    int m_UpRank = 0;
    int m_NowRankNo = 0;
    int m_AddedRankNo = 0;

private:
    void HeartShown();
    void ToNormal();
    // The item's picture through the content catalogue, shown once loaded;
    // a picture that is not there leaves its area hidden.
    void LoadPicture();

    engine::Handle<engine::SceneObject> m_VeskMessageWindowObject;
    engine::Handle<VeskMessageWindow> m_VeskMessageWindow;
    float m_WaitHeartTimer = 0.0f;
    SelectMode m_SelectMode = SelectMode::None;
    QX::ZLUI::AddressSpriteLoad m_PictureLoad;
};

// ---------------------------------------------------------------------------
// 2. UIDialogVeskMessageDirectingOnly
// ---------------------------------------------------------------------------

// Changes no hearts: shows the chain's result, else the login bonus's stored
// one (LoginBonusManager::GetRankUpInfo).
class UIDialogVeskMessageDirectingOnly : public UIDialogVeskMessage {
public:
    void CheckRank() override;
};

// ---------------------------------------------------------------------------
// 3. Templates
// ---------------------------------------------------------------------------

// The four dialogs above and their windows "UIVeskMessageWindow" and
// "UIVeskMessageVoiceWindow", each dialog's OK at "Frame/Layout/UIDialogButtonOK".
void RegisterVeskMessageTemplates(engine::Engine& eng);
