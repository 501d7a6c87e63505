/*
 * Lays out the ranks as a vertical strip with a reward beside each one, and hands a reward out
 * when its button is touched. Lay collects the table rows, computes the player's place with
 * CalcLadder and creates the widgets. A widget's click only records a request; UpdateSelect picks
 * it up on its next run and passes it to Take, which checks the limits, grants the item and
 * records the rank. m_SelectMode guards this path: requests are accepted only in Normal, and
 * Take's outcomes lead back there through BackToNormal. The templates registered at the end supply
 * the objects that Lay instantiates.
 */
#include "shop/ui_dialog_rank_rewards.h"

#include <algorithm>

#include "core/const.h"
#include "core/tutorial_link.h"
#include "master/trell_database.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/item_icons.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_cloth_item_icon.h"
#include "ui/ui_room_item_icon.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;
using M = TrellSaveDataManager;
using QX::ZLDialog::UIDialogManager;

namespace {

using Genre = Const::Genre;

void RankRewardsShow(const engine::Handle<SceneObject>& o, bool shown)
{
    if (o) {
        o->SetActive(shown);
    }
}

// Returns null for an empty handle, so callers can test and use the rect in one if statement.
engine::ui::RectTransform* RankRewardsRect(const engine::Handle<SceneObject>& o)
{
    return o ? &engine::ui::RectTransform::Of(*o) : nullptr;
}

// The pieces a grant of `num` of the item gives, as the item-get dialog
// counts them: a room item id collected in pieces gives one completion.
int RankRewardsGotCount(int itemId, int num)
{
    // For a room item with Rare above 2 the count is the row's ConvertNum, whatever num is. With
    // Rare 2 or less, with no row, or in another genre, num is returned: a grant of 5 counts as 5.
    if (Genre::GetGenre(itemId) == Genre::ROOM_ITEM) {
        const auto* row = TrellDatabase::GetRoomItemData(itemId);
        if (row != nullptr && row->Rare > 2) {
            return row->ConvertNum;
        }
    }
    return num;
}

} // namespace

// ---- 1. DialogRankRewardsCollectData -------------------------------------------------------

void DialogRankRewardsCollectData::Collect()
{
    m_InfoList.clear();
    for (const auto& row : TrellDatabase::GetPlayerLevelDataList()) {
        Info info;
        info.m_Rank = row.ID;
        // The table counts kinds from 1 and the enum from 0, so kind 1 becomes value 0 and kind 3
        // becomes value 2. The range is tested before the cast, so a kind such as 0 or 4 turns
        // into Unknown instead of a stray enum value.
        info.m_RewardIconType = row.IconKind >= 1 && row.IconKind <= 3 ? static_cast<RewardIconType>(row.IconKind - 1)
                                                                       : RewardIconType::Unknown;
        info.m_ItemId = row.Reward;
        info.m_Num = row.RewardNum;
        // Read once per collect. A reward taken later changes the widget's check mark, not this
        // list.
        info.m_Received = M::CheckRewardReceivedRank(row.ID);
        info.m_Data = row;
        m_InfoList.push_back(info);
    }
    m_IsCompleted = true;
}

// ---- 2. The row widgets ------------------------------------------------------------------

void UIRankRewardIconBase::Setup(const DialogRankRewardsCollectData::Info& info, bool isLock, bool isCheck,
                                 Action click)
{
    // Kept because OnUpdate hands this copy to the click callback, and RewardIcon finds the widget
    // by the rank in it.
    m_Info = info;
    m_IsLock = isLock;
    m_Click = std::move(click);
    RankRewardsShow(m_LockIconObject, isLock);
    SetCheckMark(isCheck);
    if (m_ButtonInfo.m_TouchButton) {
        // A locked row hides its whole button, while a received row keeps it visible but disabled
        // through SetCheckMark.
        m_ButtonInfo.m_TouchButton->GetSceneObject().SetActive(!isLock);
    }
    if (m_NumText) {
        // A count of 0 or less hides the text, so the row shows no number rather than a zero.
        m_NumText->GetSceneObject().SetActive(info.m_Num > 0);
        if (info.m_Num > 0) {
            m_NumText->SetLabel(std::string(NUM_MESSAGE_KEY), {std::to_string(info.m_Num)});
        }
    }
}

