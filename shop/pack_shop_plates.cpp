// The pack shop's plates: what each shows, how a click leads to a claim and
// how they record packs as seen.
#include <string>

#include "core/date_time_utility.h"
#include "master/purchase_shop_manager.h"
#include "master/trell_database.h"
#include "save/trell_save_data_manager.h"
#include "shop/shop_dialog_util.h"
#include "shop/ui_dialog_room_item_detail.h"
#include "shop/ui_dialog_shop.h"
#include "ui/dialog_manager.h"

namespace {

// Makes a click set the owner's flag, which the owner's OnUpdate reads and clears. The flag must
// be a member of owner: the handle is tested before the write because the raw pointer dangles once
// the plate is destroyed.
void PlateListen(QX::ZLDialog::UIDialogBase::ButtonInfo& info, engine::Component* owner, bool* flag)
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

// Labels the claim button and makes it pressable or disabled. The label and the touch button are
// tested separately, so a plate may have either one alone.
void PlateButtonState(QX::ZLDialog::UIDialogBase::ButtonInfo& info, bool claimable)
{
    if (info.m_Message) {
        info.m_Message->SetLabel(std::string("UI_OUTGAME_SHOP_FREE_BUTTON"));
    }
    if (info.m_TouchButton) {
        info.m_TouchButton->SetButtonState(
            claimable ? QX::ZLUI::TouchButtonAction::State::Idle : QX::ZLUI::TouchButtonAction::State::Disable, true);
    }
}

// The claim button's click animation is over: back in "Idle" (a button
// without an animator is always there).
bool PlateClickDone(const QX::ZLDialog::UIDialogBase::ButtonInfo& info)
{
    const engine::Animator* animator = info.m_TouchButton ? info.m_TouchButton->Animator().Get() : nullptr;
    return animator == nullptr || animator->IsInState(0, "Idle");
}

void PlatePlayClick(const QX::ZLDialog::UIDialogBase::ButtonInfo& info)
{
    engine::Animator* animator = info.m_TouchButton ? info.m_TouchButton->Animator().Get() : nullptr;
    // An animator without a "Click" state is left where it is. If it rests in "Idle",
    // PlateClickDone holds at the next update and the claim goes on without an animation.
    if (animator != nullptr && animator->HasState(0, engine::Animator::StringToHash("Click"))) {
        animator->CrossFade("Click", 0.0f, 0);
    }
}

} // namespace

// ---- DialogShopLargePlate ----------------------------------------------------------------

void DialogShopLargePlate::OnCreate() { PlateListen(m_ButtonInfo, this, &m_Clicked); }

// Fills the plate from a record and may be called again for another one. The record is copied
// before the row is tested, so a record without a row still replaces the old one, but the texts,
// button and mark below stay as they were.
void DialogShopLargePlate::Setup(const DialogMenuShopCollectData::Info& info, UIDialogShop* dialog, bool isNewSave)
{
    // This cancels a click still waiting for its animation. m_NoticeOpen is left alone, since an
    // open notice outlives the change of record.
    m_Mode = Mode::Normal;
    m_Info = info;
    m_DialogShop = engine::Handle<UIDialogShop>(dialog);
    if (m_Message) {
        m_Message->SetLabel(std::optional<std::string>(info.m_Message));
    }
    const PurchaseShopData::Data* row = info.m_Data;
    if (row == nullptr) {
        return;
    }
    // MakeInfo fills m_Message from the same ShopItemName, so with its records both texts read
    // alike.
    if (m_NameText) {
        m_NameText->SetLabel(std::optional<std::string>(row->ShopItemName));
    }
    for (size_t k = 0; k < m_NumberTextTable.size() && k < 8; ++k) {
        if (!m_NumberTextTable[k]) {
            continue;
        }
        // The record merges slots that name the same item, so it may hold fewer counts than the
        // plate has texts. With counts {5, 1} the first two texts show and the others are hidden.
        const bool used = k < info.m_ItemNumTbl.size();
        shop::Show(&m_NumberTextTable[k]->GetSceneObject(), used);
        m_NumberTextTable[k]->SetLabel(std::string("UI_OUTGAME_SHOP_NUMBER_OF_ITEM"),
                                       {std::to_string(used ? info.m_ItemNumTbl[k] : 0)});
    }
    // SetLimit works from m_Info and m_DialogShop, so both must be stored before this call.
    SetLimit();
    // A date object that is already inactive is left alone. Otherwise the end time, converted to
    // local time, is shown only for a sale in progress whose end has a valid month and day.
    if (m_DateText && m_DateText->GetSceneObject().ActiveSelf()) {
        const os::DateTime end = QX::ZLUtil::DateTimeUtility::UnixTimeUTCToDateTimeLocal(row->EndTimeUnixTime);
        const bool shown = row->IsInProgress() && end.Month() > 0 && end.Day() > 0;
        m_DateText->SetLabel(std::string("UI_OUTGAME_SHOP_LIMIT"),
                             {std::to_string(end.Month()), std::to_string(end.Day())});
        shop::Show(&m_DateText->GetSceneObject(), shown);
    }
    if (m_ButtonInfo.m_Message) {
        PlateButtonState(m_ButtonInfo, TrellSaveDataManager::IsFreePurchaseItemReceived(info.m_Id));
    }
    // The mark is decided before the pack is recorded as seen. In the other order a new pack would
    // lose its mark in the very call that first shows it.
    const bool isNew = UIDialogShop::IsNewIcon(info.m_Id);
    shop::Show(m_ItemNewIconTop.Get(), isNew);
    if (isNew && isNewSave) {
        UIDialogShop::SaveIsNewIcon(info.m_Id);
    }
}

