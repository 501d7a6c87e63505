#pragma once
// The rank rewards dialog "UIDialogRankRewards": the artist's rank ladder as
// a vertical strip, one row per rank of the player-level table with the
// hearts that reach it and its reward, a bar filled to the player's place
// and a marker with the hearts held. A reached reward not yet taken is taken
// by touching it: granted (with what its pieces earn, see
// TrellSaveDataManager::GrantRoomItemPieces), recorded as taken and saved,
// then shown in the item-get dialog. A reward the player cannot hold more of
// shows the item-over notice and records nothing.
//
// Object paths the tutorial and the scripts name: the OK button at
// "Frame/Layout/UIDialogButtonOK"; a reward's button at
// "Scroll/RewardList/UIRewardIcon<rank>/Top/UIDialogButton_RewardReceive"
// (the strip scrolls in the window of "Scroll").
//
// Sections:
//   1. DialogRankRewardsCollectData: one record per rank
//   2. The row widgets
//   3. UIDialogRankRewards
//   4. Templates
#include <functional>
#include <memory>
#include <vector>

#include "master/item_tables.h"
#include "platform/engine/engine.h"
#include "platform/ui/scroll_rect.h"
#include "ui/dialog_standard.h"
#include "ui/localize_text.h"

// ---------------------------------------------------------------------------
// 1. DialogRankRewardsCollectData
// ---------------------------------------------------------------------------

class DialogRankRewardsCollectData {
public:
    enum class RewardIconType {
        Normal = 0,
        Large = 1,
        Image = 2,
        Unknown = 3
    };
    struct Info {
        int m_Rank = 0;
        RewardIconType m_RewardIconType = RewardIconType::Unknown;
        bool m_Received = false;
        int m_ItemId = 0;
        int m_Num = 0;
        PlayerLevelDataRow m_Data;
    };
    // One record per row of the player-level table, in table order, each
    // with its taken mark from the save.
    void Collect();
    const std::vector<Info>& InfoList() const { return m_InfoList; }
    bool IsCompleted() const { return m_IsCompleted; }

private:
    std::vector<Info> m_InfoList;
    bool m_IsCompleted = false;
};

// ---------------------------------------------------------------------------
// 2. The row widgets
// ---------------------------------------------------------------------------

class UIRankRewardIconBase : public engine::Component {
public:
    using Action = std::function<void(const DialogRankRewardsCollectData::Info&)>;
    static constexpr const char* NUM_MESSAGE_KEY = "UI_OUTGAME_RANKREWARD_VESKRANK_ITEM_NUMBER";

    engine::Handle<engine::SceneObject> m_LockIconObject;
    engine::Handle<engine::SceneObject> m_CheckMarkObject;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfo;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NumText;

    // A locked reward's button is hidden; a taken one shows its check mark
    // and its button takes no touch.
    virtual void Setup(const DialogRankRewardsCollectData::Info& info, bool isLock, bool isCheck, Action click);
    void SetCheckMark(bool sw);
    bool IsLock() const { return m_IsLock; }
    bool IsCheckMark() const { return m_CheckMark; }
    const DialogRankRewardsCollectData::Info& GetInfo() const { return m_Info; }

protected:
    void OnStart() override;
    void OnUpdate() override;

    DialogRankRewardsCollectData::Info m_Info;
    bool m_IsLock = true;
    bool m_CheckMark = false;
    Action m_Click;
};

// Builds the item's icon under m_IconTop: a room item (or piece), a game
// item, a constant item or an outfit, none touchable.
class UIRankRewardIconNormal : public UIRankRewardIconBase {
public:
    engine::Handle<engine::SceneObject> m_IconTop;
    void Setup(const DialogRankRewardsCollectData::Info& info, bool isLock, bool isCheck, Action click) override;
};

class UIRankRewardRankNoIcon : public engine::Component {
public:
    static constexpr const char* RANK_MESSAGE_KEY = "UI_OUTGAME_RANKREWARD_VESKRANK_NUMBER";
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NumText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ExpText;
};

class UIRankRewardHere : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ExpText;
};

// ---------------------------------------------------------------------------
// 3. UIDialogRankRewards
// ---------------------------------------------------------------------------