// Keeps the flag, the mark and the button in step. It is called from Setup for rewards already
// received and again after a grant, and OnUpdate and RequestReceive both refuse a row whose flag
// is set.
void UIRankRewardIconBase::SetCheckMark(bool sw)
{
    m_CheckMark = sw;
    RankRewardsShow(m_CheckMarkObject, sw);
    if (QX::ZLUI::TouchButton* button = m_ButtonInfo.m_TouchButton.Get()) {
        // The Disable look takes no touch: a taken reward cannot be taken again.
        using Look = QX::ZLUI::TouchButtonAction::State;
        if (auto* look = button->GetSceneObject().GetComponent<QX::ZLUI::TouchButtonAction>()) {
            look->SetState(sw ? Look::Disable : Look::Idle, true);
        }
        button->SetRaycastTarget(!sw);
    }
}

void UIRankRewardIconBase::OnStart()
{
    if (QX::ZLUI::TouchButton* button = m_ButtonInfo.m_TouchButton.Get()) {
        button->ClearTouchFlag();
    }
}

void UIRankRewardIconBase::OnUpdate()
{
    QX::ZLUI::TouchButton* button = m_ButtonInfo.m_TouchButton.Get();
    if (button != nullptr && button->DidTouchClicked() && !m_IsLock && !m_CheckMark && m_Click) {
        // The touch is used up before the callback runs, so one click makes one request. The
        // callback is called through a copy, which stays alive even if the call leads to a new
        // Setup that replaces m_Click.
        button->ClearTouchFlag();
        auto click = m_Click;
        click(m_Info);
    }
}

// Adds the item picture to the base setup. The genre of the item id picks the icon template; an id
// of another genre, or a room item without a row, leaves the place empty. The icons are made
// untouchable, so that only the receive button reacts.
void UIRankRewardIconNormal::Setup(const DialogRankRewardsCollectData::Info& info, bool isLock, bool isCheck,
                                   Action click)
{
    UIRankRewardIconBase::Setup(info, isLock, isCheck, std::move(click));
    if (!m_IconTop) {
        return;
    }
    // The children are gathered first, because destroying them while walking the transform's own
    // list could change that list under the loop. This lets Setup run again on the same widget
    // without stacking icons.
    std::vector<SceneObject*> old;
    for (auto* c : m_IconTop->GetTransform().Children()) {
        old.push_back(&c->GetSceneObject());
    }
    for (SceneObject* o : old) {
        o->SetActive(false);
        engine::Destroy(o);
    }
    engine::Transform* parent = &m_IconTop->GetTransform();
    const int id = info.m_ItemId;
    const int genre = Genre::GetGenre(id);
    if (genre == Genre::ROOM_ITEM || genre == Genre::ROOM_ITEM_PIECE) {
        // Whole room items and pieces share one icon template; the lookup returns the row and
        // whether the id is a piece, and the piece look is set after Setup.
        const auto [row, isPiece] = RoomUtility::GetRoomItemDataWithIsPiece(id);
        if (SceneObject* o = row ? engine::Instantiate("UIRoomItemIcon", parent) : nullptr) {
            auto* icon = o->GetComponent<UIRoomItemIcon>();
            icon->Setup(row, nullptr, -1, 0, true, 0, false);
            icon->SetPieceItemIcon(isPiece);
            icon->SetTouchable(false);
        }
    } else if (genre == Genre::GAME_ITEM || genre == Genre::CONSTANT_ITEM) {
        if (SceneObject* o = engine::Instantiate(genre == Genre::GAME_ITEM ? "UIGameItemIcon" : "UIConstantItemIcon",
                                                 parent)) {
            auto* cell = o->GetComponent<detail::ItemCellBase>();
            cell->Setup(id, -1, nullptr, 0);
            cell->SetTouchable(false);
            // The tutorial's arrow points at the icon by the path
            // "GameItemIcon(Clone)/UITouchButtonTop/IconTop".
            if (genre == Genre::GAME_ITEM) {
                o->SetName("GameItemIcon(Clone)");
                SceneObject* touchTop = parts::Child(*o, "UITouchButtonTop", {0, 0}, {160, 160});
                parts::Child(*touchTop, "IconTop", {0, 0}, {120, 120});
            }
        }
    } else if (genre == Genre::CLOTH) {
        if (SceneObject* o = engine::Instantiate("UIClothItemIcon", parent)) {
            auto* icon = o->GetComponent<UIClothItemIcon>();
            icon->Setup(id, nullptr, 0, 0, true, false, false);
            icon->SetTouchable(false);
        }
    }
}

