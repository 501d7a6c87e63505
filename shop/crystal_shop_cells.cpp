/*
 * Fills the crystal shop's cells, number labels, tab markers and previews, and passes clicks on to
 * the callback given at setup. A cell's Setup first stores its row, index, callback and dialog
 * through Keep, then sets the icon and ends in Resetup, which works out the mask, the new mark and
 * any numbers from the kept row. Resetup can therefore run again by itself after an exchange has
 * changed the save. Cells call their callback straight from the icon's click, while the previews
 * only raise a flag there and act on it in their next OnUpdate, and only in Mode::Normal. Scene
 * parts are tested before use, so an unset one drops out of the display without stopping the rest.
 */
#include "shop/crystal_shop_cells.h"

#include <string>

#include "master/trell_database.h"
#include "platform/ui/image.h"
#include "save/item/room_utility.h"
#include "shop/ui_dialog_crystal_shop.h"
#include "shop/ui_dialog_room_item_detail.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_tab_controller.h"
#include "ui/item_icons.h"
#include "ui/room_item_collect_data.h"
#include "ui/ui_room_item_icon.h"

namespace {

// Ignores an unset handle, and calls SetActive only when the object's own state differs, so
// repeated refreshes with the same answer do not touch the object.
void CrystalCellShow(const engine::Handle<engine::SceneObject>& o, bool on)
{
    if (o && o->ActiveSelf() != on) {
        o->SetActive(on);
    }
}

void CrystalCellLabel(const engine::Handle<QX::ZLMess::LocalizeRichTextUI>& text, const char* label,
                      std::vector<std::string> args)
{
    if (text) {
        text->SetLabel(std::string(label), std::move(args));
    }
}

// The room row of an item: a piece's room item, else the item's own row.
const RoomItemData::Data* CrystalCellRoomRow(int item)
{
    // An id with a piece row is resolved through the piece only: if that lookup finds no room
    // item, the id is not tried as a room item of its own.
    if (TrellDatabase::GetPieceItemData(item) != nullptr) {
        return TrellDatabase::GetRoomItemDataFromPiece(item);
    }
    return TrellDatabase::GetRoomItemData(item);
}

// A room cell's icon: the item's room row (none for an item that is no
// room item: the icon keeps what it showed), owned, no pieces, floor 0, the
// piece look for a piece, no piece meter. The cell itself listens to the
// icon's button.
void CrystalCellRoomIcon(const engine::Handle<UIRoomItemIcon>& icon, int item, int myIndex)
{
    if (!icon) {
        return;
    }
    icon->Setup(CrystalCellRoomRow(item), nullptr, 0, myIndex, true, 0, false);
    icon->SetPieceItemIcon(TrellDatabase::GetPieceItemData(item) != nullptr);
    icon->SetPieceMeter(false);
}

} // namespace

// ---- 1. Number labels ----------------------------------------------------------------------

void CrystalShopCost::Setup(int num)
{
    // Kept even when there is no text to fill, so Num() answers with the last cost set up.
    m_Num = num;
    CrystalCellLabel(m_Text, "UI_OUTGAME_EXCHANGE_CRYSTAL_CONSUME", {std::to_string(num)});
}
void CrystalShopHasText::Setup(int num)
{
    CrystalCellLabel(m_Text, "UI_OUTGAME_EXCHANGE_HAVE_ITEM", {std::to_string(num)});
}
void CrystalShopRemainText::Setup(int num)
{
    CrystalCellLabel(m_Text, "UI_OUTGAME_EXCHANGE_CRYSTAL_LEFT_EXCHANGE", {std::to_string(num)});
}
void CrystalShopPieceNumMaxText::Setup(int num, int max)
{
    CrystalCellLabel(m_Text, CRYSTALSHOP_PREMIUM_ITEM_PIECE_NUM_MAX_TEXT_FORMAT,
                     {std::to_string(num), std::to_string(max)});
}

// ---- 2. Cells ------------------------------------------------------------------------------

void CrystalShopCellBase::OnCreate()
{
    if (!m_IconButton) {
        return;
    }
    // The listener holds a handle, not a bare pointer, so a click that arrives after the cell is
    // destroyed finds it empty and does nothing.
    engine::Handle<CrystalShopCellBase> self(this);
    // Added once per cell. Item, index and callback are read at the time of the click, so a cell
    // that Setup or Change has given another row reports the new row without listening again.
    m_IconButton->onClicked.Add([self](engine::SceneObject*, const engine::ui::PointerEventData*) {
        if (self && self->m_ClickFunc) {
            self->m_ClickFunc(self->m_Data.Item, self->m_MyIndex);
        }
    });
}

