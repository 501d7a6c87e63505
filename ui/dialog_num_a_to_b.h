#pragma once
// The line of a dialog that shows a count before and after a use or a gain,
// with the picture of the item's kind.
#include <string>

#include "platform/engine/component.h"
#include "platform/ui/image.h"
#include "ui/localize_text.h"

class DialogNumAtoB : public engine::Component {
public:
    enum class ItemType {
        Normal = 0,
        Rank = -100
    };

    static constexpr const char* USE_GAMEITEM_SRC_NUM_TEXT_FORAMT = "UI_OUTGAME_GACHA_BEFORE_USE_ITEM_NUM";
    static constexpr const char* USE_GAMEITEM_DST_NUM_TEXT_FORAMT = "UI_OUTGAME_GACHA_AFTER_USE_ITEM_NUM";

    // Carries an image: the picture of the item kind.
    engine::Handle<engine::SceneObject> m_IconImageTop;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NumSrcText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NumDstText;
    std::string m_PieceSprite;
    std::string m_CrystalSprite;
    int m_ItemId = 0;

    // `itemId` -100 stands for the artist rank. The rank, the crystal, room
    // items and pieces show a picture; every other kind hides it.
    void Setup(int itemId, int srcNum, int dstNum);
};
