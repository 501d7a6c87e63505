/*
 * Fills the item widgets with pictures, counts, stars, unlock pips and piece meters. An item cell
 * passes its id to UIItemIcon, which turns it into an address and loads the sprite asynchronously,
 * and its count to the UINumIcon badge. Clicks are polled in the cell's update and reported with
 * the id and index of the last Setup. Cells are reused for other items, so their Setup resets
 * picture, mask, selection and touch before the new item shows.
 */
#include "ui/item_icons.h"

#include <algorithm>

#include "core/const.h"
#include "core/extensions/scene_object_extensions.h"
#include "master/trell_database.h"
#include "save/trell_save_data_manager.h"

namespace {

void SetShown(engine::SceneObject* o, bool shown) { QX::SceneObjectExtensions::SafeSetActiveIfNotNull(o, shown); }

// Takes component handles such as the count text; handles to scene objects are passed as Get() and
// reach the overload above.
template <class T>
void SetShown(const engine::Handle<T>& c, bool shown)
{
    QX::SceneObjectExtensions::SafeSetActiveIfNotNull(c.Get(), shown);
}

} // namespace

// ---- 1. UIItemIcon ------------------------------------------------------------------

std::string UIItemIcon::GetIconAddress(int itemId)
{
    using Genre = Const::Genre;
    // The first matching genre decides: if its row is missing the result is empty, and the later
    // genres are not tried.
    if (TrellDatabase::CheckGenreFromId(itemId, Genre::ROOM_ITEM)) {
        const auto* row = TrellDatabase::GetRoomItemData(itemId);
        if (row == nullptr) {
            return {};
        }
        const auto own = TrellSaveDataManager::GetRoomItem(itemId);
        return row->GetIconAddress(own ? own->color : -1);
    }
    if (TrellDatabase::CheckGenreFromId(itemId, Genre::ROOM_ITEM_PIECE)) {
        const auto* row = TrellDatabase::GetPieceItemData(itemId);
        return row ? row->GetIconAddress() : std::string();
    }
    if (TrellDatabase::CheckGenreFromId(itemId, Genre::GAME_ITEM)) {
        const auto* row = TrellDatabase::GetGameItemData(itemId);
        return row ? row->GetIconAddress() : std::string();
    }
    if (TrellDatabase::CheckGenreFromId(itemId, Genre::CLOTH)) {
        const auto* row = TrellDatabase::GetClothItemData(itemId);
        return row ? row->GetIconAddress() : std::string();
    }
    if (TrellDatabase::CheckGenreFromId(itemId, Genre::CONSTANT_ITEM)) {
        const auto* row = TrellDatabase::GetConstantItemData(itemId);
        return row ? row->GetIconAddress() : std::string();
    }
    return {};
}

void UIItemIcon::Setup(int itemId, int num)
{
    // The picture stays hidden until the load's callback shows it, so a slow load leaves the cell
    // without a picture for a while.
    SetShown(m_IconImage.Get(), false);
    m_ItemId = itemId;
    m_ItemNum = num;
    // A cell reused for another item must never show the previous one's
    // picture, so an earlier load is dropped even when this id has none.
    m_Load.Release();
    m_RequestedAddress.clear();
    // A negative id means no picture, but the count below is still applied.
    if (itemId >= 0) {
        const std::string address = GetIconAddress(itemId);
        if (!address.empty()) {
            LoadSprite(address);
        }
    }
    if (num <= 0) {
        SetShown(m_NumText, false);
    } else if (m_NumText) {
        m_NumText->SetLabel(std::string(NUM_MESSAGE_KEY), {std::to_string(num)});
    }
}

void UIItemIcon::LoadSprite(const std::string& address)
{
    // Recorded before the load starts, so the address is already readable if the answer comes at
    // once. The lambda copies the address because the caller's string is a local of Setup.
    m_RequestedAddress = address;
    m_Load.Start(*this, address, [this, address](bool ok) {
        // A failed load and a missing Image component end the same way, in NothingIcon with the
        // picture still hidden.
        engine::ui::Image* image = ok ? GetImage() : nullptr;
        if (image == nullptr) {
            NothingIcon(address);
            return;
        }
        // The sprite is changed while the object is hidden, so the previous picture does not flash
        // up.
        image->SetSprite(address);
        SetShown(m_IconImage.Get(), true);
    });
}