// Has to run before the rest of a Setup: the mask, the numbers, the new mark and the remaining
// count are all read from m_Data, and the new mark of an Original cell also needs the index and
// the dialog.
void CrystalShopCellBase::Keep(const CrystalShopDataRow& row, int myIndex, ClickFunc clickFunc,
                               UIDialogCrystalShop* dialog)
{
    m_Data = row;
    m_MyIndex = myIndex;
    m_ClickFunc = std::move(clickFunc);
    m_UIDialogCrystalShop = engine::Handle<UIDialogCrystalShop>(dialog);
    if (m_CrystalShopCost) {
        m_CrystalShopCost->Setup(row.Crystal);
    }
}

int CrystalShopCellBase::RemainNum() const { return CrystalShopLineupRules::GetExchangeNum(m_Data); }

void CrystalShopCellBase::SetSelect(bool on) { CrystalCellShow(m_CursorObject, on); }

void CrystalShopCellBase::SetMask(bool on) { CrystalCellShow(m_MaskObject, on); }

void CrystalShopCellBase::SetNewMark(bool masked, bool recordNow)
{
    // A masked row counts as not new here and leaves before the recording step, so it is not
    // marked as seen just by being set up; its mark can still appear once the mask is gone.
    const bool isNew = !masked && CrystalShopLineupRules::IsNew(m_Data);
    // The mark follows the answer taken before the row is recorded below, so recording it does not
    // hide the mark in the same pass.
    CrystalCellShow(m_NewMarkObject, isNew);
    if (!isNew) {
        return;
    }
    if (recordNow) {
        CrystalShopLineupRules::SetNew(m_Data);
    } else if (m_UIDialogCrystalShop) {
        // Passes the cell index, not the row's ID. Without a dialog no tab marker is raised,
        // though the cell's own mark is still shown.
        m_UIDialogCrystalShop->NotifyOriginalNew(m_MyIndex);
    }
}

// Standard

void CrystalShopStandardOne::Setup(const CrystalShopDataRow& row, int myIndex, ClickFunc clickFunc,
                                   UIDialogCrystalShop* dialog)
{
    Keep(row, myIndex, std::move(clickFunc), dialog);
    if (m_UIGameItemIcon) {
        m_UIGameItemIcon->Setup(row.Item, -1, nullptr, myIndex);
    }
    Resetup(IsMask());
}

int CrystalShopStandardOne::HasNum() const
{
    return m_UIDialogCrystalShop ? UIDialogCrystalShop::GetGameItemNum(m_Data.Item) : 0;
}

// Example: a row with Limit 5 masks once RemainNum() is down to 0, while a row with Limit 999 is
// unlimited and stays open whatever the count.
bool CrystalShopStandardOne::IsMask() const { return m_UIDialogCrystalShop && !IsUnlimited() && RemainNum() <= 0; }

void CrystalShopStandardOne::Resetup(bool isMask)
{
    (void)isMask;
    // Worked out from the current row and counts rather than taken from the argument, so a caller
    // holding an older answer cannot leave the wrong mask up.
    const bool masked = IsMask();
    SetMask(masked);
    if (m_CrystalShopCost) {
        m_CrystalShopCost->Setup(m_Data.Crystal);
    }
    UpdateNumbers();
    SetNewMark(masked, true);
}

void CrystalShopStandardOne::UpdateNumbers()
{
    if (m_CrystalShopHasText) {
        m_CrystalShopHasText->Setup(HasNum());
    }
    if (m_CrystalShopRemainText) {
        // The same boundary as IsUnlimited(): Limit 998 shows the remaining count, 999 hides it.
        // The label's number is set in both cases.
        const bool limited = m_Data.Limit < 999;
        if (m_CrystalShopRemainText->GetSceneObject().ActiveSelf() != limited) {
            m_CrystalShopRemainText->GetSceneObject().SetActive(limited);
        }
        m_CrystalShopRemainText->Setup(RemainNum());
    }
}

// Original

void CrystalShopOriginalOne::Setup(const CrystalShopDataRow& row, int myIndex, ClickFunc clickFunc,
                                   UIDialogCrystalShop* dialog)
{
    Keep(row, myIndex, std::move(clickFunc), dialog);
    // Goes through the room row, so an item that is a piece shows the room item it belongs to,
    // with the piece look.
    CrystalCellRoomIcon(m_UIRoomItemIcon, row.Item, myIndex);
    Resetup();
}

