#pragma once
// One room item in full, or an edit to confirm:
//   UIDialogRoomItemDetail  "UIDialogRoomItemDetail": picture, rarity,
//                           footprint, artist mark, category, taste,
//                           description, placement kind and the artist's
//                           message and voice windows with their locks;
//                           filled through its DialogParamsExtra;
//   UI_RoomSelectPreview    the small fading card of one item (the room's
//                           edit screen and the two confirmations);
//   UIDialogRoomItemChange  "UIDialogRoomItemChange" [current id, new id],
//                           Yes or No;
//   UIDialogRoomItemRemove  "UIDialogRoomItemRemove" [item id], Yes or No.
// They read the master data alone and change nothing: the room (or a shop)
// opens them by template name and acts on the result it is told.
//
// Sections:
//   1. UIDialogRoomItemDetail
//   2. UI_RoomSelectPreview
//   3. The confirmations
//   4. Templates
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/canvas_group.h"
#include "run_entry/vesk_message_window.h"
#include "ui/dialog_standard.h"
#include "ui/item_icons.h"
#include "ui/room_item_collect_data.h"

// ---------------------------------------------------------------------------
// 1. UIDialogRoomItemDetail
// ---------------------------------------------------------------------------

class UIDialogRoomItemDetail : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        ShowDialog = 2,
        End = 3
    };
    struct DialogParamsExtra {
        int m_ItemId = 0;
        bool m_HasItem = false;
        int m_Rarity = 0;
        int m_BlockSizeX = 0;
        int m_BlockSizeY = 0;
        bool m_VeskMark = false;
        std::string m_ItemName; // message label
        std::string m_Color;    // not shown
        int m_SubCategory = 0;
        std::string m_Taste;       // message label
        std::string m_Description; // message label
        int m_UnlockLevel = 0;     // 0..2
        std::string m_VeskMessage; // message label
        std::string m_VeskVoiceName;
    };
    // The extra the shops fill from a master row: owned, unlock level 0.
    static std::shared_ptr<DialogParamsExtra> ExtraFromRow(const RoomItemDataRow& row);

    engine::Handle<UIRarityIconCtrl> m_RarityTop;
    engine::Handle<UIBlockSize> m_BlockSizeTop;
    engine::Handle<engine::SceneObject> m_VeskMarkObject;
    engine::Handle<engine::SceneObject> m_ImageTopRectTrans;
    engine::Handle<UIItemIcon> m_2DImageTop;
    engine::Handle<DialogRoomItemName> m_NameTop;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_CategoryText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_TasteText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_DescriptionText;
    engine::Handle<UIPlaceIcon> m_PlaceIconTop;
    engine::Handle<engine::SceneObject> m_VeskMessageTop;
    engine::Handle<VeskMessageWindow> m_VeskMessageWindow;
    engine::Handle<engine::SceneObject> m_VeskVoiceTop;
    engine::Handle<VeskMessageWindow> m_VeskMessageVoiceWindow;
    // Where the picture frame sits for rarity 1 and 2 (no message area).
    float m_ImageTopRare2PosY = -160.0f;

    // Fills the dialog at once.
    void SetParamsExtra(std::shared_ptr<DialogParamsExtra> extra);
    const DialogParamsExtra* GetParamsExtra() const { return m_DialogParamsExtra.get(); }
    void setDatas();
    static std::string GetCategoryMessageKey(int subCategory);

protected:
    void UpdateSelect() override;
    void ProcSelectDecide() override;

private:
    std::shared_ptr<DialogParamsExtra> m_DialogParamsExtra;
};

// ---------------------------------------------------------------------------
// 2. UI_RoomSelectPreview
// ---------------------------------------------------------------------------

class UI_RoomSelectPreview : public engine::Component {
public:
    static constexpr float DURATION = 0.2f;

    engine::Handle<engine::ui::CanvasGroup> m_CanvasGroup;
    engine::Handle<UIRarityIconCtrl> m_UIRarity;
    engine::Handle<UIBlockSize> m_UIBlockSize;
    engine::Handle<DialogRoomItemName> m_UIItemName;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_TasteText;
    engine::Handle<engine::SceneObject> m_VeskMark;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_SubCategoryText;
    float m_duration = DURATION;

    // Fills the card for the item and fades it in (at once without the
    // animation). An id without a master row leaves the card as it was.
    void StartSetup(int itemID, bool alphaAnimation);
    // Opacity 0 at once.
    void EndSetup();
    bool isActive() const { return m_CanvasGroup && m_CanvasGroup->Alpha() != 0.0f; }
    void SetActive(bool on);
    bool IsSettingUp() const { return m_Running; }
    int ItemId() const { return m_ItemId; }

protected:
    void OnUpdate() override;

private:
    void Initialize();

    bool m_isInit = false;
    bool m_Running = false;
    int m_ItemId = -1;
};

// ---------------------------------------------------------------------------
// 3. The confirmations
// ---------------------------------------------------------------------------

class UIDialogRoomItemChange : public QX::ZLDialog::UIDialogNormalYN {
public:
    static constexpr int IDX_SRC_ITEM_ID = 0;
    static constexpr int IDX_DST_ITEM_ID = 1;
    engine::Handle<UI_RoomSelectPreview> m_SrcSelectPreview;
    engine::Handle<UI_RoomSelectPreview> m_DstSelectPreview;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    int SrcItemId() const { return m_SrcItemId; }
    int DstItemId() const { return m_DstItemId; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    int m_SrcItemId = -1;
    int m_DstItemId = -1;
};

class UIDialogRoomItemRemove : public QX::ZLDialog::UIDialogNormalYN {
public:
    static constexpr int IDX_SRC_ITEM_ID = 0;
    static constexpr int IDX_DST_ITEM_ID = 1;
    engine::Handle<UI_RoomSelectPreview> m_UIRoomSelectPreview;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    int SrcItemId() const { return m_SrcItemId; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    int m_SrcItemId = -1;
    int m_DstItemId = -1;
};

// ---------------------------------------------------------------------------
// 4. Templates
// ---------------------------------------------------------------------------

// "UIDialogRoomItemDetail", "UIDialogRoomItemChange", "UIDialogRoomItemRemove"
// and the card "UI_RoomSelectPreview".
void RegisterRoomItemDetailTemplates(engine::Engine& eng);