// ---- 3. UIDialogRankRewards --------------------------------------------------------------

bool UIDialogRankRewards::CheckIsNewIcon()
{
    const int rank = TrellDatabase::GetRankFromExp(M::GetHeart());
    // A rank whose row gives nothing has nothing to take: it never lights the badge.
    for (const auto& row : TrellDatabase::GetPlayerLevelDataList()) {
        if (row.ID >= 1 && row.ID <= rank && row.Reward > 0 && !M::CheckRewardReceivedRank(row.ID)) {
            return true;
        }
    }
    return false;
}

// Turns hearts into a rank, the share of the way to the next rank, and the bar's height. Say rank
// 2 starts at 100, rank 3 at 200, and a row is 120 high: 150 hearts give rank 2, a rate of 0.5 and
// a height of 60 + 120 + 60 = 240. The first half row reaches the middle of rank 1's row, where
// its plate stands.
UIDialogRankRewards::Ladder UIDialogRankRewards::CalcLadder(int64_t nowExp, float oneRankHeight)
{
    Ladder out;
    out.m_Rank = TrellDatabase::GetRankFromExp(nowExp);
    // Rank 0 has no row: its way starts at no hearts.
    const int64_t rankExp = std::max<int64_t>(TrellDatabase::GetExpFromRank(out.m_Rank), 0);
    const int64_t nextExp = TrellDatabase::GetExpFromRank(out.m_Rank + 1);
    const int64_t span = nextExp - rankExp;
    // A next rank that does not lie above the current one gives a rate of 0, which also rules out
    // a division by zero. The clamp keeps the marker within one row of its rank.
    out.m_Rate = span > 0 && nextExp >= 0
        ? std::clamp(static_cast<float>(nowExp - rankExp) / static_cast<float>(span), 0.0f, 1.0f)
        : 0.0f;
    out.m_FilledHeight = out.m_Rank <= 0
        ? 0.0f
        : oneRankHeight / 2 + oneRankHeight * static_cast<float>(out.m_Rank - 1) + oneRankHeight * out.m_Rate;
    return out;
}

void UIDialogRankRewards::OnCreate()
{
    RankRewardsShow(m_ForDebugObject, false);
    UIDialogNormalOK::OnCreate();
    // One row more than there are ranks, for the closing plate: 10 ranks with rows of 120 give
    // 1320. Lay measures from this height, so it has to be set before Lay runs.
    m_FullHeight = m_OneRankHeight * static_cast<float>(M::GetRankMax() + 1);
    if (auto* strip = RankRewardsRect(m_MainObject)) {
        strip->SetSizeDelta({strip->SizeDelta().x, m_FullHeight});
    }
    if (auto* back = RankRewardsRect(m_BarBackObject)) {
        back->SetSizeDelta({back->SizeDelta().x, m_FullHeight * m_FullBackOverRate});
    }
}

void UIDialogRankRewards::FirstUpdateSelect()
{
    UIDialogNormalOK::FirstUpdateSelect();
    // The rows are laid before the mode becomes Normal, so no request is accepted while the strip
    // is still being built.
    Lay();
    m_SelectMode = SelectMode::Normal;
}