bool DialogShopLargePlate::IsNewIcon() const { return m_ItemNewIconTop && m_ItemNewIconTop->ActiveSelf(); }

// Lets the dialog record the pack as seen later, when Setup ran without isNewSave. The mark on
// screen does not change here, so IsNewIcon still reports what is displayed.
void DialogShopLargePlate::SaveIsNewIcon()
{
    if (UIDialogShop::IsNewIcon(m_Info.m_Id)) {
        UIDialogShop::SaveIsNewIcon(m_Info.m_Id);
    }
}

int DialogShopLargePlate::RemainNum() const { return m_DialogShop ? UIDialogShop::GetRemainNum(m_Info.m_Id) : 0; }

// Shows how many claims are left, and hides the text for packs without a limit. A negative
// remainder is displayed as 0; RemainNum also gives 0 when the dialog is gone.
void DialogShopLargePlate::SetLimit()
{
    if (!m_LimitText) {
        return;
    }
    const bool limited = m_Info.m_Data != nullptr && m_Info.m_Data->Limit > 0;
    shop::Show(&m_LimitText->GetSceneObject(), limited);
    const int left = RemainNum();
    m_LimitText->SetLabel(std::string("UI_OUTGAME_SHOP_ITEM_PURCHASE_TIMES"), {std::to_string(left < 0 ? 0 : left)});
}

// Carries a click through to the claim over several updates. A click starts the animation and
// enters Buy; once the animation is over the plate either calls the dialog and returns to Normal,
// or opens the notice and waits in End until that closes.
void DialogShopLargePlate::OnUpdate()
{
    // The flag is cleared in every mode, so a click made during the animation or while the notice
    // is open is dropped instead of starting a claim later.
    const bool clicked = m_Clicked;
    m_Clicked = false;
    if (m_Mode == Mode::Normal) {
        // The mode alone does not suffice: a Setup during the notice puts the plate back to
        // Normal, and this test then keeps a second notice from opening.
        if (clicked && !m_NoticeOpen) {
            PlatePlayClick(m_ButtonInfo);
            m_Mode = Mode::Buy;
        }
        return;
    }
    if (m_Mode != Mode::Buy || !PlateClickDone(m_ButtonInfo)) {
        return;
    }
    const int limit = m_Info.m_Data ? m_Info.m_Data->Limit : 0;
    // A limit of 0 or less means unlimited, so the remainder is not asked for. With a limit of 3
    // the claim passes while RemainNum is 1 or more, and at 0 the notice opens.
    if (limit <= 0 || RemainNum() > 0) {
        if (m_DialogShop) {
            m_DialogShop->Buy(m_Info, this, nullptr);
        }
        m_Mode = Mode::Normal;
        return;
    }
    // Every claim of today is used: say so once, and take no click meanwhile.
    m_NoticeOpen = true;
    // The plate may be destroyed while the notice is open, so the callback holds a handle and does
    // nothing if the plate is gone.
    engine::Handle<DialogShopLargePlate> self(this);
    shop::OpenDialog(
        "UIDialogTrellNormalOK", {},
        [self](shop::ResultType) {
            if (self) {
                self->m_NoticeOpen = false;
                self->m_Mode = Mode::Normal;
            }
        },
        "UI_OUTGAME_SHOP_PURCHASE_OVER_HEADER", "UI_OUTGAME_SHOP_PURCHASE_OVER");
    m_Mode = Mode::End;
}

// ---- DialogShopSmallOne ------------------------------------------------------------------

void DialogShopSmallOne::OnCreate() { PlateListen(m_ButtonInfo, this, &m_Clicked); }

