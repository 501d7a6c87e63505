#pragma once
// The shared item widgets of the shop lists, the course item selector, the
// gacha results, mail, login bonus, rank rewards and the room item lists.
//
// Sections: 1. UIItemIcon (the picture of any item id), 2. UINumIcon (count
// badge), 3. UIGameItemIcon and UIConstantItemIcon (touchable cells),
// 4. UIRarityIcon and UIRarityIconCtrl (stars), 5. UIUnlockLevelIcon (unlock
// pips), 6. UIPieceMeter (piece progress of a room item).
//
// Texts are labels of LocalizeRichTextUI; a label no table holds is shown as
// written, so the format labels "x {0}" and "{0}/{1}" need no message.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/address_sprite.h"
#include "ui/dialog_base.h"
#include "ui/localize_text.h"

// ---- 1. UIItemIcon ------------------------------------------------------------------

class UIItemIcon : public engine::Component {
public:
    static constexpr const char* NUM_MESSAGE_KEY = "x {0}";

    // Carries the picture; hidden while there is none.
    engine::Handle<engine::SceneObject> m_IconImage;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NumText;
    int m_ItemId = -1;
    int m_ItemNum = -1;

    // Shows the item's picture (once it has loaded) and its count. A count
    // of 0 or less hides the count text; a positive count sets the label and
    // leaves the text's visibility as it was.
    virtual void Setup(int itemId, int num);

    // The picture address of an item by its genre: a room item with the
    // colour of the player's copy (-1 when not owned), a piece, a game item,
    // a costume or a constant item; "" for other genres and missing rows.
    static std::string GetIconAddress(int itemId);

    // The address of the last load started ("" when none was).
    const std::string& RequestedAddress() const { return m_RequestedAddress; }
    bool IsPictureShown() const { return m_IconImage && m_IconImage->ActiveSelf(); }

protected:
    void OnCreate() override {}
    void OnStart() override {}
    void OnDestroy() override;
    // Called when the address gave no picture; the picture stays hidden.
    virtual void NothingIcon(const std::string& address) { (void)address; }
    engine::ui::Image* GetImage();

    QX::ZLUI::AddressSpriteLoad m_Load;
    engine::Handle<engine::ui::Image> m_Image;
    std::string m_RequestedAddress;

private:
    void LoadSprite(const std::string& address);
};

// ---- 2. UINumIcon -------------------------------------------------------------------

class UINumIcon : public engine::Component {
public:
    enum class Pattern {
        Normal = 0,
        Red = 1,
        Blue = 2
    };

    static constexpr const char* GAME_ITEM_NUM_MESSAGE_KEY = "UI_OUTGAME_ICON_CONSUME_ITEM_999_NUM";
    static constexpr const char* GAME_ITEM_NUM_RED_MESSAGE_KEY = "UI_OUTGAME_ICON_CONSUME_ITEM_999_NUM_WARNING";
    static constexpr const char* GAME_ITEM_NUM_BLUE_MESSAGE_KEY = "UI_OUTGAME_ICON_CONSUME_ITEM_999_NUM_DECREASE";

    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NumText;
    engine::Handle<engine::SceneObject> m_FrameObject;
    int m_ItemNum = -1;
    Pattern m_Pattern = Pattern::Normal;

    // A count below 0 hides the badge; otherwise the badge shows the count
    // with the pattern's label.
    void Setup(int num, Pattern pattern);
    static const char* GetMessageKeyFromPattern(Pattern pattern);
};

// ---- 3. UIGameItemIcon and UIConstantItemIcon ------------------------------------------

namespace detail {

// The two cells are twins; only their type names differ.
class ItemCellBase : public engine::Component {
public:
    using ClickFunc = std::function<void(int itemId, int index)>;

    engine::Handle<engine::SceneObject> m_IconTop;
    engine::Handle<engine::SceneObject> m_CursorTop;
    engine::Handle<UINumIcon> m_UINumIcon;
    engine::Handle<engine::SceneObject> m_GrayItemMaskObject;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfo;
    engine::Handle<UIItemIcon> m_UIItemIcon;
    int m_ItemId = -1;
    int m_ItemNum = -1;
    int m_MyIndex = -1;
    bool m_IsSelect = false;
    ClickFunc m_ClickFunc;
    // A placeholder object of the layout; Setup destroys it.
    engine::Handle<engine::SceneObject> m_IconObject;