// Builds the strip from the lowest rank up. Positions count from the strip's middle: with 10 ranks
// and rows of 120 the height is 1320, so rank 1 stands at -660 + 60 = -600, rank 2 at -480 and the
// closing plate at 600.
void UIDialogRankRewards::Lay()
{
    // Hearts handed over by the opener take precedence over the saved count, and the bar, the
    // locks and the marker then follow that same value.
    const int64_t nowExp = m_DialogParamsExtra ? m_DialogParamsExtra->m_NowExp : M::GetHeart();
    m_Collect.Collect();
    const Ladder ladder = CalcLadder(nowExp, m_OneRankHeight);
    m_NowRank = ladder.m_Rank;
    m_DeltaExpRate = ladder.m_Rate;
    m_NowHeight = ladder.m_FilledHeight;
    if (auto* front = RankRewardsRect(m_BarFrontObject)) {
        front->SetAnchoredPosition({front->AnchoredPosition().x, -m_OfsFrontY});
        front->SetSizeDelta({front->SizeDelta().x, m_OfsFrontY + m_NowHeight});
    }
    m_RankInfo.clear();
    m_Icons.clear();
    m_RowCount = 0;
    // Without a strip there is nowhere to put rows; the ladder values and the front bar are
    // already set by then, and the row count stays 0.
    if (!m_MainObject) {
        return;
    }
    engine::Transform* strip = &m_MainObject->GetTransform();
    const int rankMax = M::GetRankMax();
    float y = -m_FullHeight / 2 + m_OneRankHeight / 2;
    // Starts at the strip's lower end, which is where the marker counts from at rank 0, since no
    // row matches that rank.
    float hereY = -m_FullHeight / 2;
    engine::Handle<UIDialogRankRewards> self(this);
    for (int rank = 1; rank <= rankMax + 1; ++rank, y += m_OneRankHeight) {
        if (rank == m_NowRank) {
            hereY = y;
        }
        ++m_RowCount;
        // The extra turn after the last rank places only the closing plate. It is counted in
        // m_RowCount, so 10 ranks give 11 rows.
        if (rank == rankMax + 1) {
            if (SceneObject* o = engine::Instantiate(m_RewardRankMaxTemplate, strip)) {
                engine::ui::RectTransform::Of(*o).SetAnchoredPosition({0, y});
            }
            continue;
        }
        if (SceneObject* o = engine::Instantiate(m_RewardRankIconTemplate, strip)) {
            o->SetName("UIRankRewardRankNoIcon" + std::to_string(rank));
            engine::ui::RectTransform::Of(*o).SetAnchoredPosition({-300, y});
            if (auto* row = o->GetComponent<UIRankRewardRankNoIcon>()) {
                if (row->m_NumText) {
                    row->m_NumText->SetLabel(std::string(UIRankRewardRankNoIcon::RANK_MESSAGE_KEY),
                                             {std::to_string(rank)});
                }
                if (row->m_ExpText) {
                    row->m_ExpText->SetLabel(std::string(UIRankRewardRankNoIcon::RANK_MESSAGE_KEY),
                                             {std::to_string(TrellDatabase::GetExpFromRank(rank))});
                }
            }
        }
        const auto& infos = m_Collect.InfoList();
        auto info = std::find_if(infos.begin(), infos.end(), [rank](const auto& i) { return i.m_Rank == rank; });
        // A rank without a table row keeps its number plate but gets no reward widget.
        if (info == infos.end()) {
            continue;
        }
        // Large and Image have templates of their own; the other types, Unknown included, fall
        // back to the normal one.
        const std::string& name = info->m_RewardIconType == DialogRankRewardsCollectData::RewardIconType::Large
            ? m_RewardIconLargeTemplate
            : info->m_RewardIconType == DialogRankRewardsCollectData::RewardIconType::Image
            ? m_RewardIconImageTemplate
            : m_RewardIconNormalTemplate;
        SceneObject* o = engine::Instantiate(name, strip);
        auto* widget = o != nullptr ? o->GetComponent<UIRankRewardIconBase>() : nullptr;
        if (widget == nullptr) {
            continue;
        }
        o->SetName("UIRewardIcon" + std::to_string(rank));
        engine::ui::RectTransform::Of(*o).SetAnchoredPosition({150, y});
        // A reward is locked while the player's rank is below its own: at rank 4, rank 4 is open
        // and rank 5 locked. The callback leaves only a request, so Take runs from UpdateSelect
        // and not from inside the widget's update.
        widget->Setup(*info, m_NowRank < info->m_Rank, info->m_Received,
                      [self](const DialogRankRewardsCollectData::Info& touched) {
                          if (self && self->m_SelectMode == SelectMode::Normal) {
                              self->m_RequestReceiveButton = true;
                              self->m_RequestReceiveInfo = touched;
                          }
                      });
        // m_Icons holds the reward widgets for lookup by rank, while m_RankInfo lists just those
        // not yet received when the strip was laid.
        m_Icons.emplace_back(widget);
        if (!info->m_Received) {
            m_RankInfo.push_back({rank, widget});
        }
    }
    // The strip stands so that the player's position is in the middle of the
    // scroll view's window.
    if (auto* list = RankRewardsRect(m_MainObject)) {
        // Continuing the numbers above, a filled height of 240 moves the strip to 660 - 240 = 420.
        // The marker at -480 + 60 = -420 within the strip then comes out at 0, the middle.
        list->SetAnchoredPosition({list->AnchoredPosition().x, m_FullHeight / 2 - m_NowHeight});
    }
    if (SceneObject* here = engine::Instantiate(m_RewardRankHereTemplate, strip)) {
        here->SetName("UIRewardHere");
        engine::ui::RectTransform::Of(*here).SetAnchoredPosition({-450, hereY + m_OneRankHeight * m_DeltaExpRate});
        if (auto* marker = here->GetComponent<UIRankRewardHere>(); marker && marker->m_ExpText) {
            marker->m_ExpText->SetLabel(std::string("{0}"), {std::to_string(nowExp)});
        }
    }
}

