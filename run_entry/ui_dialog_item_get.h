#pragma once
// The item-get dialog chain: "UIDialogItemGet" presents one granted item
// (its picture, name and count got, and for a room item collected in pieces
// the completion levels the grant crossed) and then chains, one after
// another on top of itself, the dialogs those levels unlock: the completion,
// the artist's message, the artist's voice message and the conversion of
// surplus pieces into crystals. Its OK button shows only once the chain has
// run. "UIDialogItemGetDirectingOnly" is the login bonus's form, and
// "UIDialogConvertCrystal" the chain's last link. Also the one way a counted
// rewarded video's item is granted and shown.
//
// Nothing here grants anything: the caller has granted the item, and the
// grant step itself gave the surplus crystals and the artist's hearts
// (TrellSaveDataManager::GrantRoomItemPieces); the chain shows what that step
// kept for it, once. A presentation opened again (after a restart, say)
// finds nothing kept and shows no crystals or hearts as new.
//
// Sections:
//   1. UIDialogItemGet and its flag table
//   2. UIDialogItemGetDirectingOnly
//   3. UIDialogConvertCrystal
//   4. Templates
//   5. GrantVideoReward
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_num_a_to_b.h"
#include "ui/dialog_standard.h"

namespace QX::ZLMess {
class LocalizeRichTextUI;
}

// ---------------------------------------------------------------------------
// 1. UIDialogItemGet
// ---------------------------------------------------------------------------

// String arguments: [0] item id, [1] count held before the grant, [2] count
// got (for a piece-collected room item, pieces; a room item id or its piece
// id). Missing or unreadable arguments leave the defaults (id -1, counts 0).
class UIDialogItemGet : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        ShowEffect = 0,
        Wait = 1,
        ShowOther = 2,
        End = 3
    };
    static constexpr int LevelMax = 3;
    static constexpr int IDX_ITEM_ID = 0;
    static constexpr int IDX_ITEM_PRE_NUM = 1;
    static constexpr int IDX_ITEM_GET_NUM = 2;
    static constexpr const char* ITEM_NUM_MESSAGE_KEY = "UI_OUTGAME_MAIN_ITEM_GET_ITEM_NUM";

    // The dialogs a grant unlocks, from the completion level before and the
    // levels it rose (the surplus shows only where the top level is reached).
    struct DispFlags {
        bool m_Complete = false;
        bool m_Awakening1 = false; // the artist's message
        bool m_Awakening2 = false; // the artist's voice message
        bool m_OverPiece = false;  // the surplus converted to crystals
        bool Any() const { return m_Complete || m_Awakening1 || m_Awakening2 || m_OverPiece; }
    };
    static DispFlags CalcDispFlags(int fromLevel, int rise, int overPiece);

    // Editor parts.
    engine::Handle<engine::SceneObject> m_IconTop;
    engine::Handle<engine::SceneObject> m_ItemIconTop;
    engine::Handle<engine::SceneObject> m_ItemNewIconTop;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ItemNameText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NumText;
    engine::Handle<engine::SceneObject> m_RoomItemPieceTextTop;
    engine::Handle<engine::SceneObject> m_NumAtoBTop;
    engine::Handle<DialogNumAtoB> m_DialogNumAtoB;
    std::string m_GameItemIconTemplate = "UIGameItemIcon";
    std::string m_RoomItemIconTemplate = "UIRoomItemIcon";
    std::string m_ConstantItemIconTemplate = "UIConstantItemIcon";
    std::string m_ClothItemIconTemplate = "UIClothItemIcon";

    // Settings: seconds before the chain (or the OK button), and the same
    // when something unlocks; the outfit icon's vertical shift.
    float m_ItemShowSec = 3.0f;
    float m_ItemShowByUnlockSec = 6.0f;
    float m_ClothIconTopOfsY = -240.0f;
    std::string m_ShowEffectCue = "Menu_SE_Get";
    std::string m_ShowEffectSheet = "MenuCommon_SE";

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;
    void Hide() override { UIDialogNormalOK::Hide(); }
    void PlaySEShowEffect();
    void CallComplteDialog(std::function<void()> func);
    virtual void CallAwakening1Dialog(std::function<void()> func);
    void CallAwakening2Dialog(std::function<void()> func);
    void CallConvertCrystalDialog(std::function<void()> func);

    int ItemId() const { return m_ItemId; }
    int BeforeNum() const { return m_ItemPreNum; }
    int GetNum() const { return m_ItemGetNum; }
    int HasNum() const { return m_HasNum; }
    int AddedNum() const { return m_AddedNum; }
    int FromLevel() const { return m_FromLevel; }
    int ToLevel() const { return m_ToLevel; }
    int OverPieceNum() const { return m_OverPieceNum; }
    const DispFlags& Flags() const { return m_Flags; }
    float ItemShowTimer() const { return m_ItemShowTimer; }
    SelectMode GetSelectMode() const { return m_SelectMode; }
    bool IsOKButtonShown() const;
    // The grant's kept outcome this dialog presents; none when nothing was
    // kept (a room item given no pieces' earnings, or shown again).
    const std::optional<TrellSaveDataManager::PieceGrantOutcome>& Outcome() const { return m_Outcome; }
    // The name label shown ("" when the id has none).
    const std::string& ItemNameLabel() const { return m_ItemNameLabel; }

    // Told each presentation (name label, before, after) and each chained
    // dialog as it opens; `vesk` traces it.
    static inline std::function<void(const std::string&)> s_TraceHook;