void CrystalShopOriginalOne::Change(const CrystalShopDataRow& row)
{
    // The callback is copied out of the cell and then handed back through Setup, which stores it
    // again with the same index and dialog; only the row changes.
    ClickFunc click = m_ClickFunc;
    Setup(row, m_MyIndex, std::move(click), m_UIDialogCrystalShop.Get());
}

int CrystalShopOriginalOne::HasNum() const { return RoomUtility::GetPieceNum(m_Data.Item); }
bool CrystalShopOriginalOne::IsHas() const { return RoomUtility::HasRoomItem(m_Data.Item); }
// Unlike the other two kinds of cell, this looks at neither the row's Limit nor the exchanges
// left, so running out of exchanges does not mask the cell by itself.
bool CrystalShopOriginalOne::IsMask() const { return RoomUtility::IsRoomItemLimit(m_Data.Item, 0).first; }
bool CrystalShopOriginalOne::IsNew() const { return CrystalShopLineupRules::IsNew(m_Data); }

void CrystalShopOriginalOne::Resetup()
{
    const bool masked = IsMask();
    SetMask(masked);
    // The row is not recorded here, only its tab's marker is raised; recording waits for Show(),
    // so setting up a cell in a tab does not use up its new state.
    SetNewMark(masked, false);
}

// Records the row whether or not the cell is masked, and leaves the mark object alone: a mark
// already showing stays until the next Resetup.
void CrystalShopOriginalOne::Show()
{
    if (IsNew()) {
        CrystalShopLineupRules::SetNew(m_Data);
    }
}

// Premium

void CrystalShopPremiumOne::Setup(const CrystalShopDataRow& row, int myIndex, ClickFunc clickFunc,
                                  UIDialogCrystalShop* dialog)
{
    Keep(row, myIndex, std::move(clickFunc), dialog);
    CrystalCellRoomIcon(m_UIRoomItemIcon, row.Item, myIndex);
    Resetup();
}

// The pieces of a room item; the count held of a game or constant item.
int CrystalShopPremiumOne::HasNum() const { return RoomUtility::GetItemNum(m_Data.Item); }
// The piece cap of a room item; the cap of a game or constant item.
int CrystalShopPremiumOne::PieceMax() const
{
    // Without a dialog the cap is 0, while HasNum() still gives the real count, as it does not ask
    // for a dialog.
    if (!m_UIDialogCrystalShop) {
        return 0;
    }
    switch (TrellDatabase::GetGenreFromId(m_Data.Item)) {
    case Const::Genre::GAME_ITEM: return RoomUtility::GetGameItemHasMax(m_Data.Item);
    case Const::Genre::CONSTANT_ITEM: return RoomUtility::GetConstantItemHasMax(m_Data.Item);
    default: return UIDialogCrystalShop::GetPieceMax(m_Data.Item);
    }
}
bool CrystalShopPremiumOne::IsMask() const
{
    // The item's own limit is tested with the row's GetNum and masks even an unlimited row; the
    // exchange count matters only for Limit 998 and below. No dialog is needed for the answer,
    // unlike a Standard cell.
    return RoomUtility::CheckLimitItem(m_Data.Item, m_Data.GetNum) || (!IsUnlimited() && RemainNum() <= 0);
}

void CrystalShopPremiumOne::Resetup()
{
    const bool masked = IsMask();
    SetMask(masked);
    UpdateNumbers();
    SetNewMark(masked, true);
}

void CrystalShopPremiumOne::UpdateNumbers()
{
    if (m_CrystalShopPieceNumMaxText) {
        m_CrystalShopPieceNumMaxText->Setup(HasNum(), PieceMax());
    }
    if (m_CrystalShopRemainText) {
        const bool limited = m_Data.Limit < 999;
        if (m_CrystalShopRemainText->GetSceneObject().ActiveSelf() != limited) {
            m_CrystalShopRemainText->GetSceneObject().SetActive(limited);
        }
        m_CrystalShopRemainText->Setup(RemainNum());
    }
}

// ---- 3. Sections ---------------------------------------------------------------------------

CrystalShopOriginalTab* CrystalShopOriginal::GetTab(int tabIdx) const
{
    // Null for an index outside the table and for an unset entry alike, so callers have one case
    // to test. With three tabs, 0 to 2 are looked up, and -1 and 3 give null.
    return tabIdx >= 0 && tabIdx < static_cast<int>(m_TabTbl.size()) ? m_TabTbl[tabIdx].Get() : nullptr;
}

void CrystalShopOriginal::ClearAllTabNewMarker()
{
    for (const auto& marker : m_NewMarkerList) {
        CrystalCellShow(marker, false);
    }
}