engine::ui::Image* UIItemIcon::GetImage()
{
    // The component is looked up on first use and again as long as none was found; the result is
    // null without a picture object.
    if (!m_Image && m_IconImage) {
        m_Image = m_IconImage->GetComponent<engine::ui::Image>();
    }
    return m_Image.Get();
}

// The load's callback captures a raw this, so the load is released before the object goes.
void UIItemIcon::OnDestroy() { m_Load.Release(); }

// ---- 2. UINumIcon -------------------------------------------------------------------

const char* UINumIcon::GetMessageKeyFromPattern(Pattern pattern)
{
    switch (pattern) {
    case Pattern::Blue: return GAME_ITEM_NUM_BLUE_MESSAGE_KEY;
    case Pattern::Red: return GAME_ITEM_NUM_RED_MESSAGE_KEY;
    // Normal and any unlisted value share the plain key, so the result is never null.
    default: return GAME_ITEM_NUM_MESSAGE_KEY;
    }
}

void UINumIcon::Setup(int num, Pattern pattern)
{
    m_ItemNum = num;
    m_Pattern = pattern;
    // Zero is a real count and stays visible; below zero the old label is left in place, hidden
    // with its frame.
    if (num < 0) {
        SetShown(m_FrameObject.Get(), false);
        SetShown(m_NumText, false);
        return;
    }
    SetShown(m_FrameObject.Get(), true);
    SetShown(m_NumText, true);
    if (m_NumText) {
        m_NumText->SetLabel(std::string(GetMessageKeyFromPattern(pattern)), {std::to_string(num)});
    }
}

// ---- 3. the item cells ---------------------------------------------------------------------

namespace detail {

void ItemCellBase::Setup(int itemId, int num, ClickFunc clickFunc, int myIndex)
{
    m_ItemId = itemId;
    m_ItemNum = num;
    m_ClickFunc = std::move(clickFunc);
    m_MyIndex = myIndex;
    if (m_IconObject) {
        engine::Destroy(m_IconObject.Get());
    }
    // The handle is cleared so that a later Setup does not destroy the placeholder again.
    m_IconObject.Reset();
    if (m_UIItemIcon) {
        // The count of -1 hides the icon's own count text; the badge shows the number instead.
        m_UIItemIcon->Setup(itemId, -1);
    }
    // Must follow the assignment of m_ItemId, which SetBadge reads to recognise the crystal. With
    // the previous id a reused cell could wrongly hide or show its badge.
    SetNum(num);
    SetGrayMask(false);
    SetSelect(false);
    SetTouchable(true);
}

void ItemCellBase::SetBadge(int num, UINumIcon::Pattern pattern)
{
    if (!m_UINumIcon) {
        return;
    }
    // The badge stops at 999, so 1500 shows as 999 while m_ItemNum keeps 1500. The crystal's -1,
    // like any negative count, makes the badge hide itself.
    const int shown = m_ItemId == Const::GameItem::CRYSTAL_ITEM_ID ? -1 : std::min(num, 999);
    m_UINumIcon->Setup(shown, pattern);
}

void ItemCellBase::SetNum(int num) { SetBadge(num, num == 0 ? UINumIcon::Pattern::Red : UINumIcon::Pattern::Normal); }
// Changes the badge alone: m_ItemNum stays as it was, and the next SetNum or Setup picks the
// colour anew.
void ItemCellBase::SetNumForceBlue(int num) { SetBadge(num, UINumIcon::Pattern::Blue); }
void ItemCellBase::SetGrayMask(bool sw) { SetShown(m_GrayItemMaskObject.Get(), sw); }

void ItemCellBase::SetSelect(bool sw)
{
    m_IsSelect = sw;
    SetShown(m_CursorTop.Get(), sw);
}

void ItemCellBase::SetTouchable(bool sw)
{
    if (m_ButtonInfo.m_TouchButton) {
        m_ButtonInfo.m_TouchButton->SetRaycastTarget(sw);
    }
}

void ItemCellBase::OnStart()
{
    if (QX::ZLUI::TouchButton* button = m_ButtonInfo.m_TouchButton.Get()) {
        button->m_CheckPlayerInput = false;
        button->m_CheckDialogInput = false;
        button->ClearTouchFlag();
    }
}

void ItemCellBase::OnUpdate()
{
    QX::ZLUI::TouchButton* button = m_ButtonInfo.m_TouchButton.Get();
    if (button != nullptr && button->DidTouchClicked() && m_ClickFunc) {
        // Called through a copy, because the handler may call Setup on this very cell and so
        // replace m_ClickFunc while it is running.
        auto click = m_ClickFunc;
        click(m_ItemId, m_MyIndex);
    }
}

} // namespace detail