// Looks a widget up by rank when it is needed, so callbacks can keep a rank instead of a pointer.
// Handles whose widget is gone are passed over, and null means there is no widget for that rank.
UIRankRewardIconBase* UIDialogRankRewards::RewardIcon(int rank) const
{
    for (const auto& icon : m_Icons) {
        if (icon && icon->GetInfo().m_Rank == rank) {
            return icon.Get();
        }
    }
    return nullptr;
}

// Asks for a reward without a touch, under the same conditions as the button: unlocked, unmarked
// and in Normal. It goes through the same request fields, so the grant again happens in
// UpdateSelect; otherwise the call is ignored.
void UIDialogRankRewards::RequestReceive(int rank)
{
    UIRankRewardIconBase* icon = RewardIcon(rank);
    if (icon != nullptr && !icon->IsLock() && !icon->IsCheckMark() && m_SelectMode == SelectMode::Normal) {
        m_RequestReceiveButton = true;
        m_RequestReceiveInfo = icon->GetInfo();
    }
}

void UIDialogRankRewards::UpdateSelect()
{
    // Copied and cleared before the mode is tested, so a request made while another dialog is open
    // is dropped and cannot fire later, on the return to Normal.
    const bool requested = m_RequestReceiveButton;
    const DialogRankRewardsCollectData::Info info = m_RequestReceiveInfo;
    // A touch counts for the frame it came in, whatever the mode.
    m_RequestReceiveButton = false;
    if (m_SelectMode != SelectMode::Normal) {
        return;
    }
    QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get();
    // OK comes before a reward request: if both arrive in the same frame, the dialog closes and
    // nothing is granted.
    if (ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked()) {
        m_SelectMode = SelectMode::End;
        SelectDecide();
        return;
    }
    if (requested) {
        // Set before Take, because Take may return to Normal before it ends, for instance when the
        // notice cannot open. Set afterwards, it would overwrite that and block further requests.
        m_SelectMode = SelectMode::ShowDialog;
        Take(info);
    }
}