void CrystalShopOriginal::SetTabNewMarker(int tabIndex, bool on)
{
    if (tabIndex < 0 || tabIndex >= static_cast<int>(m_NewMarkerList.size())) {
        return;
    }
    CrystalCellShow(m_NewMarkerList[tabIndex], on);
}

// No separate flag is kept: the marker object's own active state is the record, so hiding the
// object by other means also changes this answer.
bool CrystalShopOriginal::IsTabNewMarker(int tabIndex) const
{
    return tabIndex >= 0 && tabIndex < static_cast<int>(m_NewMarkerList.size()) && m_NewMarkerList[tabIndex] &&
        m_NewMarkerList[tabIndex]->ActiveSelf();
}

// ---- 4. Previews ---------------------------------------------------------------------------

namespace {
// Clears the button's touch flag and the preview's click flag together, so a click from before the
// start is not acted on by the first OnUpdate. With no button the flag is left as it is.
void CrystalPreviewQuietButton(QX::ZLDialog::UIDialogBase::ButtonInfo& info, bool& flag)
{
    if (!info.m_TouchButton) {
        return;
    }
    info.m_TouchButton->SetCheckPlayerInput(false);
    info.m_TouchButton->SetCheckDialogInput(false);
    info.m_TouchButton->ClearTouchFlag();
    flag = false;
}
// `flag` is a bare pointer and must point into `owner`: the listener writes through it only while
// the owner's handle is still valid, which is what keeps a late click from writing to freed
// memory.
void CrystalPreviewListen(QX::ZLDialog::UIDialogBase::ButtonInfo& info, engine::Component* owner, bool* flag)
{
    if (!info.m_TouchButton) {
        return;
    }
    engine::Handle<engine::Component> self(owner);
    info.m_TouchButton->onClicked.Add([self, flag](engine::SceneObject*, const engine::ui::PointerEventData*) {
        if (self) {
            *flag = true;
        }
    });
}
} // namespace

void CrystalShopGameItemPreview::OnCreate() { CrystalPreviewListen(m_ExchangeButtonInfo, this, &m_ExchangeClicked); }
void CrystalShopGameItemPreview::OnStart() { CrystalPreviewQuietButton(m_ExchangeButtonInfo, m_ExchangeClicked); }

// Until this has run, the mode is None and OnUpdate drops clicks. Calling it again replaces the
// item and the callback.
void CrystalShopGameItemPreview::Setup(int itemId, int getNum, std::function<void(int)> exchangeFunc)
{
    m_Mode = Mode::Normal;
    m_ItemId = itemId;
    m_GetNum = getNum;
    m_ExchangeFunc = std::move(exchangeFunc);
    const auto* row = TrellDatabase::GetGameItemData(itemId);
    if (m_UIGameItemIcon) {
        m_UIGameItemIcon->Setup(itemId, -1, nullptr, -1);
        // The icon is display only here; the exchange goes through the preview's own button.
        m_UIGameItemIcon->SetTouchable(false);
    }
    if (m_NumText) {
        // A negative count hides the number, while 0 is still shown.
        m_NumText->GetSceneObject().SetActive(getNum >= 0);
        CrystalCellLabel(m_NumText, "UI_OUTGAME_EXCHANGE_ITEM_NUMBER", {std::to_string(getNum)});
    }
    if (m_NameText) {
        m_NameText->SetLabel(row ? std::optional<std::string>(row->ItemName) : std::nullopt);
    }
    if (m_DescriptionText) {
        m_DescriptionText->SetLabel(row ? std::optional<std::string>(row->Explain1) : std::nullopt);
    }
}

void CrystalShopGameItemPreview::OnUpdate()
{
    // The flag is taken and cleared before anything else, so several clicks between two updates
    // make one call, and a click made outside Mode::Normal is dropped, not saved for later.
    const bool clicked = m_ExchangeClicked;
    m_ExchangeClicked = false;
    if (m_Mode == Mode::Normal && clicked && m_ExchangeFunc) {
        m_ExchangeFunc(m_ItemId);
    }
}

void CrystalShopRoomItemPreview::OnCreate()
{
    CrystalPreviewListen(m_ExchangeButtonInfo, this, &m_ExchangeClicked);
    CrystalPreviewListen(m_DetailButtonInfo, this, &m_DetailClicked);
}

void CrystalShopRoomItemPreview::OnStart()
{
    CrystalPreviewQuietButton(m_ExchangeButtonInfo, m_ExchangeClicked);
    CrystalPreviewQuietButton(m_DetailButtonInfo, m_DetailClicked);
}