// ---- 4. stars --------------------------------------------------------------------------------

void UIRarityIcon::SetHas(bool sw)
{
    if (m_IconImage) {
        m_IconImage->SetSprite(sw ? m_RarityIconColorSprite : m_RarityIconWhiteSprite);
    }
}

void UIRarityIconCtrl::Setup(int rarity, bool has)
{
    for (size_t i = 0; i < m_UIRarityIconTable.size(); ++i) {
        UIRarityIcon* star = m_UIRarityIconTable[i].Get();
        if (star == nullptr) {
            continue;
        }
        // With rarity 3 and five stars, indexes 0 to 2 show and 3 and 4 hide. The index is cast to
        // int so that a negative rarity hides every star; compared as unsigned it would become
        // huge and show them all. An unset entry still uses up its position.
        if (static_cast<int>(i) < rarity) {
            star->SetHas(has);
            SetShown(&star->GetSceneObject(), true);
        } else {
            SetShown(&star->GetSceneObject(), false);
        }
    }
}

// ---- 5. unlock pips ------------------------------------------------------------------------

void UIUnlockLevelIcon::Setup(int unlockLevel, int nowPiece, int needPiece, int rarity)
{
    m_UnlockLevel = unlockLevel;
    m_NowPiece = nowPiece;
    m_NeedPiece = needPiece;
    m_Rarity = rarity;
    // Reaching the need exactly is enough, and a need of 0 counts as complete even with no pieces.
    m_IsComplete = nowPiece >= needPiece;
    const bool show = rarity >= 3 && m_IsComplete;
    for (size_t i = 0; i < m_IconImages.size(); ++i) {
        engine::ui::Image* pip = m_IconImages[i].Get();
        if (pip == nullptr) {
            continue;
        }
        SetShown(&pip->GetSceneObject(), show);
        // At unlock level 2 the pips 0 and 1 get the enabled sprite and the rest the disabled one.
        // Hidden pips are set to disabled as well.
        pip->SetSprite(show && static_cast<int>(i) < unlockLevel ? m_IconEnableSprite : m_IconDisableSprite);
    }
}

// ---- 6. UIPieceMeter ----------------------------------------------------------------------

engine::ui::RectTransform* UIPieceMeter::RectTrans()
{
    if (!m_RectTrans) {
        m_RectTrans = &engine::ui::RectTransform::Of(GetSceneObject());
    }
    return m_RectTrans.Get();
}

namespace {

void SetWidth(engine::SceneObject& o, float width)
{
    auto& rect = engine::ui::RectTransform::Of(o);
    rect.SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, width);
}

template <class T>
void SetWidth(const engine::Handle<T>& c, float width)
{
    if (c) {
        SetWidth(c->GetSceneObject(), width);
    }
}

} // namespace

void UIPieceMeter::OnWidthSet()
{
    const float width = RectTrans()->Size().x;
    SetWidth(m_MeterBack, width);
    // The fill gets the full width here and SetupMeter narrows it afterwards. Calling this on its
    // own later widens the fill until the next SetupMeter.
    SetWidth(m_MeterFront, width);
    SetWidth(m_MeterText, width);
    SetWidth(m_OverImage, width);
}