    virtual void Setup(int itemId, int num, ClickFunc clickFunc, int myIndex);
    // Red badge at 0, Normal otherwise; the crystal shows no badge.
    void SetNum(int num);
    void SetNumForceBlue(int num);
    void SetGrayMask(bool sw);
    void SetSelect(bool sw);
    void SetTouchable(bool sw);

protected:
    void OnCreate() override { m_IsSelect = false; }
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override {}

private:
    void SetBadge(int num, UINumIcon::Pattern pattern);
};

} // namespace detail

class UIGameItemIcon : public ::detail::ItemCellBase {};
class UIConstantItemIcon : public ::detail::ItemCellBase {};

// ---- 4. UIRarityIcon and UIRarityIconCtrl -----------------------------------------------

class UIRarityIcon : public engine::Component {
public:
    engine::Handle<engine::ui::Image> m_IconImage;
    std::string m_RarityIconColorSprite;
    std::string m_RarityIconWhiteSprite;

    void SetHas(bool sw);
};

class UIRarityIconCtrl : public engine::Component {
public:
    std::vector<engine::Handle<UIRarityIcon>> m_UIRarityIconTable;

    // Stars below `rarity` are shown with the owned or not-owned look.
    void Setup(int rarity, bool has);
};

// ---- 5. UIUnlockLevelIcon --------------------------------------------------------------

class UIUnlockLevelIcon : public engine::Component {
public:
    std::vector<engine::Handle<engine::ui::Image>> m_IconImages;
    std::string m_IconEnableSprite;
    std::string m_IconDisableSprite;
    int m_UnlockLevel = 0;
    int m_NowPiece = 0;
    int m_NeedPiece = 0;
    int m_Rarity = 0;
    bool m_IsComplete = false;

    // Pips show only for a complete item of rarity 3 or more.
    void Setup(int unlockLevel, int nowPiece, int needPiece, int rarity);
};

// ---- 6. UIPieceMeter ----------------------------------------------------------------------

class UIPieceMeter : public engine::Component {
public:
    static constexpr const char* ICON_PIECE_METER_FORMAT_MESSAGE_KEY = "{0}/{1}";
    static constexpr const char* ICON_PIECE_METER_NOT_GOTTON_MESSAGE_KEY = "UI_OUTGAME_ROOM_ITEM_LIST_HAVE_NO";
    static constexpr const char* ICON_PIECE_METER_COMPLETE_MESSAGE_KEY = "UI_OUTGAME_ROOM_LIST_COMPLETE";

    engine::Handle<engine::ui::Image> m_MeterBack;
    engine::Handle<engine::ui::Image> m_MeterFront;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_MeterText;
    engine::Handle<engine::ui::Image> m_OverImage;
    std::vector<std::string> m_ImageSpriteTable;
    int m_DebugNow = 0;
    int m_DebugNeed = 10;
    bool m_MaxIsZero = true;

    // Pieces held beyond the first completion count up again per level, up
    // to three times `need`.
    void SetupMeter(int now, int need, bool maxIsZero);
    void SetupMeterComplete();
    void SetupMeterNotGotton();
    void SetupMeterMessage(const std::string& messageKey);
    void SetupImage(int iconNo);
    // Back, fill, text and picture take the meter's width.
    void OnWidthSet();
    // Every rectangle below the meter, at any depth, takes its width.
    void OnAllWidthSet();
    void DebugSetupMeter() { SetupMeter(m_DebugNow, m_DebugNeed, m_MaxIsZero); }

    // The count SetupMeter shows for these inputs (-1: no count, need <= 0).
    static int ShownValue(int now, int need, bool maxIsZero);

private:
    engine::ui::RectTransform* RectTrans();
    void ShowParts(bool picture, bool back, bool fill, bool text);
    engine::Handle<engine::ui::RectTransform> m_RectTrans;
};