// Fills the small plate from a record. Only the first item's count is shown, or 0 if the record
// has no items.
void DialogShopSmallOne::Setup(const DialogMenuShopCollectData::Info& info, UIDialogShop* dialog, bool isNewSave)
{
    m_Mode = Mode::Normal;
    m_Info = info;
    m_DialogShop = engine::Handle<UIDialogShop>(dialog);
    if (info.m_Data == nullptr) {
        return;
    }
    if (m_NumberText) {
        m_NumberText->SetLabel(std::string("UI_OUTGAME_SHOP_NUMBER_OF_ITEM"),
                               {std::to_string(info.m_ItemNumTbl.empty() ? 0 : info.m_ItemNumTbl.front())});
    }
    // A plate whose claim button has a label is treated as a free pack: it shows its mark on every
    // Setup and is never recorded as seen here, hence the early return.
    if (m_ButtonInfo.m_Message) {
        PlateButtonState(m_ButtonInfo, TrellSaveDataManager::IsFreePurchaseItemReceived(info.m_Id));
        shop::Show(m_ItemNewIconTop.Get(), true);
        return;
    }
    const bool isNew = UIDialogShop::IsNewIcon(info.m_Id);
    shop::Show(m_ItemNewIconTop.Get(), isNew);
    if (isNew && isNewSave) {
        UIDialogShop::SaveIsNewIcon(info.m_Id);
    }
}

bool DialogShopSmallOne::IsNewIcon() const { return m_ItemNewIconTop && m_ItemNewIconTop->ActiveSelf(); }

void DialogShopSmallOne::SaveIsNewIcon()
{
    // Free packs stay out of the seen list, in line with Setup, which marks them regardless of it.
    if (m_Info.m_Data != nullptr && m_Info.m_Data->IsFree()) {
        return;
    }
    if (UIDialogShop::IsNewIcon(m_Info.m_Id)) {
        UIDialogShop::SaveIsNewIcon(m_Info.m_Id);
    }
}

// Same click path as the large plate but without the limit check, so every finished click reaches
// the dialog's Buy.
void DialogShopSmallOne::OnUpdate()
{
    const bool clicked = m_Clicked;
    m_Clicked = false;
    if (m_Mode == Mode::Normal) {
        if (clicked) {
            PlatePlayClick(m_ButtonInfo);
            m_Mode = Mode::Buy;
        }
        return;
    }
    if (m_Mode == Mode::Buy && PlateClickDone(m_ButtonInfo)) {
        if (m_DialogShop) {
            // The plate goes in the third argument, where the large plate passes null; the large
            // plate uses the second.
            m_DialogShop->Buy(m_Info, nullptr, this);
        }
        m_Mode = Mode::Normal;
    }
}

// ---- DialogShopSmallPlateLine ------------------------------------------------------------

void DialogShopSmallPlateLine::Setup(const DialogMenuShopCollectData::Info& info, UIDialogShop* dialog, bool isNewSave)
{
    // The dialog must be stored first, because InstantiatePlate makes nothing without one. Setup
    // adds a plate and does not clear earlier ones.
    m_DialogShop = engine::Handle<UIDialogShop>(dialog);
    InstantiatePlate(info, isNewSave);
}

// Adds a further pack to the line and to the object's name: a line named "A" that takes pack 7
// becomes "A,7".
void DialogShopSmallPlateLine::AddPlate(const DialogMenuShopCollectData::Info& info, bool isNewSave)
{
    GetSceneObject().SetName(GetSceneObject().Name() + "," + std::to_string(info.m_Id));
    InstantiatePlate(info, isNewSave);
}

void DialogShopSmallPlateLine::InstantiatePlate(const DialogMenuShopCollectData::Info& info, bool isNewSave)
{
    // Plates fill the slots from the left, so the number of plates made so far is the index of the
    // next slot.
    const size_t slot = m_DialogShopSmallOneList.size();
    if (!ExistFreeArea() || slot >= m_PlateTopTbl.size() || !m_PlateTopTbl[slot] || !m_DialogShop ||
        info.m_Data == nullptr) {
        return;
    }
    // The row's Address is the name of the plate's template, so it must be registered under
    // exactly that name and carry a DialogShopSmallOne.
    engine::SceneObject* plate = engine::Instantiate(info.m_Data->Address, &m_PlateTopTbl[slot]->GetTransform());
    auto* one = plate ? plate->GetComponent<DialogShopSmallOne>() : nullptr;
    if (one == nullptr) {
        return;
    }
    one->Setup(info, m_DialogShop.Get(), isNewSave);
    m_DialogShopSmallOneList.emplace_back(one);
}

// The line counts as new as soon as one of its plates shows its mark; plates that were destroyed
// are passed over.
bool DialogShopSmallPlateLine::IsNewIcon() const
{
    for (const auto& p : m_DialogShopSmallOneList) {
        if (p && p->IsNewIcon()) {
            return true;
        }
    }
    return false;
}

// Each plate decides for itself, so free packs in the line are still left out of the seen list.
void DialogShopSmallPlateLine::SaveIsNewIcon()
{
    for (const auto& p : m_DialogShopSmallOneList) {
        if (p) {
            p->SaveIsNewIcon();
        }
    }
}