void UIPieceMeter::OnAllWidthSet()
{
    const float width = RectTrans()->Size().x;
    GetSceneObject().VisitDepthFirst(true, [this, width](const engine::SceneObject& o) {
        // The meter itself is skipped, being the source of the width. The visitor hands out const
        // objects, hence the cast for resizing.
        if (&o != &GetSceneObject() && o.GetComponent<engine::ui::RectTransform>() != nullptr) {
            SetWidth(const_cast<engine::SceneObject&>(o), width);
        }
        return true;
    });
}

void UIPieceMeter::ShowParts(bool picture, bool back, bool fill, bool text)
{
    SetShown(m_OverImage, picture);
    SetShown(m_MeterBack, back);
    SetShown(m_MeterFront, fill);
    SetShown(m_MeterText, text);
}

int UIPieceMeter::ShownValue(int now, int need, bool maxIsZero)
{
    // Also guards the remainder below and the division in SetupMeter against a need of 0.
    if (need <= 0) {
        return -1;
    }
    // In 64 bits: three times a large need must not wrap.
    if (int64_t{now} >= 3 * int64_t{need}) {
        // With need 10, 30 pieces or more show a full 10, even when maxIsZero is set.
        return need;
    }
    // Tested before the remainder, which is 0 here as well and would show a full meter for no
    // pieces when maxIsZero is false.
    if (now <= 0) {
        return 0;
    }
    // With need 10, 7 gives 7 and 13 gives 3. An exact multiple such as 20 gives 0 with maxIsZero
    // and 10 without.
    const int r = now % need;
    if (r != 0) {
        return r;
    }
    return maxIsZero ? 0 : need;
}

void UIPieceMeter::SetupMeter(int now, int need, bool maxIsZero)
{
    OnWidthSet();
    const int v = ShownValue(now, need, maxIsZero);
    // No count can be shown for this need, so just the empty back remains.
    if (v < 0) {
        ShowParts(false, true, false, false);
        return;
    }
    SetShown(m_OverImage, false);
    SetShown(m_MeterBack, true);
    if (m_MeterFront) {
        // Read after OnWidthSet, so the back already has the meter's width; without a back the
        // meter's own size stands in.
        const engine::Vector2 back = m_MeterBack ? engine::ui::RectTransform::Of(m_MeterBack->GetSceneObject()).Size()
                                                 : RectTrans()->Size();
        // Example: 3 of 10 on a back 200 wide gives a rate of 0.3 and a fill 60 wide. A fill of
        // zero width is hidden.
        const float rate = std::clamp(static_cast<float>(v) / static_cast<float>(need), 0.0f, 1.0f);
        const float width = back.x * rate;
        auto& fill = engine::ui::RectTransform::Of(m_MeterFront->GetSceneObject());
        fill.SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, width);
        fill.SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical, back.y);
        SetShown(m_MeterFront, width > 0.0f);
    }
    SetShown(m_MeterText, true);
    if (m_MeterText) {
        m_MeterText->SetLabel(std::string(ICON_PIECE_METER_FORMAT_MESSAGE_KEY),
                              {std::to_string(v), std::to_string(need)});
    }
}

void UIPieceMeter::SetupMeterMessage(const std::string& messageKey)
{
    OnWidthSet();
    // The message replaces the count on the plain back, so the fill of an earlier SetupMeter is
    // hidden.
    ShowParts(false, true, false, true);
    if (m_MeterText) {
        m_MeterText->SetLabel(messageKey, {});
    }
}

void UIPieceMeter::SetupMeterComplete() { SetupMeterMessage(ICON_PIECE_METER_COMPLETE_MESSAGE_KEY); }
void UIPieceMeter::SetupMeterNotGotton() { SetupMeterMessage(ICON_PIECE_METER_NOT_GOTTON_MESSAGE_KEY); }

void UIPieceMeter::SetupImage(int iconNo)
{
    OnWidthSet();
    ShowParts(true, false, false, false);
    // An index outside the table leaves the sprite as it was, though the picture has already been
    // made visible.
    if (m_OverImage && iconNo >= 0 && static_cast<size_t>(iconNo) < m_ImageSpriteTable.size()) {
        m_OverImage->SetSprite(m_ImageSpriteTable[static_cast<size_t>(iconNo)]);
    }
}