protected:
    void OnCreate() override;
    void OnStart() override;
    void UpdateSelect() override;
    void OpenAnimEnd() override;
    void ProcSelectDecide() override {}
    // Opens a chained dialog; `next` runs when it closes (at once when it
    // cannot open, so the chain never stops halfway).
    void OpenChained(const std::string& templateName, std::vector<std::string> args, std::function<void()> next);
    std::vector<std::string> HeartArgs(const HeartGainResult& heart, bool has) const;

    int m_ItemId = -1;
    int m_ItemPreNum = 0;
    int m_ItemGetNum = 0;
    std::optional<TrellSaveDataManager::PieceGrantOutcome> m_Outcome;

private:
    void SetupItem();
    void ChainAfterComplete();
    void ChainAfterAwakening1();
    void ChainAfterAwakening2();
    void EndChain();
    void SetOKButtonShown(bool shown);

    int m_HasNum = 0;
    int m_AddedNum = 0;
    int m_FromLevel = 0;
    int m_ToLevel = 0;
    int m_OverPieceNum = 0;
    DispFlags m_Flags;
    float m_ItemShowTimer = 0.0f;
    SelectMode m_SelectMode = SelectMode::ShowEffect;
    std::string m_ItemNameLabel;
    engine::Handle<engine::SceneObject> m_IconObject;
};

// ---------------------------------------------------------------------------
// 2. UIDialogItemGetDirectingOnly
// ---------------------------------------------------------------------------

// The login bonus's presentation: its message step opens
// "UIDialogVeskMessageDirectingOnly"; everything else is the same.
class UIDialogItemGetDirectingOnly : public UIDialogItemGet {
public:
    void CallAwakening1Dialog(std::function<void()> func) override;
};

// ---------------------------------------------------------------------------
// 3. UIDialogConvertCrystal
// ---------------------------------------------------------------------------

// String arguments: [0] item id, [1] surplus pieces, and from the chain [2]
// crystals the grant gave and [3] crystals held before them. Shows the
// crystals before and after; grants nothing (without [2], nothing was kept to
// show, so before and after are the crystals held now).
class UIDialogConvertCrystal : public QX::ZLDialog::UIDialogNormalOK {
public:
    static constexpr int IDX_ITEM_ID = 0;
    static constexpr int IDX_OVER_PIECE = 1;
    static constexpr int IDX_GRANTED = 2;
    static constexpr int IDX_BEFORE = 3;
    static constexpr const char* MESSAGE_KEY = "UI_OUTGAME_ITEM_GET_CONVERT_CRYSTAL_TEXT";

    engine::Handle<DialogNumAtoB> m_DialogNumAtoB;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    int PreCrystalNum() const { return m_PreCrystalNum; }
    int ConvertedCrystalNum() const { return m_ConvertedCrystalNum; }
    int NowGetCrystalNum() const { return m_NowGetCrytalNum; }

private:
    int m_ItemId = -1;
    int m_OverPieceNum = 0;
    int m_PreCrystalNum = 0;
    int m_ConvertedCrystalNum = 0;
    int m_NowGetCrytalNum = 0;
};

// ---------------------------------------------------------------------------
// 4. Templates
// ---------------------------------------------------------------------------

// "UIDialogItemGet", "UIDialogItemGetDirectingOnly" and
// "UIDialogConvertCrystal", each with its OK button at
// "Frame/Layout/UIDialogButtonOK".
void RegisterItemGetTemplate(engine::Engine& eng);

// ---------------------------------------------------------------------------
// 5. GrantVideoReward
// ---------------------------------------------------------------------------

// After a rewarded video was counted in the cloud: grants `num` of the game
// item, writes the save and shows the item-get dialog with the count before
// the grant. `closed` runs once the dialog closes, or at once when it cannot
// open.
void GrantVideoReward(int itemId, int num, std::function<void()> closed);
