/*
 * Fills and drives one clothing cell: its picture, the marks over it, the badge along its lower
 * edge and its click. Setup resets the cell for an item, so one cell can serve several items in
 * turn; the update step then watches the touch button's click flag and passes item id and index to
 * the callback. A separate lookup gives an item's location after the patch lists. The template at
 * the end builds the object tree and fills in the handles that the setters test before use.
 */
#include "ui/ui_cloth_item_icon.h"

#include <algorithm>

#include "core/const.h"
#include "data/master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"

namespace {

void ClothIconShow(const engine::Handle<engine::SceneObject>& o, bool shown)
{
    if (o) {
        o->SetActive(shown);
    }
}

bool ClothIconListed(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

// ---- 1. UIClothLowerText ------------------------------------------------------------------

void UIClothLowerText::SetMessage(const std::string& label)
{
    m_MessageKey = label;
    // An empty label hides the badge and leaves the old text in place behind it.
    ClothIconShow(m_Top, !label.empty());
    if (!label.empty() && m_Text) {
        m_Text->SetLabel(label);
    }
}

void UIClothLowerText::SetBadgeType(LowerBadgeType type)
{
    m_LowerBadgeType = type;
    // This will point into m_LowerBadgeInfoList, so fill the list first; changing it later leaves
    // the pointer stale until the next call.
    m_LowerBadgeInfo = nullptr;
    if (type != LowerBadgeType::NotVisible) {
        for (const LowerBadgeInfo& info : m_LowerBadgeInfoList) {
            if (info.m_BadgeType == type) {
                m_LowerBadgeInfo = &info;
                break;
            }
        }
    }
    // NotVisible and a type without a row both end here, hidden. Finding a row does not show the
    // badge; only SetMessage does that.
    if (m_LowerBadgeInfo == nullptr) {
        ClothIconShow(m_Top, false);
        return;
    }
    if (m_BackImage) {
        m_BackImage->SetSprite(m_LowerBadgeInfo->m_BackSprite);
    }
}

void UIClothLowerText::SetMessageProducts()
{
    // Text first, type second: SetMessage shows the badge and SetBadgeType may hide it again when
    // the type has no row. In the other order a badge without a row would stay visible.
    SetMessage(PRODUCTS_MESSAGE_KEY);
    SetBadgeType(LowerBadgeType::Shop);
}

void UIClothLowerText::SetMessageSpecial()
{
    SetMessage(SPECIAL_MESSAGE_KEY);
    SetBadgeType(LowerBadgeType::Special);
}

// Both calls just hide the badge; m_MessageKey keeps the last label.
void UIClothLowerText::SetMessageHave() { SetBadgeType(LowerBadgeType::NotVisible); }
void UIClothLowerText::SetMessageNotVisible() { SetBadgeType(LowerBadgeType::NotVisible); }

// ---- 2. UIClothItemIcon -------------------------------------------------------------------

void UIClothItemIcon::Setup(int itemId, ClickFunc click, int pieceNow, int index, bool isHas, bool isEquip,
                            bool isCompleteByNumber)
{
    (void)pieceNow;
    m_MyIndex = index;
    m_ItemId = itemId;
    m_ClickFunc = std::move(click);
    m_IsHas = isHas;
    m_IsEquip = isEquip;
    m_IsCompleteByNumber = isCompleteByNumber;
    m_Data = TrellDatabase::GetClothItemData(itemId);
    // An unknown id gives location 0. The value comes straight from the row, without the patch
    // lists that UIClothItemLocation::GetLocation applies.
    m_Location = m_Data ? m_Data->GetLocation : 0;
    m_PieceNow = 0;
    m_PieceNeed = 0;
    m_Rarity = 3;
    if (m_UIItemIcon) {
        m_UIItemIcon->Setup(itemId, -1);
    }
    SetEquip(isEquip);
    if (!isEquip) {
        SetMessageNotVisible();
    }
    // Removes what the last item left on a reused cell. Marks, selection and touchability for the
    // new item have to be set after Setup, or these lines undo them.
    SetNewIconVisible(false);
    SetGrayMask(false);
    SetSelect(false);
    SetTouchable(true);
}

void UIClothItemIcon::SetEquip(bool sw) { ClothIconShow(m_UIEquipIcon, sw); }

void UIClothItemIcon::SetSelect(bool sw)
{
    m_IsSelect = sw;
    ClothIconShow(m_CursorTop, sw);
}

void UIClothItemIcon::SetTouchable(bool sw)
{
    m_IsTouchable = sw;
    if (m_ButtonInfo.m_TouchButton) {
        m_ButtonInfo.m_TouchButton->SetRaycastTarget(sw);
    }
}

void UIClothItemIcon::SetGrayMask(bool sw) { ClothIconShow(m_GrayItemMaskObject, sw); }
void UIClothItemIcon::SetNewIconVisible(bool sw) { ClothIconShow(m_NewIconTop, sw); }

void UIClothItemIcon::SetLowerText(const std::string& label)
{
    if (m_UIClothLowerText) {
        m_UIClothLowerText->SetMessage(label);
    }
}

void UIClothItemIcon::SetMessageHave()
{
    if (m_UIClothLowerText) {
        m_UIClothLowerText->SetMessageHave();
    }
}
void UIClothItemIcon::SetMessageProducts()
{
    if (m_UIClothLowerText) {
        m_UIClothLowerText->SetMessageProducts();
    }
}
void UIClothItemIcon::SetMessageSpecial()
{
    if (m_UIClothLowerText) {
        m_UIClothLowerText->SetMessageSpecial();
    }
}
void UIClothItemIcon::SetMessageNotVisible()
{
    if (m_UIClothLowerText) {
        m_UIClothLowerText->SetMessageNotVisible();
    }
}

void UIClothItemIcon::OnStart()
{
    if (QX::ZLUI::TouchButton* button = m_ButtonInfo.m_TouchButton.Get()) {
        button->m_CheckPlayerInput = false;
        button->m_CheckDialogInput = false;
        // Drops a click flagged before the start, so that the first update does not report it.
        button->ClearTouchFlag();
    }
}

void UIClothItemIcon::OnUpdate()
{
    QX::ZLUI::TouchButton* button = m_ButtonInfo.m_TouchButton.Get();
    // The flag is read but not cleared, so another reader can still see the click in this frame.
    // The button clears it at the end of the late update, so one click gives one call.
    if (button != nullptr && button->DidTouchClicked() && m_ClickFunc) {
        // The callback may call Setup on this very cell, which replaces m_ClickFunc while it runs.
        // The copy keeps the running function alive.
        auto click = m_ClickFunc;
        click(m_ItemId, m_MyIndex);
    }
}

// ---- 3. UIClothItemLocation::GetLocation ------------------------------------------------

int UIClothItemLocation::GetLocation(int id)
{
    const auto* row = TrellDatabase::GetClothItemData(id);
    if (row == nullptr) {
        return 0;
    }
    const int location = row->GetLocation;
    const auto& patch = Const::DataPatcher();
    // An id listed in CLOTH_LOCATION_SHOP_TO_DEFAULT turns from 1 to 0, and one in
    // CLOTH_LOCATION_DEFAULT_TO_SHOP from 0 to 1. Each test returns at once, so an id in both
    // lists is swapped once and not back. Other values, such as 2, pass unchanged.
    if (location == 1 && ClothIconListed(patch.CLOTH_LOCATION_SHOP_TO_DEFAULT, id)) {
        return 0;
    }
    if (location == 0 && ClothIconListed(patch.CLOTH_LOCATION_DEFAULT_TO_SHOP, id)) {
        return 1;
    }
    return location;
}

// ---- 4. Templates --------------------------------------------------------------------------

void RegisterClothItemIconTemplate(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    // Made once at registration; the builder's captured copy keeps it alive, and the cells built
    // from this template share it.
    const auto press = parts::PressController("ClothItemIconPress");
    eng.RegisterTemplate("UIClothItemIcon", [press](engine::SceneObject& root) {
        parts::Root(root, {180, 180});
        QX::ZLUI::TouchButton* button = parts::MakeButton(root, press, "ui_item_cell");
        auto* icon = root.AddComponent<UIClothItemIcon>();
        icon->m_ButtonInfo.m_TouchButton = button;
        engine::SceneObject* top = parts::Child(root, "IconTop", {0, 0}, {160, 160});
        icon->m_IconTop = top;
        // "UIItemIcon" is needed when a cell is built, not when this template is registered. If it
        // gives null, m_UIItemIcon stays unset and Setup skips the picture.
        if (engine::SceneObject* picture = engine::Instantiate("UIItemIcon", &top->GetTransform())) {
            icon->m_UIItemIcon = picture->GetComponent<UIItemIcon>();
        }
        // Marks start switched off, each covering the whole cell. As Picture children they take no
        // touches, so the cell beneath stays clickable.
        auto hidden = [&root](const char* name, const char* sprite) {
            engine::SceneObject* o = &parts::Picture(root, name, {0, 0}, {180, 180}, sprite)->GetSceneObject();
            o->SetActive(false);
            return o;
        };
        icon->m_CursorTop = hidden("Cursor", "ui_item_cursor");
        icon->m_NewIconTop = hidden("NewMark", "ui_icon_new");
        icon->m_UIEquipIcon = hidden("EquipMark", "ui_icon_equip");
        icon->m_GrayItemMaskObject = hidden("GrayMask", "ui_item_gray");
        // With centred rects, a height of 40 at y -70 spans -90 to -50, flush with the lower edge
        // of the 180-high cell.
        engine::SceneObject* badge = parts::Child(root, "LowerText", {0, -70}, {180, 40});
        auto* lower = badge->AddComponent<UIClothLowerText>();
        engine::SceneObject* badgeTop = parts::Child(*badge, "Top", {0, 0}, {180, 40});
        // The badge component sits on the parent of "Top", so hiding "Top" leaves the component's
        // own object active.
        lower->m_Top = badgeTop;
        lower->m_BackImage = parts::Picture(*badgeTop, "Back", {0, 0}, {180, 40});
        lower->m_Text = parts::Text(*badgeTop, "Text", {0, 0}, {170, 36});
        lower->m_LowerBadgeInfoList = {
            {UIClothLowerText::LowerBadgeType::Shop, engine::Color(1, 1, 1), "ui_cloth_badge_shop"},
            {UIClothLowerText::LowerBadgeType::Special, engine::Color(1, 1, 0.6f), "ui_cloth_badge_special"},
        };
        badgeTop->SetActive(false);
        icon->m_UIClothLowerText = lower;
    });
}
