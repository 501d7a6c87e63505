#pragma once
// The outfit icon: the square widget that stands for one outfit (a costume)
// in the outfit carousel, the item-get dialog and the rank rewards. It shows
// the item picture, a worn mark, a selection cursor, a new mark, a grey mask
// and a lower badge that says where an outfit not owned is obtained.
//
// Sections:
//   1. UIClothLowerText: the lower badge and its styles
//   2. UIClothItemIcon
//   3. UIClothItemLocation::GetLocation: where an outfit is obtained
//   4. Templates
#include <functional>
#include <string>
#include <vector>

#include "data/master/item_tables.h"
#include "platform/engine/component.h"
#include "platform/ui/image.h"
#include "ui/dialog_base.h"
#include "ui/item_icons.h"
#include "ui/localize_text.h"

// ---------------------------------------------------------------------------
// 1. UIClothLowerText
// ---------------------------------------------------------------------------

class UIClothLowerText : public engine::Component {
public:
    enum class LowerBadgeType {
        Unknown = 0,
        NotVisible = 1,
        Have = 2,
        Shop = 3,
        Special = 4
    };
    struct LowerBadgeInfo {
        LowerBadgeType m_BadgeType = LowerBadgeType::Unknown;
        engine::Color m_TextColor;
        std::string m_BackSprite;
    };
    static constexpr const char* PRODUCTS_MESSAGE_KEY = "UI_OUTGAME_ROOM_CLOTH_PRODUCTS_ICON";
    static constexpr const char* SPECIAL_MESSAGE_KEY = "UI_OUTGAME_ROOM_CLOTH_SP_GET";

    engine::Handle<engine::SceneObject> m_Top;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    engine::Handle<engine::ui::Image> m_BackImage;
    // Scene values: one style per badge type.
    std::vector<LowerBadgeInfo> m_LowerBadgeInfoList;

    // A non-empty label shows the badge with it; an empty one hides it.
    void SetMessage(const std::string& label);
    void SetMessageProducts();
    void SetMessageSpecial();
    // Owned outfits carry no badge: both hide it.
    void SetMessageHave();
    void SetMessageNotVisible();

    LowerBadgeType GetLowerBadgeType() const { return m_LowerBadgeType; }
    const std::string& MessageKey() const { return m_MessageKey; }
    bool IsShown() const { return m_Top && m_Top->ActiveSelf(); }

private:
    // The style of a type; NotVisible, or a type without a style, hides the badge.
    void SetBadgeType(LowerBadgeType type);

    std::string m_MessageKey;
    LowerBadgeType m_LowerBadgeType = LowerBadgeType::Unknown;
    const LowerBadgeInfo* m_LowerBadgeInfo = nullptr;
};

// ---------------------------------------------------------------------------
// 2. UIClothItemIcon
// ---------------------------------------------------------------------------

class UIClothItemIcon : public engine::Component {
public:
    using ClickFunc = std::function<void(int id, int index)>;

    engine::Handle<engine::SceneObject> m_IconTop;
    engine::Handle<engine::SceneObject> m_CursorTop;
    engine::Handle<engine::SceneObject> m_NewIconTop;
    engine::Handle<UIClothLowerText> m_UIClothLowerText;
    engine::Handle<engine::SceneObject> m_UIEquipIcon;
    engine::Handle<engine::SceneObject> m_GrayItemMaskObject;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfo;
    engine::Handle<UIItemIcon> m_UIItemIcon;

    // The costume's row must exist; pieceNow is not used (the pieces are 0,
    // the rarity 3). Shows the worn mark when worn, else hides the badge.
    virtual void Setup(int itemId, ClickFunc click, int pieceNow, int index, bool isHas, bool isEquip,
                       bool isCompleteByNumber);
    void SetEquip(bool sw);
    void SetSelect(bool sw);
    void SetTouchable(bool sw);
    void SetGrayMask(bool sw);
    void SetNewIconVisible(bool sw);
    void SetLowerText(const std::string& label);
    bool IsComplete() const { return m_PieceNow >= m_PieceNeed; }
    void SetMessageHave();
    void SetMessageProducts();
    void SetMessageSpecial();
    void SetMessageNotVisible();

    int ItemId() const { return m_ItemId; }
    int Location() const { return m_Location; }
    bool IsTouchable() const { return m_IsTouchable; }
    bool IsSelect() const { return m_IsSelect; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    int m_ItemId = -1;
    int m_MyIndex = -1;
    int m_Rarity = 0;
    int m_PieceNow = 0;
    int m_PieceNeed = 0;
    bool m_IsHas = false;
    bool m_IsEquip = false;
    bool m_IsCompleteByNumber = false;
    bool m_IsSelect = false;
    bool m_IsTouchable = true;
    int m_Location = 0;
    ClickFunc m_ClickFunc;
    const ClothItemDataRow* m_Data = nullptr;
};

// ---------------------------------------------------------------------------
// 3. UIClothItemLocation::GetLocation
// ---------------------------------------------------------------------------

struct UIClothItemLocation {
    // 0 a default outfit, 1 sold in the pack shop, 2 a special distribution:
    // the row's value, a 1 read as 0 for an id in CLOTH_LOCATION_SHOP_TO_DEFAULT
    // and a 0 as 1 for an id in CLOTH_LOCATION_DEFAULT_TO_SHOP. 0 without a row.
    static int GetLocation(int id);
};

// ---------------------------------------------------------------------------
// 4. Templates
// ---------------------------------------------------------------------------

namespace engine {
class Engine;
}
// "UIClothItemIcon", with its badge styles for Shop and Special.
void RegisterClothItemIconTemplate(engine::Engine& eng);