// Grants one reward in a fixed order: check the limit, note the old count, add the item, and
// record the rank only in the success callback. A failed grant thus leaves the reward open to
// another try.
void UIDialogRankRewards::Take(const DialogRankRewardsCollectData::Info& info)
{
    const int id = info.m_ItemId;
    const int num = info.m_Num;
    bool over = false;
    // What counts as full depends on the genre: game and constant items are tested with the amount
    // to be added, room items and their pieces by id with 0, and a cloth when it is already owned.
    // Other genres have no limit here.
    switch (Genre::GetGenre(id)) {
    case Genre::GAME_ITEM: over = RoomUtility::IsGameItemLimit(id, num); break;
    case Genre::ROOM_ITEM:
    case Genre::ROOM_ITEM_PIECE: over = RoomUtility::IsRoomItemLimit(id, 0).first; break;
    case Genre::CONSTANT_ITEM: over = RoomUtility::IsConstantItemLimit(id, num); break;
    case Genre::CLOTH: over = M::HaveClothItem(id); break;
    default: break;
    }
    engine::Handle<UIDialogRankRewards> self(this);
    auto back = [self](UIDialogManager::ResultType) {
        if (self) {
            self->BackToNormal();
        }
    };
    if (over) {
        // Nothing granted, nothing recorded: the reward stays claimable.
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogTrellNormalOK";
        params->m_TitleMesKey = ITEM_OVER_HEADER_KEY;
        params->m_MessageKey = ITEM_OVER_TEXT_KEY;
        params->m_ClosedCallback = back;
        // If the notice does not open, its closed callback will not come, so the mode is restored
        // at once.
        if (UIDialogManager::OpenRegisteringTemplate(params) == nullptr) {
            BackToNormal();
        }
        return;
    }
    // Read before AddItem, since the item-get dialog needs the count from before the grant and the
    // callback runs only after it.
    const int before = RoomUtility::GetItemNum(id);
    const int got = RankRewardsGotCount(id, num);
    const int rank = info.m_Rank;
    RoomUtility::AddItem(
        id, num, true,
        [self, rank, id, before, got, back](const ConnectionResponse*) {
            // Recorded and saved without testing self: the item has been granted, so the rank must
            // count as received even if the dialog has closed meanwhile, or the reward could be
            // taken twice.
            M::AddRewardReceivedRank(rank);
            M::Save(false);
            auto params = std::make_shared<UIDialogManager::DialogParams>();
            params->m_DialogTemplateName = "UIDialogItemGet";
            params->m_StringArgs = {std::to_string(id), std::to_string(before), std::to_string(got)};
            // The check mark appears when the item-get dialog closes. Until then the mode is still
            // ShowDialog, which keeps the unmarked row from being taken again.
            params->m_ClosedCallback = [self, rank](UIDialogManager::ResultType) {
                if (!self) {
                    return;
                }
                if (UIRankRewardIconBase* icon = self->RewardIcon(rank)) {
                    icon->SetCheckMark(true);
                }
                self->BackToNormal();
            };
            const bool opened = UIDialogManager::OpenRegisteringTemplate(params) != nullptr;
            // The tutorial is told about every successful grant, whether or not the item-get
            // dialog opened and whether or not this dialog still exists.
            if (TutorialLink* tutorial = TutorialLink::Installed()) {
                tutorial->RankRewardAddItem();
            }
            // Stands in for the closed callback when the item-get dialog could not open: the row
            // still gets its mark and the mode returns to Normal.
            if (!opened && self) {
                if (UIRankRewardIconBase* icon = self->RewardIcon(rank)) {
                    icon->SetCheckMark(true);
                }
                self->BackToNormal();
            }
        },
        [self](const ConnectionResponse&) {
            if (self) {
                self->BackToNormal();
            }
        });
}

// ---- 4. Templates ------------------------------------------------------------------------