class UIDialogRankRewards : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        ShowDialog = 2,
        End = 3
    };
    struct DialogParamsExtra {
        long m_NowExp = 0;
    };
    struct RankInfo {
        int m_RankNo = 0;
        engine::Handle<UIRankRewardIconBase> m_UIRankRewardIconBase;
    };
    static constexpr const char* ITEM_OVER_HEADER_KEY = "UI_OUTGAME_COMMON_ITEM_OVER_HEADER";
    static constexpr const char* ITEM_OVER_TEXT_KEY = "UI_OUTGAME_COMMON_ITEM_OVER_TEXT";

    // A rank from 1 to the one the hearts reach has its reward not taken.
    static bool CheckIsNewIcon();
    // The rank whose threshold the hearts reach, the fill of the way to the
    // next one (0..1; 0 when there is no way left) and the filled height of
    // the bar for rows `oneRankHeight` apart.
    struct Ladder {
        int m_Rank = 0;
        float m_Rate = 0.0f;
        float m_FilledHeight = 0.0f;
    };
    static Ladder CalcLadder(int64_t nowExp, float oneRankHeight);

    // Template values.
    float m_OneRankHeight = 400.0f;
    float m_OfsFrontY = 600.0f;
    float m_FullBackOverRate = 1.5f;
    engine::Handle<engine::SceneObject> m_MainObject;
    engine::Handle<engine::SceneObject> m_BarBackObject;
    engine::Handle<engine::SceneObject> m_BarFrontObject;
    engine::Handle<engine::SceneObject> m_ScrollContent;
    engine::Handle<engine::ui::ScrollRect> m_ScrollRect;
    std::string m_RewardRankIconTemplate = "UIRankRewardRankNoIcon";
    std::string m_RewardRankHereTemplate = "UIRankRewardHere";
    std::string m_RewardIconNormalTemplate = "UIRankRewardIconNormal";
    std::string m_RewardIconLargeTemplate = "UIRankRewardIconNormal";
    std::string m_RewardIconImageTemplate = "UIRankRewardIconNormal";
    std::string m_RewardRankMaxTemplate = "UIRankRewardRankMax";
    engine::Handle<engine::SceneObject> m_ForDebugObject;

    std::shared_ptr<DialogParamsExtra> m_DialogParamsExtra;
    void SetParamsExtra(std::shared_ptr<DialogParamsExtra> extra) { m_DialogParamsExtra = std::move(extra); }
    // Takes a reward as its touch would (scripts and tests).
    void RequestReceive(int rank);

    SelectMode GetSelectMode() const { return m_SelectMode; }
    int NowRank() const { return m_NowRank; }
    float DeltaExpRate() const { return m_DeltaExpRate; }
    float NowHeight() const { return m_NowHeight; }
    int RowCount() const { return m_RowCount; }
    // The reward widget of a rank; null when the rank has none.
    UIRankRewardIconBase* RewardIcon(int rank) const;
    const std::vector<RankInfo>& GetRankInfo() const { return m_RankInfo; }

protected:
    void OnCreate() override;
    void FirstUpdateSelect() override;
    void UpdateSelect() override;
    void ProcSelectDecide() override {}

private:
    void Lay();
    void Take(const DialogRankRewardsCollectData::Info& info);
    void BackToNormal() { m_SelectMode = SelectMode::Normal; }

    SelectMode m_SelectMode = SelectMode::None;
    bool m_RequestReceiveButton = false;
    DialogRankRewardsCollectData::Info m_RequestReceiveInfo;
    DialogRankRewardsCollectData m_Collect;
    int m_NowRank = 0;
    float m_DeltaExpRate = 0.0f;
    float m_FullHeight = 0.0f;
    float m_NowHeight = 0.0f;
    int m_RowCount = 0;
    std::vector<RankInfo> m_RankInfo;
    std::vector<engine::Handle<UIRankRewardIconBase>> m_Icons;
};

// ---------------------------------------------------------------------------
// 4. Templates
// ---------------------------------------------------------------------------

// "UIDialogRankRewards" and its row templates.
void RegisterRankRewardsTemplates(engine::Engine& eng);