void CrystalShopRoomItemPreview::Setup(int itemId, std::function<void(int)> exchangeFunc)
{
    m_Mode = Mode::Normal;
    // Keeps the id as given: for a piece the display below comes from its room item, but the
    // exchange callback still receives the piece's id.
    m_ItemId = itemId;
    m_ExchangeFunc = std::move(exchangeFunc);
    const RoomItemData::Data* row = CrystalCellRoomRow(itemId);
    if (m_UIRarityIconCtrl) {
        // Ownership is asked for row->ID, the room item, as itemId may be a piece. With no row the
        // rarity is 0 and the item counts as not owned.
        m_UIRarityIconCtrl->Setup(row ? static_cast<int>(row->Rare) : 0, row && RoomUtility::HasRoomItem(row->ID));
    }
    // There is no empty form to set, so without a row the block size keeps what it last showed.
    if (m_UIBlockSize && row) {
        m_UIBlockSize->Setup(*row);
    }
    if (m_DialogRoomItemName) {
        m_DialogRoomItemName->Setup(row ? row->ItemName : std::string(), 0);
    }
    if (m_TasteText) {
        m_TasteText->SetLabel(row ? std::optional<std::string>(UIRoomItemIcon::ConvCategoryToTasteMesKey(row->Category))
                                  : std::nullopt);
    }
    // The artist's mark follows the row's own mark, not whether it has a message.
    CrystalCellShow(m_VeskMarkObject, row != nullptr && row->VeskMark != 0);
    // The picture: hidden until the new item's picture has loaded (a load
    // for the previous item is dropped).
    CrystalCellShow(m_2DImageTop, false);
    if (row == nullptr || !m_2DImageTop) {
        // This path starts no new load, so the pending one must be dropped by hand; otherwise the
        // previous item's picture could still turn up on this one.
        m_PictureLoad.Release();
        return;
    }
    const std::string address = row->GetIconAddress(-1);
    engine::Handle<CrystalShopRoomItemPreview> self(this);
    // The address is captured by value because the callback can run after this method has
    // returned. A failed load, a destroyed preview or an object without an Image leaves the
    // picture hidden.
    m_PictureLoad.Start(*this, address, [self, address](bool ok) {
        auto* image = ok && self && self->m_2DImageTop ? self->m_2DImageTop->GetComponent<engine::ui::Image>()
                                                       : nullptr;
        if (image != nullptr) {
            // The sprite goes in before the object is shown, so the previous item's picture is not
            // seen in between.
            image->SetSprite(address);
            CrystalCellShow(self->m_2DImageTop, true);
        }
    });
}

void CrystalShopRoomItemPreview::OpenDetail()
{
    // Looked up again from the kept id, so no row pointer is stored between setup and click. With
    // no row or no manager the mode stays Normal and the click has no effect.
    const RoomItemData::Data* row = CrystalCellRoomRow(m_ItemId);
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    if (row == nullptr || manager == nullptr) {
        return;
    }
    // Set before the dialog opens, so that a closed callback running during the opening is not
    // overwritten with OtherDialog afterwards.
    m_Mode = Mode::OtherDialog;
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogRoomItemDetail";
    engine::Handle<CrystalShopRoomItemPreview> self(this);
    // Any way of closing, whatever its result, gives the preview its buttons back; the handle
    // covers a preview destroyed while the dialog was open.
    params->m_ClosedCallback = [self](QX::ZLDialog::UIDialogManager::ResultType) {
        if (self) {
            self->m_Mode = Mode::Normal;
        }
    };
    engine::SceneObject* opened = QX::ZLDialog::UIDialogManager::OpenRegisteringTemplate(params);
    auto* detail = opened != nullptr ? opened->GetComponent<UIDialogRoomItemDetail>() : nullptr;
    // Reached when nothing opened and also when the opened object lacks the component. The mode
    // has to be put back, or the preview would go on ignoring its buttons.
    if (detail == nullptr) {
        m_Mode = Mode::Normal;
        return;
    }
    detail->SetParamsExtra(UIDialogRoomItemDetail::ExtraFromRow(*row));
}

void CrystalShopRoomItemPreview::OnUpdate()
{
    const bool exchange = m_ExchangeClicked;
    const bool detail = m_DetailClicked;
    // Both flags are cleared before the mode is tested, so clicks made while the detail dialog is
    // open are dropped and do not fire once it closes.
    m_ExchangeClicked = false;
    m_DetailClicked = false;
    if (m_Mode != Mode::Normal) {
        return;
    }
    // When both buttons were clicked since the last update, the exchange wins and the detail click
    // is lost. Without an exchange callback the detail click still goes through.
    if (exchange && m_ExchangeFunc) {
        m_ExchangeFunc(m_ItemId);
    } else if (detail) {
        OpenDetail();
    }
}