void RegisterRankRewardsTemplates(engine::Engine& eng)
{
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("RankRewardsPress");
    eng.RegisterTemplate("UIRankRewardRankNoIcon", [](SceneObject& root) {
        parts::Root(root, {300, 120});
        auto* row = root.AddComponent<UIRankRewardRankNoIcon>();
        row->m_NumText = parts::Text(root, "Num", {0, 25}, {300, 50});
        row->m_ExpText = parts::Text(root, "Exp", {0, -25}, {300, 50});
    });
    eng.RegisterTemplate("UIRankRewardHere", [](SceneObject& root) {
        parts::Root(root, {200, 60});
        parts::Picture(root, "Marker", {0, 0}, {200, 60}, "ui_rank_reward_here");
        root.AddComponent<UIRankRewardHere>()->m_ExpText = parts::Text(root, "Exp", {0, 0}, {190, 50});
    });
    eng.RegisterTemplate("UIRankRewardRankMax", [](SceneObject& root) {
        parts::Root(root, {600, 120});
        parts::Picture(root, "Max", {0, 0}, {600, 120}, "ui_rank_reward_max");
    });
    eng.RegisterTemplate("UIRankRewardIconNormal", [press](SceneObject& root) {
        parts::Root(root, {1000, 120});
        auto* w = root.AddComponent<UIRankRewardIconNormal>();
        SceneObject* top = parts::Child(root, "Top", {0, 0}, {1000, 120});
        w->m_IconTop = parts::Child(*top, "IconTop", {-350, 0}, {110, 110});
        w->m_NumText = parts::Text(*top, "Num", {-150, 0}, {200, 60});
        // The lock and the check mark share the item picture's place and size, so they cover it.
        // They are kept as scene objects because Setup and SetCheckMark switch them on and off
        // whole.
        w->m_LockIconObject = &parts::Picture(*top, "Lock", {-350, 0}, {110, 110}, "ui_icon_lock")->GetSceneObject();
        w->m_CheckMarkObject =
            &parts::Picture(*top, "CheckMark", {-350, 0}, {110, 110}, "ui_icon_check")->GetSceneObject();
        // The button is an object of its own under Top, so hiding it on a locked row takes its
        // label along but leaves the picture, the count and the lock in view.
        SceneObject* receive = parts::Child(*top, "UIDialogButton_RewardReceive", {300, 0}, {320, 110});
        QX::ZLUI::TouchButton* button = parts::MakeButton(*receive, press, "ui_button_base");
        // Where the tutorial's finger points.
        parts::Child(*receive, "UITouchButtonTop", {0, 0}, {320, 110});
        auto* label = parts::Text(*receive, "Label", {0, 0}, {300, 90});
        label->SetLabel(std::string("UI_OUTGAME_RANK_REWARD_RECEIVE"));
        button->m_ButtonTexts.emplace_back(label);
        w->m_ButtonInfo = {label, button, nullptr};
    });
    eng.RegisterTemplate("UIDialogRankRewards", [window, press](SceneObject& root) {
        auto* d = parts::Window<UIDialogRankRewards>(root, window, {0, 300}, {1200, 60});
        d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_RANK_REWARD_HEADER"));
        SceneObject* scroll = parts::Child(root, "Scroll", {0, 0}, {1200, 1000});
        d->m_ScrollContent = scroll;
        // The heights given to the bars and the strip are only starting values: OnCreate resizes
        // the back bar and the strip from the number of ranks, and Lay sizes the front bar from
        // the player's progress.
        d->m_BarBackObject = parts::Child(*scroll, "BarBack", {-450, 0}, {40, 500});
        d->m_BarFrontObject = parts::Child(*scroll, "BarFront", {-450, 0}, {30, 0});
        // The strip scrolls in the scroll view's window; it keeps its name:
        // the scripts reach the rewards through it.
        d->m_MainObject = parts::Child(*scroll, "RewardList", {0, 0}, {1000, 500});
        auto* view = scroll->AddComponent<engine::ui::ScrollRect>();
        scroll->AddComponent<engine::ui::Mask>();
        view->m_Content = &engine::ui::RectTransform::Of(*d->m_MainObject);
        d->m_ScrollRect = view;
        d->m_ForDebugObject = parts::Child(root, "ForDebug", {0, 0}, {10, 10});
        // The OK button hangs under the frame and not under the scroll object, so the mask does
        // not clip it and it stays put while the strip moves.
        SceneObject* frame = parts::Child(root, "Frame", {0, 0}, {1280, 720});
        SceneObject* layout = parts::Child(*frame, "Layout", {0, 0}, {1280, 720});
        SceneObject* ok = parts::Child(*layout, "UIDialogButtonOK", {0, -280}, {320, 110});
        QX::ZLUI::TouchButton* button = parts::MakeButton(*ok, press, "ui_button_base");
        auto* text = parts::Text(*ok, "Label", {0, 0}, {300, 90});
        text->SetLabel(std::string("UI_OUTGAME_COMMON_OK_BUTTON"));
        button->m_ButtonTexts.emplace_back(text);
        // UpdateSelect reads the OK click through this record, so the button has to be stored here
        // to close the dialog.
        d->m_ButtonInfoOK = {text, button, nullptr};
    });
}