// ---- DialogShopDescriptionButton ---------------------------------------------------------

void DialogShopDescriptionButton::OnCreate()
{
    m_TouchButton = engine::Handle<QX::ZLUI::TouchButton>(GetComponent<QX::ZLUI::TouchButton>());
    if (m_TouchButton) {
        m_TouchButton->onClicked.Add(this, &DialogShopDescriptionButton::OnClick);
    }
    // Climbs from the parent upwards and stops at the nearest object with a large plate. This
    // happens once, so the button must already sit below its plate when this component is created.
    for (engine::Transform* t = GetTransform().Parent(); !m_DialogShopLargePlate && t != nullptr; t = t->Parent()) {
        m_DialogShopLargePlate = engine::Handle<DialogShopLargePlate>(
            t->GetSceneObject().GetComponent<DialogShopLargePlate>());
    }
}

// Takes back the subscription made in OnCreate, which holds a plain pointer to this component.
void DialogShopDescriptionButton::OnDestroy()
{
    if (m_TouchButton) {
        m_TouchButton->onClicked.Remove(this, &DialogShopDescriptionButton::OnClick);
    }
}

void DialogShopDescriptionButton::OnClick(engine::SceneObject*, const engine::ui::PointerEventData*)
{
    if (!m_DialogShopLargePlate) {
        return;
    }
    // The id is read at the click, not in OnCreate, because the plate gets its record only later
    // through Setup. With the prefix "A_" and pack 12 the text label becomes "A_12".
    m_Id = m_DialogShopLargePlate->GetInfo().m_Id;
    m_LabelName = m_LabelPreFixName + std::to_string(m_Id);
    shop::OpenDialog(m_DialogName, {}, nullptr, "ShopDesc_HEADER", m_LabelName);
}

// ---- DialogShopRoomIcon ------------------------------------------------------------------

void DialogShopRoomIcon::OnCreate()
{
    m_TouchButton = engine::Handle<QX::ZLUI::TouchButton>(GetComponent<QX::ZLUI::TouchButton>());
    if (m_TouchButton) {
        m_TouchButton->onClicked.Add(this, &DialogShopRoomIcon::OnClick);
    }
}

void DialogShopRoomIcon::OnDestroy()
{
    if (m_TouchButton) {
        m_TouchButton->onClicked.Remove(this, &DialogShopRoomIcon::OnClick);
    }
}

void DialogShopRoomIcon::OnClick(engine::SceneObject*, const engine::ui::PointerEventData*)
{
    // The id may name a piece or a room item. A piece is followed to the room item it belongs to,
    // and any other id is looked up directly; if neither gives a row, no dialog opens.
    m_PieceItemData = TrellDatabase::GetPieceItemData(m_ItemId);
    m_RoomItemData = m_PieceItemData != nullptr ? TrellDatabase::GetRoomItemDataFromPiece(m_ItemId)
                                                : TrellDatabase::GetRoomItemData(m_ItemId);
    if (m_RoomItemData == nullptr) {
        return;
    }
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogRoomItemDetail";
    engine::SceneObject* opened = QX::ZLDialog::UIDialogManager::OpenRegisteringTemplate(params);
    // The dialog is opened first and then handed the row's details, since the parameters go to the
    // component on the opened object.
    if (auto* detail = opened != nullptr ? opened->GetComponent<UIDialogRoomItemDetail>() : nullptr) {
        detail->SetParamsExtra(UIDialogRoomItemDetail::ExtraFromRow(*m_RoomItemData));
    }
}

// ---- DialogShopTabTop, DialogShopHeader --------------------------------------------------

void DialogShopTabTop::SetTabNewMarker(int tabIndex, bool on)
{
    // An index without a marker is ignored, so callers need not know how many tabs the strip has.
    if (tabIndex < 0 || tabIndex >= static_cast<int>(m_NewMarkerList.size())) {
        return;
    }
    shop::Show(m_NewMarkerList[tabIndex].Get(), on);
}

// Reads the marker object itself, so the answer is what is shown now; an index out of range or a
// lost marker gives false.
bool DialogShopTabTop::IsTabNewMarker(int tabIndex) const
{
    return tabIndex >= 0 && tabIndex < static_cast<int>(m_NewMarkerList.size()) && m_NewMarkerList[tabIndex] &&
        m_NewMarkerList[tabIndex]->ActiveSelf();
}

void DialogShopHeader::Setup(const DialogMenuShopCollectData::Info& info, UIDialogShop*)
{
    // The header shows the record's m_HeaderMessage, not the m_Message that the large plate uses.
    if (m_Message) {
        m_Message->SetLabel(std::optional<std::string>(info.m_HeaderMessage));
    }
}
